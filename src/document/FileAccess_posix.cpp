#include "document/FileAccess.h"
#include "document/FileErrors.h"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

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

class Descriptor final
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = other.m_fd;
            other.m_fd = -1;
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    void reset()
    {
        if (m_fd >= 0) {
            const int saved = errno;
            ::close(m_fd);
            errno = saved;
        }
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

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

// A write past `ulimit -f` must fail with EFBIG and be reported, not kill the
// program by SIGXFSZ halfway through a save. A handler the program set stays.
void keepFileSizeLimitFromKilling()
{
    struct sigaction current = {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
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

// Reads everything from `fd` (at its current offset) into `bytes`, failing past
// MaxKeyFileSize; errno tells why on false, 0 meaning too large.
bool readAll(int fd, std::vector<std::byte>& bytes)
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
        if (static_cast<std::size_t>(got) > MaxKeyFileSize - bytes.size()) {
            errno = 0;
            return false;
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
}

// Runs `work` (which returns 0 or an errno) in a child process when it can, so that
// a save, once begun, is finished or undone even when this program is killed
// meanwhile. The child blocks every signal it can and calls only the system.
int runToTheEnd(const std::function<int()>& work)
{
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return work();
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return work();
    }
    if (child == 0) {
        sigset_t all;
        ::sigfillset(&all);
        ::sigprocmask(SIG_BLOCK, &all, nullptr);
        ::close(channel[0]);
        const int result = work();
        [[maybe_unused]] const ssize_t reported = ::write(channel[1], &result, sizeof result);
        ::_exit(0);
    }
    ::close(channel[1]);
    int result = EIO;
    std::size_t got = 0;
    auto* buffer = reinterpret_cast<char*>(&result);
    while (got < sizeof result) {
        const ssize_t n = ::read(channel[0], buffer + got, sizeof result - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            result = EIO; // the child died before it could say
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(channel[0]);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return result;
}

// Writes the image over the file open as `fd`, which holds `old`. The inode, and with
// it owner, group, permissions, ACL, extended attributes and every hard link, stays.
int writeOver(int fd, std::span<const std::byte> image, std::span<const std::byte> old)
{
    const std::uint64_t size = image.size();
    if (size > old.size()) {
        // Reserve the room first: a full disk then stops the save before any byte of
        // the old file is overwritten.
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
            errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL)
            return errno;
    }
    errno = 0;
    if (writeAll(fd, image, WriteFrom::FileStart) &&
        (size >= old.size() || ::ftruncate(fd, static_cast<off_t>(size)) == 0) && ::fsync(fd) == 0)
        return 0;
    const int cause = errno != 0 ? errno : EIO;
    // Put the old bytes back: they fitted before, so they fit again.
    writeAll(fd, old, WriteFrom::FileStart);
    [[maybe_unused]] const int truncated = ::ftruncate(fd, static_cast<off_t>(old.size()));
    ::fsync(fd);
    return cause;
}

void rewriteInPlace(const std::filesystem::path& fileName, int fd, const struct stat& status,
                    std::span<const std::byte> image, FileStamp* stamp)
{
    if (static_cast<std::uintmax_t>(status.st_size) > MaxKeyFileSize)
        failCreate(fileName,
                   fileerrors::tooLargeReason(static_cast<std::uintmax_t>(status.st_size)));
    std::vector<std::byte> old;
    old.reserve(static_cast<std::size_t>(status.st_size));
    if (!readAll(fd, old))
        failCreate(fileName, errno == 0 ? fileerrors::tooLargeReason() : systemMessage(errno));
    const int result = runToTheEnd([&] { return writeOver(fd, image, old); });
    if (result != 0)
        failCreate(fileName, systemMessage(result));
    struct stat after = {};
    if (stamp != nullptr && ::fstat(fd, &after) == 0)
        *stamp = stampOf(after);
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
    if (stamp != nullptr)
        *stamp = stampOf(status);
    return bytes;
}

void saveFile(const std::filesystem::path& fileName, std::span<const std::byte> image,
              FileKinds kinds, FileStamp* stamp)
{
    keepFileSizeLimitFromKilling();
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
    rewriteInPlace(fileName, target.get(), status, image, stamp);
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

void allowUnnamedTemporaryFiles(bool allowed)
{
    unnamedTemporaries = allowed;
}

} // namespace platform

} // namespace tovek::document
