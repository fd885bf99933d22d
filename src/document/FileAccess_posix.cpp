#include "document/FileAccess.h"
#include "document/FileDescriptor.h"
#include "document/FileErrors.h"
#include "document/FileLock.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace tovek::document {
namespace {

using fileerrors::failCreate;
using fileerrors::failOpen;
using fileerrors::systemMessage;

// A save writes a new file beside the target and renames it over the target. Where the
// file system allows, that file has no name until just before the rename (O_TMPFILE):
// a save killed while writing leaves nothing. A named one, ".tovek-<random>", is held
// by an flock for as long as it is in use, so one that nobody holds was left by a save
// that died, and is removed. Process ids cannot tell that: a save in another PID
// namespace (a container, Flatpak, Steam's runtime) sees other ids.
constexpr std::string_view TemporaryPrefix = ".tovek-";

bool unnamedTemporaries = true; // see platform::allowUnnamedTemporaryFiles

// Ours: the prefix and digits, with the dashes of the ".tovek-<pid>-<n>" of earlier versions.
bool isTemporaryName(std::string_view name)
{
    return name.size() > TemporaryPrefix.size() && name.starts_with(TemporaryPrefix) &&
           name.find_first_not_of("0123456789-", TemporaryPrefix.size()) == std::string_view::npos;
}

std::string newTemporaryName()
{
    thread_local std::mt19937_64 random{std::random_device{}()};
    return std::string(TemporaryPrefix) + std::to_string(random());
}

// The name handed to the system. A path past PATH_MAX, which a long relative name can
// become once made absolute, is given relative to the current folder instead: that
// folder is a real one, so its ".." steps mean what the absolute path's do.
std::filesystem::path systemPath(const std::filesystem::path& fileName)
{
    if (fileName.native().size() < PATH_MAX)
        return fileName;
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (error)
        return fileName;
    const std::filesystem::path relative = fileName.lexically_relative(here);
    return relative.empty() ? fileName : relative;
}

FileStamp stampOf(const struct stat& status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::uint64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec),
            static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
}

