#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tovek::document {

// The whole file in memory, read in one go. Throws KeyFileError
// `Cannot open file "<path>". <system description>` when it cannot be read.
std::vector<std::byte> loadWholeFile(const std::filesystem::path& fileName);

// Replaces `fileName` with `bytes` atomically: the bytes go to a new file beside it,
// which is flushed to disk and then renamed over the target. On any failure the
// target is left exactly as it was and KeyFileError
// `Cannot create file "<path>". <system description>` is thrown.
void writeFileAtomically(const std::filesystem::path& fileName, std::span<const std::byte> bytes);

// The path as the player should read it in a message (UTF-8, native separators).
std::string displayPath(const std::filesystem::path& fileName);

namespace platform {
// fopen with a path that may hold any Unicode character on every system.
std::FILE* openFile(const std::filesystem::path& fileName, const char* mode);
// Pushes the file's written bytes to the device; false with errno set on failure.
bool syncFile(std::FILE* file);
} // namespace platform

} // namespace tovek::document
