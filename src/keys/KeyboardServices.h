#pragma once

#include <cstdint>

namespace tovek::keys {

// The two keyboard services key names are made from, shaped like the user32 calls
// they stand for. The Windows backend calls user32 with the active layout; other
// systems answer from our own tables of the US English layout as Windows defines it.
class KeyboardServices
{
public:
    static constexpr unsigned MAPVK_VK_TO_VSC = 0;
    static constexpr unsigned MAPVK_VSC_TO_VK = 1;

    virtual ~KeyboardServices() = default;

    // MapVirtualKeyW: the virtual key of a scan code (MAPVK_VSC_TO_VK) or the scan code
    // of a virtual key (MAPVK_VK_TO_VSC); 0 when there is none.
    virtual unsigned MapVirtualKey(unsigned code, unsigned mapType) const = 0;

    // GetKeyNameTextW: the name of the key whose scan code is in bits 16..23 of
    // `lParam` (bit 24: extended, bit 25: do not tell left from right) written to
    // `buffer` with a terminating NUL; returns the characters written, 0 when none.
    virtual int GetKeyNameText(std::int32_t lParam, char16_t* buffer, int size) const = 0;
};

// The backend of the system the program runs on.
const KeyboardServices& systemKeyboard();

} // namespace tovek::keys
