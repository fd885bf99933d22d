#include "keys/KeyboardServices.h"

#include <cstddef>
#include <vector>

// The two user32 entry points, declared here so that the keys library needs no
// Windows headers. LONG is 32 bits and WCHAR 16 bits on every Windows target.
extern "C" {
__declspec(dllimport) unsigned __stdcall MapVirtualKeyW(unsigned uCode, unsigned uMapType);
__declspec(dllimport) int __stdcall GetKeyNameTextW(long lParam, wchar_t* lpString, int cchSize);
}

namespace tovek::keys {

namespace {

static_assert(sizeof(long) == sizeof(std::int32_t));
static_assert(sizeof(wchar_t) == sizeof(char16_t));

// Always the layout active at the moment of the call: nothing is kept between calls.
class User32Keyboard final : public KeyboardServices
{
public:
    unsigned MapVirtualKey(unsigned code, unsigned mapType) const override
    {
        return ::MapVirtualKeyW(code, mapType);
    }

    int GetKeyNameText(std::int32_t lParam, char16_t* buffer, int size) const override
    {
        if (buffer == nullptr || size <= 0)
            return 0;
        // wchar_t and char16_t are distinct types, so the text is copied across
        // rather than written through a cast pointer.
        std::vector<wchar_t> wide(static_cast<std::size_t>(size), L'\0');
        const int written = ::GetKeyNameTextW(lParam, wide.data(), size);
        for (std::size_t i = 0; i < wide.size(); ++i)
            buffer[i] = static_cast<char16_t>(wide[i]);
        return written;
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