std::string notRegular(mode_t mode)
{
    if (S_ISFIFO(mode))
        return fileerrors::notRegularReason("a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return fileerrors::notRegularReason("a device");
    if (S_ISSOCK(mode))
        return fileerrors::notRegularReason("a socket");
    return fileerrors::notRegularReason("a special file");
}

enum class WriteFrom
{
    CurrentOffset,
    FileStart, // by offset, leaving the file's own offset alone
};

// `at` is where the bytes go when writing by offset.
bool writeAll(int fd, std::span<const std::byte> bytes, WriteFrom from = WriteFrom::CurrentOffset,
              std::uint64_t at = 0)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = from == WriteFrom::FileStart
                                  ? ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                             static_cast<off_t>(at + done))
                                  : ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            if (wrote == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Reads everything from `fd` (at its current offset) into `bytes`, failing past `limit`
// bytes; errno tells why on false, 0 meaning too large.
bool readAll(int fd, std::vector<std::byte>& bytes, std::size_t limit = MaxKeyFileSize)
{
    std::array<std::byte, 64 * 1024> chunk{};
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (static_cast<std::size_t>(got) > limit - bytes.size()) {
            errno = 0;
            return false;
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
}

// --- Rewriting in place ----------------------------------------------------------------
//
// A file that cannot be replaced is written over. So that a kill at any moment (SIGKILL,
// the end of a session, the OOM killer; a power cut is another matter) leaves it reading
// wholly old or wholly new, the new bytes N are staged past its end before any old byte
// changes:
//
//   1. Stage: one pwrite of N and a seal (a mark, N's size and a check of both) at P,
//      the first page boundary at or past the file's end, one page in at least. The old
//      bytes stay before P, a hole after them. Flush.
//   2. Copy N over the start of the file. Flush.
//   3. Cut the file to N's size, which drops the staged copy. Flush.
//
// A file that ends in a seal that checks is read as the N staged before it
// (stagedContent), and the next open or save finishes steps 2 and 3, which may be done
// any number of times over. So the file reads as old until step 1 has happened and as
// new from then on, whatever steps 2 and 3 have done so far, until step 3 leaves N alone.
//
// That rests on step 1 happening whole or not at all. A buffered write on Linux copies
// into the page cache a page (or folio) at a time, and a fatal signal stops it only
// before it copies one (generic_perform_write of ext4 and most others, iomap of XFS),
// never between a page's copy and the size change that ends it: a write of at most one
// page at a page boundary lands whole or not at all (Linux's pages are 4096 bytes or a
// multiple, so 4096 bytes at a multiple of 4096 lie in one), and what lands is the
// kernel's, kept when the process dies. What else could cut it short is ruled out before it
// starts: the file size limit is checked (the kernel would shorten the write to it),
// the room is reserved where the file system can (fallocate), and the bytes come from a
// page-aligned buffer locked in memory, whose copy does not fault midway (and a short
// copy into a page that held no data is dropped, not kept, by ext4 and XFS). A write
// that fails or comes back short anyway is cut off at once, as is a stage whose flush
// fails. The flushes keep the steps in order on disk too, where the file system does.
//
// Whoever rewrites or finishes a file holds its FileLock, so no two interleave their
// steps. The old bytes are put back the same way when steps 2 or 3 fail. So the old file as
// well as the new must fit in the page, less the seal (MaxInPlaceSaveSize): a key file
// is a few hundred bytes, and any larger file that cannot be replaced is refused.

constexpr std::size_t PageSize = 4096;
constexpr std::size_t SealSize = 16; // mark, size and check
static_assert(MaxInPlaceSaveSize + SealSize == PageSize);
constexpr std::array<std::byte, 4> SealMark = {std::byte{'T'}, std::byte{'v'}, std::byte{'k'},
                                               std::byte{0x1A}};

platform::RewriteStepHook rewriteStepHook; // see platform::setRewriteStepHook

std::uint64_t loadLittleEndian(const std::byte* at, std::size_t bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = bytes; i-- > 0;)
        value = (value << 8) | std::to_integer<std::uint64_t>(at[i]);
    return value;
}

void storeLittleEndian(std::byte* at, std::uint64_t value, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i)
        at[i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
}

// 64-bit FNV-1a: what tells a whole seal and staged copy from any other bytes.
std::uint64_t sealCheck(std::span<const std::byte> bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const std::byte byte : bytes) {
        hash ^= std::to_integer<std::uint64_t>(byte);
        hash *= 0x100000001b3;
    }
    return hash;
}

// The bytes a rewrite in place staged in `file`, if it ends in their seal.
std::optional<std::span<const std::byte>> stagedContent(std::span<const std::byte> file)
{
    if (file.size() < PageSize + SealSize)
        return std::nullopt;
    const std::span<const std::byte> seal = file.last(SealSize);
    if (!std::equal(SealMark.begin(), SealMark.end(), seal.begin()))
        return std::nullopt;
    const std::uint64_t size = loadLittleEndian(seal.data() + SealMark.size(), 4);
    if (size > MaxInPlaceSaveSize)
        return std::nullopt;
    const std::size_t start = file.size() - SealSize - static_cast<std::size_t>(size);
    if (start % PageSize != 0 ||
        sealCheck(file.subspan(start, static_cast<std::size_t>(size) + 8)) !=
            loadLittleEndian(seal.data() + 8, 8))
        return std::nullopt;
    return file.subspan(start, static_cast<std::size_t>(size));
}

// The one page step 1 writes: aligned on a page boundary and locked in memory.
class StagingPage final
{
public:
    StagingPage() : m_page(std::make_unique<Page>())
    {
        m_locked = ::mlock(m_page->bytes.data(), PageSize) == 0;
    }
    ~StagingPage()
    {
        if (m_locked)
            ::munlock(m_page->bytes.data(), PageSize);
    }
    StagingPage(const StagingPage&) = delete;
    StagingPage& operator=(const StagingPage&) = delete;

