#include "keys/TypedKeyNames.h"

#include "keys/KeyNames.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace tovek::keys {

namespace {

// The left keys of the pairs whose right keys the system names "Right ...": the same
// scan codes on every PC keyboard.
struct LeftKeyName
{
    std::uint32_t code;
    std::u16string_view name;
};
constexpr std::array<LeftKeyName, 3> leftKeyNames = {{
    {29, u"Left Ctrl"},
    {42, u"Left Shift"},
    {56, u"Left Alt"},
}};

// The virtual keys of the arrow and navigation block: Page Up, Page Down, End, Home,
// the four arrows, Insert and Delete.
bool isNavigationVirtualKey(unsigned virtualKey)
{
    return (virtualKey >= 0x21 && virtualKey <= 0x28) || virtualKey == 0x2D || virtualKey == 0x2E;
}

// Nothing a player can type: an empty name, or one holding a control character (some
// systems name an extended key by the control character it sends, as "\t").
bool isTypeable(std::u16string_view name)
{
    return !name.empty() &&
           std::ranges::none_of(name, [](char16_t c) { return c < 0x20 || c == 0x7F; });
}

bool isNumber(std::u16string_view name)
{
    return !name.empty() &&
           std::ranges::all_of(name, [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

bool isKindOf(std::uint32_t code, KeyKind kind)
{
    return kind == KeyKind::Any || isExtendedKeyCode(code) == (kind == KeyKind::Extended);
}

} // namespace

TypedKeyNames::TypedKeyNames(const KeyboardServices& keyboard) : m_keyboard(keyboard)
{
    for (std::uint32_t code = 0; code < 256; ++code) {
        const unsigned scan = code & 127;
        const std::u16string system = systemKeyName(code, keyboard);
        const bool extended = isExtendedKeyCode(code);
        const unsigned extendedVirtualKey = extended ? keyboard.virtualKeyOf(0xE000 | scan) : 0;
        // An extended code is a key of its own when the system maps it to a key (after
        // the 0xE0 prefix) and names it apart from its plain twin.
        if (extended &&
            (extendedVirtualKey == 0 || system.empty() || system == systemKeyName(scan, keyboard)))
            continue;

        Key key;
        key.code = code;
        key.navigation = isNavigationVirtualKey(extendedVirtualKey);
        const auto add = [&](std::u16string name) {
            // A number typed for a key is its code.
            if (isNumber(name))
                name.insert(0, u"Digit ");
            if (isTypeable(name) && std::ranges::find(key.names, name) == key.names.end()) {
                key.capitals.push_back(keyboard.upperCase(name));
                key.names.push_back(std::move(name));
            }
        };
        add(keyName(static_cast<std::int32_t>(code), keyboard));
        add(system);
        for (const LeftKeyName& left : leftKeyNames) {
            if (left.code == code)
                add(std::u16string(left.name));
        }
        if (!key.names.empty())
            m_keys.push_back(std::move(key));
    }
    for (const Key& key : m_keys) {
        const auto meansIt = [&](const std::u16string& name) {
            return match(name).meant == key.code;
        };
        const auto name = std::ranges::find_if(key.names, meansIt);
        if (name != key.names.end())
            m_printed[key.code] = *name;
    }
}

std::pair<int, std::uint32_t> TypedKeyNames::preference(const Key& key)
{
    const int rank = key.navigation ? 0 : isExtendedKeyCode(key.code) ? 2 : 1;
    return {rank, key.code};
}

TypedKeyNames::Match TypedKeyNames::match(std::u16string_view name, KeyKind kind) const
{
    Match found;
    if (name.empty())
        return found;
    const std::u16string capitals = m_keyboard.upperCase(name);
    const Key* meant = nullptr;
    for (const Key& key : m_keys) {
        if (std::ranges::find(key.capitals, capitals) == key.capitals.end())
            continue;
        found.codes.push_back(key.code);
        if (isKindOf(key.code, kind) && (meant == nullptr || preference(key) < preference(*meant)))
            meant = &key;
    }
    if (meant != nullptr)
        found.meant = meant->code;
    return found;
}

const std::u16string& TypedKeyNames::nameOf(std::uint32_t code) const
{
    static const std::u16string none;
    return code < m_printed.size() ? m_printed[code] : none;
}

std::vector<std::u16string> TypedKeyNames::namesStartingWith(std::u16string_view prefix) const
{
    const std::u16string capitals = m_keyboard.upperCase(prefix);
    std::vector<std::u16string> names;
    for (const std::u16string& name : m_printed) {
        if (!name.empty() && m_keyboard.upperCase(name).starts_with(capitals))
            names.push_back(name);
    }
    return names;
}

} // namespace tovek::keys
