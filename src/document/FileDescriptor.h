/*
 * Gives a raw descriptor number a single owner: moving hands the number over and leaves -1 behind,
 * and both the destructor and move assignment release through reset(), so an owned descriptor is
 * closed once.
 */
#pragma once

#include <cerrno>
#include <unistd.h>

namespace tovek::document {

// An open POSIX file descriptor, closed with its owner; closing keeps errno.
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
            // Cleanup can run between a failed call and the code that reports its errno, which
            // close() may overwrite.
            const int saved = errno;
            ::close(m_fd);
            errno = saved;
        }
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

} // namespace tovek::document
