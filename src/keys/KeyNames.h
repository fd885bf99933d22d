#pragma once

#include "keys/KeyboardServices.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tovek::keys {

// TShortCut: a virtual key in the low byte; the modifier bits are never set here.
using TShortCut = std::uint16_t;

// The shortcut value of the virtual key that `scan` (0..127) maps to, or 0.
TShortCut ScanCodeToShortCut(int scan, const KeyboardServices& keyboard = SystemKeyboard());

// The key name of a key code: only its low 7 bits count. Computed afresh on each call
// with the layout active now; empty when the system has no name for the key.
std::u16string ScanCodeToText(std::int32_t code,
                              const KeyboardServices& keyboard = SystemKeyboard());

// Codes 128..255 are extended keys; every other value, negative ones included, is not.
constexpr bool IsExtendedKeyCode(std::uint32_t code)
{
    return (code >> 7) == 1;
}

// The "Extended" column's text: "Y" or "N".
constexpr std::u16string_view ExtendedMark(std::uint32_t code)
{
    return IsExtendedKeyCode(code) ? u"Y" : u"N";
}

} // namespace tovek::keys
