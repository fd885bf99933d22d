#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The failures of reading and writing files, worded once for every system.
namespace tovek::document::fileerrors {

// The system's description of `error` (EIO when it is 0).
std::string systemMessage(int error);

[[noreturn]] void failOpen(const std::filesystem::path& fileName, const std::string& reason);
[[noreturn]] void failCreate(const std::filesystem::path& fileName, const std::string& reason);

// A name that ends in a separator, "." or "..".
std::string namesFolderReason();
// A file larger than any key file: of `size` bytes, or of a size found only by
// reading past the bound (a pipe, a device, a file that grows).
std::string tooLargeReason(std::uintmax_t size);
std::string tooLargeReason();
// A pipe, device or socket where a regular file is needed; `what` says which.
std::string notRegularReason(const std::string& what);

} // namespace tovek::document::fileerrors
