#pragma once

#include "keys/KeyboardServices.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovek::keys {

// Which of the keys of a name are meant: any, or only the plain or the extended ones.
enum class KeyKind
{
    Any,
    Plain,
    Extended,
};

// The names a player types for keys (on the command line, in a setup) and the name the
// command line prints for a key code, which it takes back as that code. Made once from
// the keyboard's names; the editor names keys by keyName alone.
//
// The keys are those of the codes 0..127 that have a name, and the extended keys
// (128 + scan code) that the system maps after an 0xE0 prefix and names apart from
// their plain twin. A key is called by the name the list gives it (keyName), by the
// system's own name for it (systemKeyName) and, the left Ctrl, Alt and Shift, also
// "Left Ctrl", "Left Alt" and "Left Shift". A number typed for a key is its code, so a
// key named by a number is called "Digit" and that number instead ("Digit 1" is the
// key 1, code 2). Names are compared in the keyboard's capitals
// (KeyboardServices::upperCase), so "ö" is the key named "Ö".
//
// A name that several keys have means the key that carries it alone on its cap: the
// grey arrow or navigation key (an extended key whose virtual key is an arrow, Home,
// End, Page Up, Page Down, Insert or Delete) rather than the numeric pad's, so "Up" is
// 200 and "Num 8" 72; else the plain key rather than the extended one ("Enter" 28 and
// "Num Enter" 156, "Ctrl" 29 and "Right Ctrl" 157); of plain keys the one of the
// lowest scan code, where the keyboard's main block lies ("Shift" 42, "Tab" 15, "F13"
// the F13 key, 100).
class TypedKeyNames final
{
public:
    struct Match
    {
        // Every key called by the name, of any kind, ascending.
        std::vector<std::uint32_t> codes;
        // The key of the kind asked for that the name means; none when the name has no
        // key of that kind.
        std::optional<std::uint32_t> meant;
    };

    // Names are made now; `keyboard` is asked again for capitals, so it must outlive
    // this object.
    explicit TypedKeyNames(const KeyboardServices& keyboard = systemKeyboard());
    explicit TypedKeyNames(const KeyboardServices&& keyboard) = delete;

    Match match(std::u16string_view name, KeyKind kind = KeyKind::Any) const;

    // The name to print for `code`: the first of its names (the list's, then the
    // system's) that means it. Empty where no name means the code: for a key whose
    // every name means another key, for an extended code that is no key of its own
    // (it shares its plain twin's names) and for every code from 256 on.
    const std::u16string& nameOf(std::uint32_t code) const;

    // The printed names that start with `prefix` in the keyboard's capitals, in the
    // order of their codes.
    std::vector<std::u16string> namesStartingWith(std::u16string_view prefix) const;

private:
    struct Key
    {
        std::uint32_t code = 0;
        // An extended arrow or navigation key, which its name means before the numeric
        // pad's key of that name.
        bool navigation = false;
        std::vector<std::u16string> names; // as the keyboard writes them, the first first
        std::vector<std::u16string> capitals;
    };

    // How strongly a shared name means `key`: lower is stronger.
    static std::pair<int, std::uint32_t> preference(const Key& key);

    const KeyboardServices& m_keyboard;
    std::vector<Key> m_keys;
    std::array<std::u16string, 256> m_printed;
};

} // namespace tovek::keys
