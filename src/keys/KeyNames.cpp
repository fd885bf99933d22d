#include "keys/KeyNames.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovek::keys {

namespace {

struct Caption
{
    std::uint8_t virtualKey;
    std::u16string_view text;
};

// Short names of their own for keys whose system names are long or missing.
constexpr std::array<Caption, 15> captions = {{
    {0x08, u"BkSp"},
    {0x09, u"Tab"},
    {0x0D, u"Enter"},
    {0x1B, u"Esc"},
    {0x20, u"Space"},
    {0x21, u"PgUp"},
    {0x22, u"PgDn"},
    {0x23, u"End"},
    {0x24, u"Home"},
    {0x25, u"Left"},
    {0x26, u"Up"},
    {0x27, u"Right"},
    {0x28, u"Down"},
    {0x2D, u"Ins"},
    {0x2E, u"Del"},
}};

// The system's own name of a virtual key, asked for its plain scan code without the
// extended flag, so both keys that share a scan code get the one name.
std::u16string systemNameOf(Key key, const KeyboardServices& keyboard)
{
    const unsigned scan = keyboard.scanCodeOf(key.virtualKey);
    if (scan == 0)
        return {};
    return keyboard.keyName(scan, false);
}

std::u16string nameOf(Key key, const KeyboardServices& keyboard)
{
    const std::uint8_t virtualKey = key.virtualKey;
    for (const Caption& caption : captions) {
        if (caption.virtualKey == virtualKey)
            return std::u16string(caption.text);
    }
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return std::u16string(1, static_cast<char16_t>(virtualKey));
    // The numeric pad's digits read like the top row's.
    if (virtualKey >= 0x60 && virtualKey <= 0x69)
        return std::u16string(1, static_cast<char16_t>(virtualKey - 0x30));
    if (virtualKey >= 0x70 && virtualKey <= 0x87) {
        const std::string number = std::to_string(virtualKey - 0x6F);
        return u"F" + std::u16string(number.begin(), number.end());
    }
    return systemNameOf(key, keyboard);
}

} // namespace

Key keyFromScanCode(unsigned scan, const KeyboardServices& keyboard)
{
    const unsigned virtualKey = keyboard.virtualKeyOf(scan);
    // A shortcut value keeps modifier flags in bits 8..15: a virtual key that reaches them
    // is no key at all. Bits above 15 lie outside such a value and do not count.
    if ((virtualKey & 0xFF00) != 0)
        return {};
    return {static_cast<std::uint8_t>(virtualKey)};
}

std::u16string keyName(std::int32_t code, const KeyboardServices& keyboard)
{
    return nameOf(keyFromScanCode(static_cast<unsigned>(code & 127), keyboard), keyboard);
}

std::u16string systemKeyName(std::uint32_t code, const KeyboardServices& keyboard)
{
    return keyboard.keyName(code & 127, isExtendedKeyCode(code));
}

} // namespace tovek::keys
