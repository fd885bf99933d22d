/*
 * Builds the texts of file errors and throws them as KeyFileError, and holds path helpers that
 * work on the name alone. The reason functions return fragments, which failOpen and failCreate put
 * after the displayed path. The bare reason goes into the exception as well.
 */
#include "document/FileAccess.h"

#include "document/Counted.h"
#include "document/FileErrors.h"
#include "document/KeyFileError.h"

#include <cerrno>
#include <system_error>

namespace tovek::document {
namespace fileerrors {

static_assert(MaxKeyFileSize == 1024 * 1024, "the messages call the bound 1 MiB");

std::string systemMessage(int error)
{
    // An error of 0 would read as success, so it is reported as EIO.
    return std::generic_category().message(error != 0 ? error : EIO);
}

void failOpen(const std::filesystem::path& fileName, const std::string& reason)
{
    throw KeyFileError("Cannot open file \"" + displayPath(fileName) + "\". " + reason, reason);
}

void failCreate(const std::filesystem::path& fileName, const std::string& reason)
{
    throw KeyFileError("Cannot create file \"" + displayPath(fileName) + "\". " + reason, reason);
}

std::string namesFolderReason()
{
    return "The name ends in a folder separator, \".\" or \"..\": it names a folder, not a file";
}

std::string tooLargeReason(std::uintmax_t size)
{
    return "It holds " + counted(static_cast<std::size_t>(size), "byte", "bytes") +
           ", more than a key file can (1 MiB, " + counted(MaxKeyFileSize, "byte", "bytes") + ")";
}

// For a file that passes the bound while being read, when its whole size is not known.
std::string tooLargeReason()
{
    return "It holds more than a key file can (1 MiB, " + counted(MaxKeyFileSize, "byte", "bytes") +
           ")";
}

std::string notRegularReason(const std::string& what)
{
    return "It is " + what + ", not a regular file";
}

} // namespace fileerrors

bool namesFolder(const std::filesystem::path& fileName)
{
    // "keys/" has an empty filename, while "keys/.." has the filename "..", so both tests are
    // needed.
    return !fileName.has_filename() || fileName.filename() == "." || fileName.filename() == "..";
}

std::string displayPath(const std::filesystem::path& fileName)
{
    std::filesystem::path native = fileName;
    native.make_preferred();
    const std::u8string text = native.u8string();
    // u8string() holds char8_t, which std::string does not take directly, so the bytes are copied
    // one by one.
    return {text.begin(), text.end()};
}

} // namespace tovek::document
