/*
 * Makes the player's folders and files on Windows with std::filesystem and C streams, turning each
 * failure into text and success into an empty string.
 */
#include "document/FileAccess.h"
#include "document/FileErrors.h"
#include "document/PrivateFiles.h"

#include <cerrno>
#include <cstdio>
#include <io.h>
#include <system_error>

namespace tovek::document::privatefiles {
namespace {

namespace fs = std::filesystem;
using fileerrors::systemMessage;

} // namespace

// The player's %LOCALAPPDATA% is private to the player already: what is made below it
// inherits that.
std::string openFolders(const fs::path& home, const fs::path& folder, bool create)
{
    std::error_code error;
    if (!fs::is_directory(home, error)) {
        // Appended piece by piece, as GCC 12 takes `"\"" + text` for an overlapping copy.
        std::string reason = "The home folder \"";
        reason += displayPath(home);
        reason += "\" does not exist";
        return reason;
    }
    // create_directories also returns false when the folder exists, so only `error` tells a
    // failure. A path that is there but is no folder sets no error, so one is supplied; otherwise
    // it would pass for success.
    if (create)
        fs::create_directories(folder, error);
    else if (!fs::is_directory(folder, error) && !error)
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    return error ? error.message() : std::string();
}

std::string makeFolder(const fs::path& folder)
{
    std::error_code error;
    // False without an error means the folder already existed, which callers must see as a
    // failure.
    if (fs::create_directory(folder, error))
        return {};
    return error ? error.message() : systemMessage(EEXIST);
}

std::string writeNewFile(const fs::path& fileName, std::span<const std::byte> bytes, fs::perms)
{
    errno = 0;
    std::FILE* file = platform::openFile(fileName, "wbx");
    if (file == nullptr)
        return systemMessage(errno);
    errno = 0;
    // The order matters: C buffer to system, then system to disk. The chain stops at the first
    // failure, and its errno is kept before fclose can overwrite it.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                         std::fflush(file) == 0 && ::_commit(::_fileno(file)) == 0;
    const int cause = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        return systemMessage(written ? errno : cause);
    return {};
}

void flushFolder(const fs::path&) {}

} // namespace tovek::document::privatefiles
