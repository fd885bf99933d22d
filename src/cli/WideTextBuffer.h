#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <streambuf>
#include <string_view>

namespace tovek::cli {

// A stream buffer that turns the program's UTF-8 text into UTF-16 for an output that
// takes characters rather than bytes (a Windows console, which would read bytes in its
// own code page). Text goes to `write` in whole characters: a UTF-8 sequence that a
// flush cuts in two is held until the rest of it comes, and a malformed one becomes
// U+FFFD. A failed write sets the stream's badbit, as a failed write of bytes would.
class WideTextBuffer final : public std::streambuf
{
public:
    // True when all of the text was written.
    using Writer = std::function<bool(std::u16string_view text)>;

    explicit WideTextBuffer(Writer write);
    WideTextBuffer(const WideTextBuffer&) = delete;
    WideTextBuffer& operator=(const WideTextBuffer&) = delete;
    // Writes what is left, an unfinished sequence as U+FFFD.
    ~WideTextBuffer() override;

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    // Writes the buffered text up to its last whole character, or all of it when `all`,
    // and keeps the rest at the buffer's start.
    bool writeOut(bool all);

    Writer m_write;
    std::array<char, 4096> m_buffer{};
};

} // namespace tovek::cli
