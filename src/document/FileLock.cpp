#include "document/FileLock.h"

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tovek::document {

#ifdef _WIN32

// Windows' byte-range locks are mandatory and would make the replacing save fail.
FileLock::FileLock(const std::filesystem::path&) {}

FileLock::~FileLock() = default;

#else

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
            return;
        }
        ::close(fd);
        if (result != 0)
            return;
    }
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

#endif

} // namespace tovek::document
