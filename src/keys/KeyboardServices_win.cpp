#include "keys/KeyboardServices.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The user32 entry points, declared here so that the keys library needs no Windows
// headers. LONG and DWORD are 32 bits and WCHAR 16 bits on every Windows target.
extern "C" {
__declspec(dllimport) unsigned __stdcall MapVirtualKeyW(unsigned uCode, unsigned uMapType);
__declspec(dllimport) int __stdcall GetKeyNameTextW(long lParam, wchar_t* lpString, int cchSize);
__declspec(dllimport) unsigned long __stdcall CharUpperBuffW(wchar_t* lpsz,
                                                             unsigned long cchLength);
}

namespace tovek::keys {

namespace {

static_assert(sizeof(long) == sizeof(std::int32_t));
static_assert(sizeof(unsigned long) == sizeof(std::uint32_t));
static_assert(sizeof(wchar_t) == sizeof(char16_t));

// MapVirtualKeyW's map types (MAPVK_VK_TO_VSC and MAPVK_VSC_TO_VK).
constexpr unsigned VirtualKeyToScanCode = 0;
constexpr unsigned ScanCodeToVirtualKey = 1;

// Always the layout active at the moment of the call: nothing is kept between calls.
class User32Keyboard final : public KeyboardServices
{
public:
    unsigned virtualKeyOf(unsigned scan) const override
    {
        return ::MapVirtualKeyW(scan, ScanCodeToVirtualKey);
    }

    unsigned scanCodeOf(unsigned virtualKey) const override
    {
        return ::MapVirtualKeyW(virtualKey, VirtualKeyToScanCode);
    }

    std::u16string keyName(unsigned scan, bool extended) const override
    {
        // A key message's lParam holds the scan code in bits 16..23 and the extended flag
        // in bit 24; bit 25, which would give both Shift keys one name, stays clear.
        if (scan > 0xFF)
            return {};
        const std::uint32_t lParam = scan << 16 | (extended ? 1u << 24 : 0u);
        std::array<wchar_t, 256> buffer{};
        if (::GetKeyNameTextW(static_cast<long>(lParam), buffer.data(),
                              static_cast<int>(buffer.size())) == 0)
            return {};
        // wchar_t and char16_t are distinct types, so the text is copied across rather
        // than read through a cast pointer.
        std::u16string name;
        for (const wchar_t c : buffer) {
            if (c == L'\0')
                break;
            name.push_back(static_cast<char16_t>(c));
        }
        return name;
    }

    // The system's capitals, which its key names are written in.
    std::u16string upperCase(std::u16string_view text) const override
    {
        std::wstring buffer(text.begin(), text.end());
        if (!buffer.empty())
            ::CharUpperBuffW(buffer.data(), static_cast<unsigned long>(buffer.size()));
        return std::u16string(buffer.begin(), buffer.end());
    }
};

} // namespace

const KeyboardServices& systemKeyboard()
{
    static const User32Keyboard keyboard;
    return keyboard;
}

// user32 names keys by the layout active at each call; another one is not offered.
LayoutChoice useKeyboardLayout(const KeyboardLayoutName& /*name*/)
{
    return LayoutChoice::NotAvailable;
}

bool followPlayerKeyboardLayout(bool /*askXServer*/)
{
    return false;
}

bool refreshPlayerKeyboardLayout()
{
    return false;
}

void useUsKeyboardLayout() {}

} // namespace tovek::keys
