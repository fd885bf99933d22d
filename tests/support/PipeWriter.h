#pragma once

#ifndef _WIN32

#include "support/KeyFileImages.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tovek::test {

// A child process at the writing end of the named pipe `pipe`: it writes `bytes` into it
// once a reader opens it, then ends.
class PipeWriter final
{
public:
    PipeWriter(const std::filesystem::path& pipe, const Bytes& bytes) : m_child(::fork())
    {
        if (m_child == 0) {
            const int fd = ::open(pipe.c_str(), O_WRONLY);
            const bool wrote = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) ==
                                              static_cast<ssize_t>(bytes.size());
            ::_exit(wrote ? 0 : 1);
        }
    }
    ~PipeWriter() { finish(); }
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;

    // Waits for the child; true when every byte went into the pipe.
    bool finish()
    {
        if (m_child <= 0)
            return m_wrote;
        int status = 0;
        m_wrote = ::waitpid(m_child, &status, 0) == m_child && WIFEXITED(status) &&
                  WEXITSTATUS(status) == 0;
        m_child = -1;
        return m_wrote;
    }

private:
    pid_t m_child;
    bool m_wrote = false;
};

} // namespace tovek::test

#endif
