#pragma once

#ifndef _WIN32

#include "support/KeyFileImages.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tovek::test {

// A child process at the reading end of the named pipe `pipe`: it takes everything
// written into it until the writer closes, and hands it back.
class PipeReader final
{
public:
    explicit PipeReader(const std::filesystem::path& pipe)
    {
        int channel[2] = {-1, -1};
        if (::pipe(channel) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(channel[0]);
            const int fd = ::open(pipe.c_str(), O_RDONLY);
            char buffer[4096];
            for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
                if (::write(channel[1], buffer, static_cast<std::size_t>(got)) != got)
                    ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(channel[1]);
        m_channel = channel[0];
    }
    ~PipeReader() { received(); }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    // What the pipe received, once its writer has closed it.
    Bytes received()
    {
        if (m_channel >= 0) {
            char buffer[4096];
            for (ssize_t got; (got = ::read(m_channel, buffer, sizeof buffer)) > 0;) {
                const auto* first = reinterpret_cast<const std::byte*>(buffer);
                m_received.insert(m_received.end(), first, first + got);
            }
            ::close(m_channel);
            m_channel = -1;
            ::waitpid(m_child, nullptr, 0);
        }
        return m_received;
    }

private:
    pid_t m_child = -1;
    int m_channel = -1;
    Bytes m_received;
};

} // namespace tovek::test

#endif
