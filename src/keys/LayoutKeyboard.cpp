#include "keys/LayoutKeyboard.h"

#include "keys/XkbKeymaps.h"

#include <array>
#include <cstdint>
#include <string>

namespace tovek::keys {

namespace {

// Virtual keys that no key of the US tables has and that keyName (KeyNames.h) gives
// the system's name alone (they are unassigned or reserved on Windows): a key whose
// character is no letter or digit, and whose US virtual key went to another key, takes
// one of these.
constexpr std::array<std::uint8_t, 41> spareVirtualKeys = {
    0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C,
    0x9D, 0x9E, 0x9F, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD,
    0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA};

bool isLetterOrDigit(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

char32_t asciiCapital(char32_t c)
{
    return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c;
}

std::u16string utf16(char32_t c)
{
    if (c < 0x10000)
        return std::u16string(1, static_cast<char16_t>(c));
    c -= 0x10000;
    return {static_cast<char16_t>(0xD800 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
}

} // namespace

LayoutKeyboard::LayoutKeyboard(const KeyCharacters& characters) : m_characters(characters)
{
    // The keys to rename are those the US tables call by the one character they type.
    std::array<char32_t, 128> nameCharacter{};
    for (unsigned scan = 0; scan < 128; ++scan) {
        const std::u16string usName = m_us.keyName(scan, false);
        if (usName.size() != 1)
            continue;
        const char32_t own = asciiCapital(characters[scan]);
        nameCharacter[scan] = own != 0 ? own : usName.front();
        m_names[scan] = utf16(nameCharacter[scan]);
        const auto usVirtualKey = static_cast<std::uint8_t>(m_us.virtualKeyOf(scan));
        m_ownsVirtualKey[usVirtualKey] = true;
    }
    for (char32_t c = U'0'; c <= U'Z'; ++c) {
        if (isLetterOrDigit(c))
            m_ownsVirtualKey[c] = true;
    }

    std::array<bool, 256> taken{};
    const auto give = [&](unsigned scan, std::uint8_t virtualKey) {
        m_virtualKeyOfScan[scan] = virtualKey;
        m_ownsVirtualKey[virtualKey] = true;
        taken[virtualKey] = true;
    };
    // Letters and digits first, as Windows places them: by what the key types.
    for (unsigned scan = 0; scan < 128; ++scan) {
        const char32_t c = nameCharacter[scan];
        if (isLetterOrDigit(c) && !taken[c])
            give(scan, static_cast<std::uint8_t>(c));
    }
    // Punctuation keeps the virtual key of its place on the US keyboard while that is
    // free; a letter or digit place that now types punctuation gets a spare key.
    auto spare = spareVirtualKeys.begin();
    for (unsigned scan = 0; scan < 128; ++scan) {
        if (m_names[scan].empty() || m_virtualKeyOfScan[scan] != NoVirtualKey)
            continue;
        const auto usVirtualKey = static_cast<std::uint8_t>(m_us.virtualKeyOf(scan));
        if (!isLetterOrDigit(usVirtualKey) && !taken[usVirtualKey])
            give(scan, usVirtualKey);
        else if (spare != spareVirtualKeys.end())
            give(scan, *spare++);
    }
    for (unsigned scan = 128; scan-- > 0;) {
        if (m_virtualKeyOfScan[scan] != NoVirtualKey)
            m_scanOfVirtualKey[m_virtualKeyOfScan[scan]] = static_cast<std::uint8_t>(scan);
    }
}

unsigned LayoutKeyboard::virtualKeyOf(unsigned scan) const
{
    if (scan < 128 && !m_names[scan].empty())
        return m_virtualKeyOfScan[scan];
    return m_us.virtualKeyOf(scan);
}

unsigned LayoutKeyboard::scanCodeOf(unsigned virtualKey) const
{
    if (virtualKey < 256 && m_ownsVirtualKey[virtualKey])
        return m_scanOfVirtualKey[virtualKey];
    return m_us.scanCodeOf(virtualKey);
}

std::u16string LayoutKeyboard::keyName(unsigned scan, bool extended) const
{
    std::u16string name = m_us.keyName(scan, extended);
    // A one-character US name is the key's character, whatever the extended flag says;
    // an extended key with a name of its own ("Num /") keeps that name.
    if (name.size() == 1 && scan < 128 && !m_names[scan].empty())
        name = m_names[scan];
    return name;
}

std::u16string LayoutKeyboard::upperCase(std::u16string_view text) const
{
    return xkb::upperCase(text);
}

} // namespace tovek::keys
