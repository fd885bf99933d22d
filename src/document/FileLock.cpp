#include "document/FileLock.h"

#ifndef _WIN32
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>
#endif

namespace tovek::document {

#ifdef _WIN32

// Windows' byte-range locks are mandatory and would make the replacing save fail.
FileLock::FileLock(const std::filesystem::path&) {}

FileLock::~FileLock() = default;

bool FileLock::heldHere(std::uint64_t, std::uint64_t)
{
    return false;
}

#else

namespace {

// The files this process's FileLocks hold. An flock taken through another descriptor
// of the same file would wait for them forever.
std::mutex heldMutex;
std::vector<std::pair<std::uint64_t, std::uint64_t>> heldFiles;

} // namespace

FileLock::FileLock(const std::filesystem::path& fileName)
{
    // Only regular files are locked. Opening a pipe, even to look at it, would pair
    // with a writer waiting at its other end.
    struct stat first = {};
    if (::stat(fileName.c_str(), &first) != 0 || !S_ISREG(first.st_mode))
        return;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat locked = {};
        int result = ::fstat(fd, &locked);
        if (result != 0 || !S_ISREG(locked.st_mode)) {
            ::close(fd);
            return;
        }
        while ((result = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        // The holder may have replaced the file while we waited: the lock must be on
        // the file the name leads to now.
        struct stat named = {};
        if (result == 0 && ::stat(fileName.c_str(), &named) == 0 && named.st_dev == locked.st_dev &&
            named.st_ino == locked.st_ino) {
            m_fd = fd;
            m_device = static_cast<std::uint64_t>(locked.st_dev);
            m_inode = static_cast<std::uint64_t>(locked.st_ino);
            const std::lock_guard guard(heldMutex);
            heldFiles.emplace_back(m_device, m_inode);
            return;
        }
        ::close(fd);
        if (result != 0)
            return;
    }
}

FileLock::~FileLock()
{
    if (m_fd < 0)
        return;
    {
        const std::lock_guard guard(heldMutex);
        const auto held =
            std::find(heldFiles.begin(), heldFiles.end(), std::pair{m_device, m_inode});
        if (held != heldFiles.end())
            heldFiles.erase(held);
    }
    ::close(m_fd);
}

bool FileLock::heldHere(std::uint64_t device, std::uint64_t inode)
{
    const std::lock_guard guard(heldMutex);
    return std::find(heldFiles.begin(), heldFiles.end(), std::pair{device, inode}) !=
           heldFiles.end();
}

#endif

} // namespace tovek::document
