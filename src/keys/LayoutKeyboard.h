#pragma once

#include "keys/KeyboardServices.h"
#include "keys/UsKeyboardLayout.h"

#include <array>
#include <cstdint>
#include <string>

namespace tovek::keys {

// What each plain scan code's key types without modifiers in some layout (a letter as
// its capital); 0 where it types no character.
using KeyCharacters = std::array<char32_t, 128>;

// The keyboard services of a layout known by the characters its keys type: a key the
// US tables name by its character is named by this layout's character instead, and
// maps to the virtual key Windows would give it (the letter or digit it types, else a
// key of its own), so that the names and the name lookups agree. Every other key
// (Esc, Shift, the numeric pad, extended keys with names of their own) keeps the US
// tables' name and virtual key. A key that types nothing here keeps its US character.
class LayoutKeyboard final : public KeyboardServices
{
public:
    explicit LayoutKeyboard(const KeyCharacters& characters);

    unsigned virtualKeyOf(unsigned scan) const override;
    unsigned scanCodeOf(unsigned virtualKey) const override;
    std::u16string keyName(unsigned scan, bool extended) const override;
    // Capitals as xkb makes them, the case the keys' characters are named in.
    std::u16string upperCase(std::u16string_view text) const override;

    const KeyCharacters& characters() const { return m_characters; }

private:
    static constexpr std::uint8_t NoVirtualKey = 0;

    UsKeyboardLayout m_us;
    KeyCharacters m_characters;
    // Per plain scan code: the name of a key named by its character, else empty.
    std::array<std::u16string, 128> m_names;
    std::array<std::uint8_t, 128> m_virtualKeyOfScan{};
    std::array<std::uint8_t, 256> m_scanOfVirtualKey{};
    // Virtual keys this layout places itself; the US tables answer for all others.
    std::array<bool, 256> m_ownsVirtualKey{};
};

} // namespace tovek::keys