    // `content` and its seal, as they are written.
    std::span<const std::byte> staged(std::span<const std::byte> content)
    {
        std::byte* const at = m_page->bytes.data();
        std::copy(content.begin(), content.end(), at);
        std::byte* const seal = at + content.size();
        std::copy(SealMark.begin(), SealMark.end(), seal);
        storeLittleEndian(seal + SealMark.size(), content.size(), 4);
        storeLittleEndian(seal + 8, sealCheck({at, content.size() + 8}), 8);
        return {at, content.size() + SealSize};
    }

private:
    struct alignas(PageSize) Page
    {
        std::array<std::byte, PageSize> bytes{};
    };
    std::unique_ptr<Page> m_page;
    bool m_locked = false;
};

// After one step of a rewrite: false, with errno saying why, when it failed or a test's
// hook says so.
bool stepDone(bool succeeded, std::string_view step)
{
    if (!succeeded) {
        if (errno == 0)
            errno = EIO;
        return false;
    }
    if (rewriteStepHook) {
        if (const int error = rewriteStepHook(step); error != 0) {
            errno = error;
            return false;
        }
    }
    return true;
}

// Steps 2 and 3: puts the staged `content` in place of the file open as `fd`.
bool finishStaged(int fd, std::span<const std::byte> content)
{
    errno = 0;
    return stepDone(writeAll(fd, content, WriteFrom::FileStart), "copy") &&
           stepDone(::fsync(fd) == 0, "flush copy") &&
           stepDone(::ftruncate(fd, static_cast<off_t>(content.size())) == 0, "cut") &&
           stepDone(::fsync(fd) == 0, "flush cut");
}

enum class Rewrite
{
    Done,
    Undone,     // the file reads as before; errno says why
    Unfinished, // it reads as the new content, but steps 2 or 3 failed; errno says why
};

// Writes `content` over the file open as `fd`, now `size` bytes long, by the three steps.
Rewrite rewriteStaged(int fd, std::uint64_t size, std::span<const std::byte> content)
{
    const std::uint64_t at =
        std::max<std::uint64_t>(PageSize, (size + PageSize - 1) / PageSize * PageSize);
    StagingPage page;
    const std::span<const std::byte> staged = page.staged(content);
    rlimit limit = {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        at + staged.size() > limit.rlim_cur) {
        errno = EFBIG;
        return Rewrite::Undone;
    }
    errno = 0;
    const bool reserved = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(at),
                                      static_cast<off_t>(staged.size())) == 0 ||
                          errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL;
    if (!stepDone(reserved, "reserve"))
        return Rewrite::Undone;

    errno = 0;
    ssize_t wrote = -1;
    while ((wrote = ::pwrite(fd, staged.data(), staged.size(), static_cast<off_t>(at))) < 0 &&
           errno == EINTR) {
    }
    if (wrote >= 0 && static_cast<std::size_t>(wrote) != staged.size())
        errno = ENOSPC; // short, and so the disk is full
    if (!stepDone(wrote >= 0 && static_cast<std::size_t>(wrote) == staged.size(), "stage") ||
        !stepDone(::fsync(fd) == 0, "flush stage")) {
        const int cause = errno;
        [[maybe_unused]] const int cut = ::ftruncate(fd, static_cast<off_t>(size));
        errno = cause;
        return Rewrite::Undone;
    }
    return finishStaged(fd, content) ? Rewrite::Done : Rewrite::Unfinished;
}

