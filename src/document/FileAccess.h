#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovek::document {

// The most a key file may hold: 1 MiB, over 87,000 records, where the games write about
// thirty. More means a wrong file, refused before it fills memory.
inline constexpr std::size_t MaxKeyFileSize = std::size_t{1024} * 1024;

// Which files a program reads and writes. The editor takes regular files only: a pipe
// or a device would block its window or never end. The command line also reads from
// and writes straight into pipes and devices, as the shell's redirections do.
enum class FileKinds
{
    RegularOnly,
    Any,
};

// What tells one version of a file from another: where it lives, its size and the
// time it was last written.
struct FileStamp
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The one form of a file name that both programs read, write and recognise editions
// by: absolute, naming the file the system opens for `fileName`, with the system's
// separators. On POSIX systems the folders are resolved as the system resolves them
// (links, then "." and ".." steps in turn), so the edition is recognised from the
// folder that really holds the file; the file's own name is kept, a link or not.
// Windows takes "." and ".." steps by their names, and so does this there. A name that
// ends in a separator, ".", or ".." names a folder and keeps an empty file name part
// (see namesFolder).
std::filesystem::path normalFilePath(const std::filesystem::path& fileName);
// True when `fileName` (as normalFilePath makes it) cannot name a file.
bool namesFolder(const std::filesystem::path& fileName);

// The whole file in memory. Throws KeyFileError `Cannot open file "<path>". <reason>`
// when it cannot be read, when it is larger than MaxKeyFileSize (before reading any of
// it when its size says so; a pipe or device is read no further than the bound and one
// block), and when `kinds` is RegularOnly and it is not a regular file (without waiting
// for a pipe's writer). `stamp`, when given, receives the file's stamp. A file that a
// save in place was killed writing is read as that save left it to be (see saveFile),
// and the save is finished when the file can be written and nobody else holds its lock.
std::vector<std::byte> loadWholeFile(const std::filesystem::path& fileName,
                                     FileKinds kinds = FileKinds::RegularOnly,
                                     FileStamp* stamp = nullptr);

// The most a save that must rewrite a file in place writes: one page of 4096 bytes,
// less the 16 that mark it as staged (see saveFile). A key file holds a few hundred.
inline constexpr std::size_t MaxInPlaceSaveSize = 4096 - 16;

// Writes `bytes` as the whole content of `fileName` so that it is never partly written,
// not even when the program is killed midway: the file is then found (by loadWholeFile)
// wholly old or wholly new. Normally the bytes go to a new file beside it, which is
// flushed and renamed over it. When that would change the file's identity (its owner,
// group, extended attributes or ACL, or split its hard links), when it is reached
// through a symbolic link, or when no file can be created beside it, the file is
// rewritten in place instead, under its FileLock: the new bytes are staged past its
// end, then copied over the old ones, and the file is cut to their size; such a save
// takes at most MaxInPlaceSaveSize bytes. A symbolic link is followed by the system's
// own rules, never replaced. With `kinds` Any a pipe or device is written straight into.
// On failure the target reads as it was, nothing is left beside it, and KeyFileError
// `Cannot create file "<path>". <reason>` is thrown. `stamp`, when given, receives the
// stamp of the file written. A write past the file size limit (`ulimit -f`) fails
// with the system's reason; it never ends the program (keepFileSizeLimitFromKilling).
void saveFile(const std::filesystem::path& fileName, std::span<const std::byte> bytes,
              FileKinds kinds = FileKinds::RegularOnly, FileStamp* stamp = nullptr);

// The file's stamp now, or nothing when it cannot be looked at.
std::optional<FileStamp> fileStamp(const std::filesystem::path& fileName);

// The path as the player should read it in a message (UTF-8, native separators).
std::string displayPath(const std::filesystem::path& fileName);

namespace platform {
// fopen with a path that may hold any Unicode character on every system.
std::FILE* openFile(const std::filesystem::path& fileName, const char* mode);
// Makes a write past the file size limit (`ulimit -f`) fail with an error (EFBIG)
// instead of ending the program with SIGXFSZ, unless the program handles that signal
// itself. Every save and backup calls it before writing, and both programs as they start.
void keepFileSizeLimitFromKilling();
#ifndef _WIN32
// Whether saves may write into a temporary file that has no name yet (O_TMPFILE), as
// they do unless a test turns it off to take the way of file systems without one.
void allowUnnamedTemporaryFiles(bool allowed);
// A test's view of a rewrite in place: called after each of its steps (each write,
// flush and cut of the file, and those of finishing a save a kill cut short), with the
// step's name. A nonzero return is taken as that step's failure with that error
// number. None (the default) runs nothing.
using RewriteStepHook = std::function<int(std::string_view step)>;
void setRewriteStepHook(RewriteStepHook hook);
#endif
} // namespace platform

} // namespace tovek::document
