#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovek::cli {

// --keyboard-layout LAYOUT[(VARIANT)], an option of every command: the keys are named
// by that layout instead of the player's own. Takes it (as "--keyboard-layout X" or
// "--keyboard-layout=X", before any "--") out of `args` and names keys by it from now
// on. Throws UsageError for a missing value, a repeat, a layout xkb does not know, or
// where the system names keys by its own active layout (Windows).
void applyKeyboardLayoutOption(std::vector<std::string>& args);

inline constexpr std::string_view KeyboardLayoutOptionHelp =
    "\n"
    "Every command also takes:\n"
    "  --keyboard-layout LAYOUT[(VARIANT)]\n"
    "                 name keys by this keyboard layout, as xkeyboard-config names it\n"
    "                 (de, fr, us(dvorak)), instead of the one in use: the X server's,\n"
    "                 else XKB_DEFAULT_LAYOUT's, else /etc/default/keyboard's, else US\n"
    "                 English. Only the names change; keys are stored by scan code.\n";

} // namespace tovek::cli
