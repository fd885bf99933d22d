#pragma once

#include "keys/KeyboardServices.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tovek::keys {

// The key a name is made for: the virtual key a scan code gives. It carries no
// modifiers, so no name starts with "Shift+", "Ctrl+" or "Alt+".
struct Key
{
    std::uint8_t virtualKey = 0; // 0: none

    bool operator==(const Key&) const = default;
};

// The key that plain scan code `scan` (0..127) gives: virtual key 0 when the system
// maps the scan code to none, or to a value with bits 8..15 set, which would read as
// modifiers.
Key keyFromScanCode(unsigned scan, const KeyboardServices& keyboard = systemKeyboard());

// The name of a key code, as the list and the key field show it: only its low 7 bits
// count. Computed afresh on each call with the layout active now; empty when the
// system has no name for the key.
std::u16string keyName(std::int32_t code, const KeyboardServices& keyboard = systemKeyboard());

// The system's own name for the key of `code` (0..255), with its extended flag, which
// tells keys apart that share a name in the list ("Right Ctrl" and "Ctrl", "Num 8" and
// "Up"); empty when it has none. The names a player types are TypedKeyNames'.
std::u16string systemKeyName(std::uint32_t code,
                             const KeyboardServices& keyboard = systemKeyboard());

// Codes 128..255 are extended keys; every other value, negative ones included, is not.
constexpr bool isExtendedKeyCode(std::uint32_t code)
{
    return (code >> 7) == 1;
}

// The "Extended" column's text: "Y" or "N".
constexpr std::u16string_view extendedMark(std::uint32_t code)
{
    return isExtendedKeyCode(code) ? u"Y" : u"N";
}

} // namespace tovek::keys
