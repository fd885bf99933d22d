#include "keys/KeyNames.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovek::keys {

namespace {

constexpr int keyNameBufferSize = 256;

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

// The system's own name of a virtual key, asked for its plain scan code: neither the
// extended flag (bit 24) nor the left/right merge flag (bit 25) is set, so both keys
// that share a scan code get the one name.
std::u16string SystemKeyName(std::uint8_t virtualKey, const KeyboardServices& keyboard)
{
    const unsigned scan = keyboard.MapVirtualKey(virtualKey, KeyboardServices::MAPVK_VK_TO_VSC);
    if (scan == 0)
        return {};
    std::array<char16_t, keyNameBufferSize> buffer{};
    const auto lParam = static_cast<std::int32_t>(scan << 16);
    if (keyboard.GetKeyNameText(lParam, buffer.data(), keyNameBufferSize) == 0)
        return {};
    const std::u16string_view written(buffer.data(), buffer.size());
    return std::u16string(written.substr(0, written.find(u'\0')));
}

std::u16string ShortCutText(TShortCut shortCut, const KeyboardServices& keyboard)
{
    const auto virtualKey = static_cast<std::uint8_t>(shortCut & 0xFF);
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
    return SystemKeyName(virtualKey, keyboard);
}

} // namespace

TShortCut ScanCodeToShortCut(int scan, const KeyboardServices& keyboard)
{
    const auto virtualKey = static_cast<TShortCut>(
        keyboard.MapVirtualKey(static_cast<unsigned>(scan), KeyboardServices::MAPVK_VSC_TO_VK));
    // Anything above the low byte would read as modifier flags or as no key at all.
    if ((virtualKey & 0xFF00) != 0)
        return 0;
    return virtualKey;
}

std::u16string ScanCodeToText(std::int32_t code, const KeyboardServices& keyboard)
{
    return ShortCutText(ScanCodeToShortCut(code & 127, keyboard), keyboard);
}

} // namespace tovek::keys