// Whether the file open as `fd` holds the FileLock, which this process holds or gets.
bool lockForRewrite(int fd, bool wait)
{
    struct stat status = {};
    if (::fstat(fd, &status) == 0 && FileLock::heldHere(static_cast<std::uint64_t>(status.st_dev),
                                                        static_cast<std::uint64_t>(status.st_ino)))
        return true;
    int result = 0;
    while ((result = ::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    // A file system without locks leaves saves as unguarded as FileLock does.
    return result == 0 || (errno != EWOULDBLOCK && wait);
}

// The whole file open as `fd`, from its start.
bool readFromStart(int fd, std::vector<std::byte>& bytes)
{
    bytes.clear();
    return ::lseek(fd, 0, SEEK_SET) == 0 && readAll(fd, bytes);
}

// `which` (the old file or the new) holds `size` bytes, too many to be kept whole.
std::string tooLargeForInPlace(const std::string& which, std::size_t size)
{
    return "It can only be rewritten in place (a new file would not keep its other links, "
           "owner, attributes or ACL, or its folder cannot be written), which keeps a save "
           "whole for files of up to " +
           std::to_string(MaxInPlaceSaveSize) + " bytes; " + which + " " + std::to_string(size);
}

void rewriteInPlace(const std::filesystem::path& fileName, int fd, std::span<const std::byte> image,
                    FileStamp* stamp)
{
    if (image.size() > MaxInPlaceSaveSize)
        failCreate(fileName, tooLargeForInPlace("the new one would hold", image.size()));
    lockForRewrite(fd, true);
    // Read under the lock: another save may have changed the file while we waited.
    std::vector<std::byte> old;
    if (!readFromStart(fd, old))
        failCreate(fileName, errno == 0 ? fileerrors::tooLargeReason() : systemMessage(errno));
    if (const auto staged = stagedContent(old)) {
        // A save a kill cut short is finished first, so that no file holds two.
        old.assign(staged->begin(), staged->end());
        if (!finishStaged(fd, old))
            failCreate(fileName, systemMessage(errno));
    }
    if (old.size() > MaxInPlaceSaveSize)
        failCreate(fileName, tooLargeForInPlace("it holds", old.size()));
    switch (rewriteStaged(fd, old.size(), image)) {
    case Rewrite::Done:
        break;
    case Rewrite::Undone:
        failCreate(fileName, systemMessage(errno));
    case Rewrite::Unfinished: {
        // The file reads as new: the old bytes are put back the same way. Should that
        // fail too, the file still reads wholly new.
        const int cause = errno;
        struct stat now = {};
        if (::fstat(fd, &now) == 0)
            rewriteStaged(fd, static_cast<std::uint64_t>(now.st_size), old);
        failCreate(fileName, systemMessage(cause));
    }
    }
    struct stat after = {};
    if (stamp != nullptr && ::fstat(fd, &after) == 0)
        *stamp = stampOf(after);
}

// Finishes the save that staged `content` in the file `access`, open as `readFd`, when
// the file can be written and nobody else holds its lock (a save under way, or a
// command between reading and saving it, finishes it then).
void finishStagedOnOpen(const std::filesystem::path& access, int readFd,
                        std::span<const std::byte> content)
{
    const Descriptor file(::open(access.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat read = {};
    struct stat opened = {};
    if (!file || ::fstat(readFd, &read) != 0 || ::fstat(file.get(), &opened) != 0 ||
        read.st_dev != opened.st_dev || read.st_ino != opened.st_ino ||
        !lockForRewrite(file.get(), false))
        return;
    std::vector<std::byte> now;
    if (!readFromStart(file.get(), now))
        return;
    const auto staged = stagedContent(now);
    if (staged && std::equal(staged->begin(), staged->end(), content.begin(), content.end()))
        finishStaged(file.get(), content);
}

// Whether `name` in `folder` still leads to the file open as `fd`.
bool stillNamed(int folder, const char* name, int fd)
{
    struct stat named = {};
    struct stat open = {};
    return ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// Takes the lock that marks a temporary file as in use. False only when someone else
// holds it; a file system without locks marks nothing, and then nothing is removed.
bool hold(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

// Removes temporary files of ours in `folder` that nobody holds: whoever wrote them died
// before renaming or removing them.
void removeStaleTemporaries(int folder)
{
    const int listed = ::dup(folder);
    if (listed < 0)
        return;
    DIR* entries = ::fdopendir(listed);
    if (entries == nullptr) {
        ::close(listed);
        return;
    }
    ::rewinddir(entries);
    while (const dirent* entry = ::readdir(entries)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        const Descriptor file(::openat(folder, entry->d_name,
                                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat status = {};
        if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
            status.st_uid != ::geteuid())
            continue;
        // Its writer takes the name away only while holding the lock, so once we hold
        // it the name stays this file's until we remove it.
        if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0 &&
            stillNamed(folder, entry->d_name, file.get()))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(entries);
}

// A new file in `folder` with no name yet, held; invalid where the system has none.
Descriptor createUnnamedTemporary(int folder)
{
    if (!unnamedTemporaries)
        return Descriptor();
    Descriptor file(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
    if (file)
        hold(file.get()); // nobody else can reach it to hold it first
    return file;
}

// Names the unnamed file open as `fd` in `folder`, or says false when the system cannot
// (no /proc, and no right to link by descriptor).
bool nameTemporary(int folder, int fd, std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = newTemporaryName();
        if (::linkat(AT_FDCWD, self.c_str(), folder, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            (errno != EEXIST && ::linkat(fd, "", folder, candidate.c_str(), AT_EMPTY_PATH) == 0)) {
            name = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// A new named file in `folder`, held, or an invalid descriptor with errno set.
Descriptor createNamedTemporary(int folder, std::string& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = newTemporaryName();
        Descriptor file(::openat(folder, name.c_str(),
                                 O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!file && errno != EEXIST)
            return file;
        // Between its creation and the lock, another save may have found it unheld and
        // removed it (or be about to): then it starts over under another name.
        if (file && hold(file.get()) && stillNamed(folder, name.c_str(), file.get()))
            return file;
    }
    errno = EEXIST;
    return Descriptor();
}

bool hasExtendedAttributes(int fd)
{
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    return size != 0 && !(size < 0 && (errno == ENOTSUP || errno == ENOSYS));
}

enum class Replaced
{
    Done,
    NotPossible, // nothing was changed; rewrite in place instead
};

// Writes the bytes to a new file in `folder` and renames it to `name`. With
// `existing`, the file now there, the new one takes its owner, group and permissions,
// or the save gives way to the in-place rewrite.
Replaced replaceAtomically(const std::filesystem::path& fileName, int folder,
                           const std::string& name, const struct stat* existing,
                           std::span<const std::byte> image, FileStamp* stamp)
{
    removeStaleTemporaries(folder);
    std::string temporaryName; // empty while the file has none
    Descriptor temporary;
    const auto discard = [&] {
        temporary.reset();
        if (!temporaryName.empty())
            ::unlinkat(folder, temporaryName.c_str(), 0);
    };
    // Gives the new file the bytes, and the owner, group and permissions of `existing`;
    // false when it cannot take that owner and group.
    const auto fill = [&] {
        if (existing != nullptr) {
            struct stat created = {};
            const bool sameOwner = ::fstat(temporary.get(), &created) == 0 &&
                                   created.st_uid == existing->st_uid &&
                                   created.st_gid == existing->st_gid;
            if (!sameOwner && ::fchown(temporary.get(), existing->st_uid, existing->st_gid) != 0) {
                discard();
                return false;
            }
            ::fchmod(temporary.get(), existing->st_mode & 07777);
        }
        errno = 0;
        if (!writeAll(temporary.get(), image) || ::fsync(temporary.get()) != 0) {
            const int cause = errno;
            discard();
            failCreate(fileName, systemMessage(cause));
        }
        return true;
    };

    temporary = createUnnamedTemporary(folder);
    if (temporary) {
        if (!fill())
            return Replaced::NotPossible;
        if (!nameTemporary(folder, temporary.get(), temporaryName))
            temporary.reset(); // written again below, into a named file
    }
    if (!temporary) {
        temporary = createNamedTemporary(folder, temporaryName);
        if (!temporary) {
            const int cause = errno;
            if (existing != nullptr &&
                (cause == EACCES || cause == EPERM || cause == ENAMETOOLONG || cause == ENOSPC ||
                 cause == EDQUOT))
                return Replaced::NotPossible;
            failCreate(fileName, systemMessage(cause));
        }
        if (!fill())
            return Replaced::NotPossible;
    }

    struct stat written = {};
    const bool stamped = ::fstat(temporary.get(), &written) == 0;

    int renamed = 0;
    if (existing != nullptr) {
        renamed = ::renameat(folder, temporaryName.c_str(), folder, name.c_str());
    } else {
        // A file that appeared meanwhile is not ours to clobber.
        renamed =
            ::renameat2(folder, temporaryName.c_str(), folder, name.c_str(), RENAME_NOREPLACE);
        if (renamed != 0 && (errno == EINVAL || errno == ENOSYS))
            renamed = ::renameat(folder, temporaryName.c_str(), folder, name.c_str());
    }
    if (renamed != 0) {
        const int cause = errno;
        discard();
        if (existing != nullptr && (cause == EPERM || cause == EACCES || cause == EBUSY))
            return Replaced::NotPossible;
        failCreate(fileName, systemMessage(cause));
    }
    // The rename itself reaches the disk only with the folder.
    ::fsync(folder);
    if (stamp != nullptr && stamped)
        *stamp = stampOf(written);
    return Replaced::Done;
}

} // namespace

std::vector<std::byte> loadWholeFile(const std::filesystem::path& fileName, FileKinds kinds,
                                     FileStamp* stamp)
{
    if (namesFolder(fileName))
        failOpen(fileName, fileerrors::namesFolderReason());
    // Without O_NONBLOCK, opening a pipe waits for a writer; the editor must never wait.
    const int flags =
        O_RDONLY | O_CLOEXEC | O_NOCTTY | (kinds == FileKinds::RegularOnly ? O_NONBLOCK : 0);
    const Descriptor file(::open(systemPath(fileName).c_str(), flags));
    if (!file)
        failOpen(fileName, systemMessage(errno));
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0)
        failOpen(fileName, systemMessage(errno));
    if (S_ISDIR(status.st_mode))
        failOpen(fileName, systemMessage(EISDIR));
    const bool regular = S_ISREG(status.st_mode);
    if (!regular && kinds == FileKinds::RegularOnly)
        failOpen(fileName, notRegular(status.st_mode));
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (regular && size > MaxKeyFileSize)
        failOpen(fileName, fileerrors::tooLargeReason(size));
    // Read to the end rather than trusting the size: it can change under us, and pipes
    // and devices report none.
    std::vector<std::byte> bytes;
    if (regular)
        bytes.reserve(static_cast<std::size_t>(size));
    if (!readAll(file.get(), bytes))
        failOpen(fileName, errno == 0 ? fileerrors::tooLargeReason() : systemMessage(errno));
    if (const auto staged = regular ? stagedContent(bytes) : std::nullopt) {
        std::vector<std::byte> content(staged->begin(), staged->end());
        finishStagedOnOpen(systemPath(fileName), file.get(), content);
        ::fstat(file.get(), &status);
        bytes = std::move(content);
    }
    if (stamp != nullptr)
        *stamp = stampOf(status);
    return bytes;
}

void saveFile(const std::filesystem::path& fileName, std::span<const std::byte> image,
              FileKinds kinds, FileStamp* stamp)
{
    platform::keepFileSizeLimitFromKilling();
    if (namesFolder(fileName))
        failCreate(fileName, fileerrors::namesFolderReason());
    const std::filesystem::path access = systemPath(fileName);
    const std::filesystem::path folderName = access.has_parent_path() ? access.parent_path() : ".";
    const std::string name = access.filename().native();
    Descriptor folder(::open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        failCreate(fileName, systemMessage(errno));

    // A pipe or device is written into, never replaced, as the shell's redirection would
    // (a pipe waits for its reader). It is told by its status, not by opening it to look:
    // an open pipe end, however brief, pairs with whoever is at the other end.
    struct stat named = {};
    if (::fstatat(folder.get(), name.c_str(), &named, 0) == 0 && !S_ISREG(named.st_mode) &&
        !S_ISDIR(named.st_mode)) {
        if (kinds == FileKinds::RegularOnly)
            failCreate(fileName, notRegular(named.st_mode));
        const Descriptor stream(
            ::openat(folder.get(), name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
        if (!stream || !writeAll(stream.get(), image))
            failCreate(fileName, systemMessage(errno));
        struct stat after = {};
        if (stamp != nullptr && ::fstat(stream.get(), &after) == 0)
            *stamp = stampOf(after);
        return;
    }

    // The name itself first: a symbolic link there is never replaced, only followed,
    // and then by the system's rules (which guard sticky shared folders).
    constexpr int Update = O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    bool throughLink = false;
    Descriptor target(::openat(folder.get(), name.c_str(), Update | O_NOFOLLOW));
    if (!target && errno == ELOOP) {
        throughLink = true;
        target = Descriptor(::openat(folder.get(), name.c_str(), Update));
        if (!target && errno == ENOENT) // a link to no file yet: create the file it names
            target = Descriptor(::openat(folder.get(), name.c_str(),
                                         O_RDWR | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666));
    }
    if (!target) {
        if (errno != ENOENT)
            failCreate(fileName, systemMessage(errno));
        replaceAtomically(fileName, folder.get(), name, nullptr, image, stamp);
        return;
    }

    struct stat status = {};
    if (::fstat(target.get(), &status) != 0)
        failCreate(fileName, systemMessage(errno));
    if (S_ISDIR(status.st_mode))
        failCreate(fileName, systemMessage(EISDIR));
    if (!S_ISREG(status.st_mode)) // it became one since its status was read
        failCreate(fileName, notRegular(status.st_mode));

    // A new file beside it would not be the same file to its other names, nor carry
    // its extended attributes and ACL.
    if (!throughLink && status.st_nlink == 1 && !hasExtendedAttributes(target.get()) &&
        replaceAtomically(fileName, folder.get(), name, &status, image, stamp) == Replaced::Done)
        return;
    rewriteInPlace(fileName, target.get(), image, stamp);
}

namespace {

// The folder as the system finds it when it opens a path through it: real, with its
// links and "." and ".." steps resolved in turn, as far as the system finds them. The
// steps from the first it cannot find (a missing folder, or a file taken for a folder)
// keep their names, less "." steps, and opening in there fails with the system's reason.
// Resolving step by step keeps the result its own normal form: a name that resolves
// whole once its "." steps are gone ("file/." does not) is resolved the first time too.
std::filesystem::path systemFolder(const std::filesystem::path& folder)
{
    std::filesystem::path resolved;
    bool found = true;
    for (const std::filesystem::path& step : folder) {
        if (step.empty() || step == ".")
            continue;
        if (found) {
            std::error_code error;
            std::filesystem::path real = std::filesystem::canonical(resolved / step, error);
            if (!error) {
                resolved = std::move(real);
                continue;
            }
            found = false;
        }
        resolved /= step;
    }
    return resolved;
}

} // namespace

std::filesystem::path normalFilePath(const std::filesystem::path& fileName)
{
    if (fileName.empty())
        return fileName;
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(fileName, error);
    if (error)
        full = fileName; // no current folder: the system says why when the file is opened
    // The system takes a ".." after a symbolic link out of the link's target, not back
    // beside the link as text would. The file's own name is kept as given: a link there
    // stays a link, which a save writes through.
    if (namesFolder(full))
        return systemFolder(full) / "";
    return systemFolder(full.parent_path()) / full.filename();
}

std::optional<FileStamp> fileStamp(const std::filesystem::path& fileName)
{
    struct stat status = {};
    if (::stat(systemPath(fileName).c_str(), &status) != 0)
        return std::nullopt;
    return stampOf(status);
}

namespace platform {

std::FILE* openFile(const std::filesystem::path& fileName, const char* mode)
{
    return std::fopen(fileName.c_str(), mode);
}

void keepFileSizeLimitFromKilling()
{
    // A handler the program set stays.
    struct sigaction current = {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
}

void allowUnnamedTemporaryFiles(bool allowed)
{
    unnamedTemporaries = allowed;
}

void setRewriteStepHook(RewriteStepHook hook)
{
    rewriteStepHook = std::move(hook);
}

} // namespace platform

} // namespace tovek::document
