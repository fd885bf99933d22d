#include "cli/ConsoleStreams.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace tovek::cli {
namespace {

// Characters per WriteConsoleW call: old consoles refuse very long writes.
constexpr std::size_t ChunkSize = 8192;

bool writeConsole(HANDLE console, std::u16string_view text)
{
    while (!text.empty()) {
        std::size_t size = std::min(text.size(), ChunkSize);
        // A surrogate pair stays in one call.
        if (size < text.size() && text[size - 1] >= 0xD800 && text[size - 1] < 0xDC00)
            --size;
        // wchar_t and char16_t are distinct types: the text is copied across.
        const std::wstring chunk(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
        DWORD written = 0;
        if (!WriteConsoleW(console, chunk.data(), static_cast<DWORD>(chunk.size()), &written,
                           nullptr) ||
            written == 0)
            return false;
        text.remove_prefix(std::min<std::size_t>(written, size));
    }
    return true;
}

} // namespace

ConsoleStreams::ConsoleStreams()
{
    const auto redirect = [this](std::ostream& stream, DWORD which) {
        const HANDLE handle = GetStdHandle(which);
        DWORD mode = 0;
        // Only a console has a console mode: a file or a pipe keeps its bytes.
        if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode))
            return;
        stream.flush();
        auto console = std::make_unique<WideTextBuffer>(
            [handle](std::u16string_view text) { return writeConsole(handle, text); });
        std::streambuf* own = stream.rdbuf(console.get());
        m_streams.push_back({&stream, own, std::move(console)});
    };
    redirect(std::cout, STD_OUTPUT_HANDLE);
    redirect(std::cerr, STD_ERROR_HANDLE);
}

ConsoleStreams::~ConsoleStreams()
{
    for (Redirected& redirected : m_streams) {
        redirected.stream->flush();
        redirected.stream->rdbuf(redirected.own);
    }
}

} // namespace tovek::cli
