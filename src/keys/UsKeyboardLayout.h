#pragma once

#include "keys/KeyboardServices.h"

namespace tovek::keys {

// The US English keyboard layout as Windows defines it, answered from our own tables:
// the keyboard services of every system without user32, and the reference the
// user32 backend is checked against.
class UsKeyboardLayout final : public KeyboardServices
{
public:
    // Plain scan codes 0..127 have keys; with an 0xE0 or 0xE1 prefix the extended keys
    // and Pause, as Windows maps them.
    unsigned virtualKeyOf(unsigned scan) const override;

    unsigned scanCodeOf(unsigned virtualKey) const override;

    // A key without a name of its own is called by the character it types, extended or
    // not.
    std::u16string keyName(unsigned scan, bool extended) const override;
};

} // namespace tovek::keys
