#pragma once

#include "keys/KeyboardServices.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovek::keys {

// TShortCut: a virtual key in the low byte; the modifier bits are never set here.
using TShortCut = std::uint16_t;

// The shortcut value of the virtual key that `scan` (0..127) maps to, or 0.
TShortCut scanCodeToShortCut(int scan, const KeyboardServices& keyboard = systemKeyboard());

// The key name of a key code: only its low 7 bits count. Computed afresh on each call
// with the layout active now; empty when the system has no name for the key.
std::u16string scanCodeToText(std::int32_t code,
                              const KeyboardServices& keyboard = systemKeyboard());

// The key codes of the keys called `name`, ascending; letters a-z match in either case.
// A key is called by the name scanCodeToText gives it and by the system's own name for
// it, which tells keys apart that share a name in the list ("Right Ctrl" and "Ctrl",
// "Num 8" and "Up"). The keys are those of codes 0..127 and the extended keys
// (128 + scan code) that the system maps after an 0xE0 prefix and names apart from
// their plain scan code. Several codes when the name is shared, none when no key has it.
std::vector<std::uint32_t> keyCodesNamed(std::u16string_view name,
                                         const KeyboardServices& keyboard = systemKeyboard());

// The system's own name for the key of `code` (0..255), with its extended flag; empty
// when it has none.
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
