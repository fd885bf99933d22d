#include "cli/WideTextBuffer.h"

#include "document/Utf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace tovek::cli {
namespace {

// How many bytes a UTF-8 sequence that starts with `lead` takes; 1 for a byte that
// starts none, which the conversion turns into U+FFFD by itself.
std::size_t sequenceLength(std::uint8_t lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

// Where the sequence that `text` ends in begins when the text ends before it does; the
// text's size when it ends with a whole character.
std::size_t unfinishedTail(std::string_view text)
{
    const auto byte = [&text](std::size_t i) {
        return static_cast<std::uint8_t>(text[i]);
    };
    std::size_t start = text.size();
    // At most three continuation bytes can follow a lead byte.
    while (start > 0 && text.size() - start < 3 && (byte(start - 1) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return text.size();
    const std::size_t lead = start - 1;
    return sequenceLength(byte(lead)) > text.size() - lead ? lead : text.size();
}

} // namespace

WideTextBuffer::WideTextBuffer(Writer write) : m_write(std::move(write))
{
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

WideTextBuffer::~WideTextBuffer()
{
    writeOut(true);
}

bool WideTextBuffer::writeOut(bool all)
{
    const std::string_view text(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    const std::size_t end = all ? text.size() : unfinishedTail(text);
    const bool written = end == 0 || m_write(document::fromUtf8(text.substr(0, end)));
    // The unfinished sequence, at most three bytes, waits at the start for the rest.
    const std::size_t kept = text.size() - end;
    std::memmove(m_buffer.data(), text.data() + end, kept);
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    pbump(static_cast<int>(kept));
    return written;
}

WideTextBuffer::int_type WideTextBuffer::overflow(int_type c)
{
    if (!writeOut(false))
        return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int WideTextBuffer::sync()
{
    return writeOut(false) ? 0 : -1;
}

} // namespace tovek::cli
