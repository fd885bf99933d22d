#include "keys/KeyboardServices.h"

#include <algorithm>

namespace tovek::keys {

namespace {

// Only what xkeyboard-config's names are made of: a name is also a file name to xkb,
// so "../" or "+" must not reach it.
bool isLayoutWord(std::string_view word)
{
    return !word.empty() && std::ranges::all_of(word, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

} // namespace

std::optional<KeyboardLayoutName> parseKeyboardLayoutName(std::string_view text)
{
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos) {
        if (!isLayoutWord(text))
            return std::nullopt;
        return KeyboardLayoutName{std::string(text), {}};
    }
    const std::string_view layout = text.substr(0, open);
    if (!text.ends_with(')') || !isLayoutWord(layout))
        return std::nullopt;
    const std::string_view variant = text.substr(open + 1, text.size() - open - 2);
    if (!isLayoutWord(variant))
        return std::nullopt;
    return KeyboardLayoutName{std::string(layout), std::string(variant)};
}

} // namespace tovek::keys
