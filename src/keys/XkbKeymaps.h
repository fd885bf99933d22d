#pragma once

#include "keys/KeyboardServices.h"
#include "keys/LayoutKeyboard.h"

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

struct xkb_keymap;
struct xkb_state;

namespace tovek::keys {

// What each key types, read from keymaps that xkbcommon compiles from xkeyboard-config
// (the keymap's first layout, or the active one of the X server). Letters come as
// capitals; a dead key as the character it puts on its own ("^" for a circumflex).
namespace xkb {

// What the keys type in the layout that `state` has active in `keymap`.
KeyCharacters charactersOf(xkb_keymap* keymap, xkb_state* state);

// The layout `name` on a 105-key PC keyboard; nothing when xkb does not know it.
std::optional<KeyCharacters> charactersOfLayout(const KeyboardLayoutName& name);

// The X server's keymap in its active layout, through the display of DISPLAY; nothing
// when there is no display or it has no XKB extension.
std::optional<KeyCharacters> charactersOfXServer();

// The layout of the XKB_DEFAULT_* variables when XKB_DEFAULT_LAYOUT is set, else the
// first of `settingsFile` (the system's keyboard settings); nothing when neither names
// a layout xkb knows.
std::optional<KeyCharacters>
charactersOfSystemSettings(const std::filesystem::path& settingsFile = "/etc/default/keyboard");

// The first layout and variant of a keyboard settings file in the manner of Debian's
// /etc/default/keyboard (XKBLAYOUT="us,de", XKBVARIANT=",nodeadkeys"); nothing when it
// names no layout.
std::optional<KeyboardLayoutName> readKeyboardSettings(std::istream& settings);

// `text` with every character that has a capital as xkb knows it (the keysym's upper
// case, as keys are named) written as that capital; other characters stay.
std::u16string upperCase(std::u16string_view text);

} // namespace xkb
} // namespace tovek::keys
