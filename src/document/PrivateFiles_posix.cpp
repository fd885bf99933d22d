/*
 * Makes and opens the player's folders and files through POSIX calls, checking who owns what it
 * passes through. openFolders walks from the home folder one step at a time, holding a descriptor
 * of the folder reached, so each step is looked up in the folder just checked and not by its whole
 * path again. The other functions take a full path and do no such walk. Errors come back as text,
 * except from flushFolder, which reports none.
 */
#include "document/FileAccess.h"
#include "document/FileDescriptor.h"
#include "document/FileErrors.h"
#include "document/PrivateFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovek::document::privatefiles {
namespace {

namespace fs = std::filesystem;
using fileerrors::systemMessage;

bool trusted(uid_t owner)
{
    return owner == ::geteuid() || owner == 0;
}

std::string quoted(const fs::path& path)
{
    // Appended piece by piece: GCC 12's optimiser takes `"\"" + text` for an overlapping
    // copy (GCC bug 105329) and -Werror=restrict stops the build.
    std::string text = "\"";
    text += displayPath(path);
    text += '"';
    return text;
}

} // namespace

std::string openFolders(const fs::path& home, const fs::path& folder, bool create)
{
    Descriptor at(::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!at) {
        if (errno == ENOENT || errno == ENOTDIR)
            return "The home folder " + quoted(home) + " does not exist";
        return systemMessage(errno);
    }
    // This compares text only, without touching the disk: from /home/p, the folder /home/q/x
    // becomes ../q/x and is refused.
    const fs::path below = folder.lexically_relative(home);
    if (below.empty() || *below.begin() == "..")
        return quoted(folder) + " is not in the home folder " + quoted(home);
    fs::path walked = home;
    for (const fs::path& step : below) {
        if (step.empty() || step == ".")
            continue;
        walked /= step;
        struct stat entry = {};
        // Without following links, this gives the owner of the link itself, which the owner of its
        // target would hide.
        if (::fstatat(at.get(), step.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !create)
                return systemMessage(errno);
            // EEXIST is no failure: something else may have made the entry since the look above.
            // The second fstatat then describes whatever is there, and the checks below apply to
            // it.
            if (::mkdirat(at.get(), step.c_str(), 0700) != 0 && errno != EEXIST)
                return systemMessage(errno);
            if (::fstatat(at.get(), step.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
                return systemMessage(errno);
        }
        if (S_ISLNK(entry.st_mode) && !trusted(entry.st_uid))
            return quoted(walked) + " is a link that another user made";
        // A link is followed here, so the owner is read from the opened descriptor: that is the
        // folder really reached, whatever the name leads to later.
        Descriptor next(::openat(at.get(), step.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat opened = {};
        if (!next || ::fstat(next.get(), &opened) != 0)
            return systemMessage(errno);
        if (!trusted(opened.st_uid))
            return quoted(walked) + " belongs to another user";
        at = std::move(next);
    }
    // Its backups are the player's alone; the folders made on the way are already.
    struct stat status = {};
    // Only a folder the player owns is changed, and only when group or others have a permission:
    // 0755 & 077 is 055, so it becomes 0700.
    if (::fstat(at.get(), &status) == 0 && status.st_uid == ::geteuid() &&
        (status.st_mode & 077) != 0 && ::fchmod(at.get(), 0700) != 0)
        return systemMessage(errno);
    return {};
}

std::string makeFolder(const fs::path& folder)
{
    return ::mkdir(folder.c_str(), 0700) == 0 ? std::string() : systemMessage(errno);
}

std::string writeNewFile(const fs::path& fileName, std::span<const std::byte> bytes,
                         fs::perms permissions)
{
    // The mask drops execute and special bits, so 0755 asks for 0644; the process's umask can take
    // away more.
    const auto mode = static_cast<mode_t>(permissions & fs::perms::mask) & 0666;
    const Descriptor file(
        ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!file)
        return systemMessage(errno);
    std::size_t done = 0;
    // write may take only part of the bytes or be interrupted by a signal, so the loop goes on
    // from `done`. A result of 0 sets no errno, hence EIO.
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return systemMessage(wrote == 0 ? EIO : errno);
        done += static_cast<std::size_t>(wrote);
    }
    return ::fsync(file.get()) == 0 ? std::string() : systemMessage(errno);
}

void flushFolder(const fs::path& folder)
{
    const Descriptor entries(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (entries)
        ::fsync(entries.get());
}

} // namespace tovek::document::privatefiles
