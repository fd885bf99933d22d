#pragma once

#include "cli/WideTextBuffer.h"

#include <memory>
#include <ostream>
#include <streambuf>
#include <vector>

namespace tovek::cli {

// While it lives, standard output and standard error write their text as a console
// expects it wherever they are one: as characters (WriteConsoleW), which the console
// shows whatever its code page. A console given UTF-8 bytes reads them in its code page
// (437: "Ã¶" for "ö"). Files and pipes still get the UTF-8 bytes. Windows only.
class ConsoleStreams final
{
public:
    ConsoleStreams();
    ConsoleStreams(const ConsoleStreams&) = delete;
    ConsoleStreams& operator=(const ConsoleStreams&) = delete;
    // Flushes, and gives the streams their own buffers back.
    ~ConsoleStreams();

private:
    struct Redirected
    {
        std::ostream* stream;
        std::streambuf* own;
        std::unique_ptr<WideTextBuffer> console;
    };
    std::vector<Redirected> m_streams;
};

} // namespace tovek::cli
