#pragma once

#include "keys/KeyboardServices.h"

namespace tovek::keys {

// The US English keyboard layout as Windows defines it, answered from our own tables:
// the keyboard services of every system without user32, and the reference the
// user32 backend is checked against.
class UsKeyboardLayout final : public KeyboardServices
{
public:
    // MAPVK_VSC_TO_VK accepts a plain scan code (0..127 have keys) or one with 0xE0
    // or 0xE1 in its high byte, like Windows; left and right modifiers give one key.
    // MAPVK_VK_TO_VSC answers the plain scan code, the left one for a shared key.
    // Other map types have no translation here and give 0.
    unsigned MapVirtualKey(unsigned code, unsigned mapType) const override;

    // Honours the extended flag (bit 24) and the flag that merges left and right
    // Shift, Ctrl and Alt (bit 25). A name longer than `size - 1` is cut to fit.
    int GetKeyNameText(std::int32_t lParam, char16_t* buffer, int size) const override;
};

} // namespace tovek::keys
