#pragma once

#include <string_view>

namespace tovek::cli {

// --keyboard-layout LAYOUT[(VARIANT)], an option of every command: names keys by that
// layout from now on instead of the player's own. Throws UsageError for a layout xkb
// does not know, or where the system names keys by its own active layout (Windows).
void useKeyboardLayoutOption(std::string_view text);

inline constexpr std::string_view KeyboardLayoutOptionHelp =
    "name keys by this keyboard layout, as xkeyboard-config names it (de, fr, us(dvorak)), "
    "instead of the one in use: the X server's, else XKB_DEFAULT_LAYOUT's, else "
    "/etc/default/keyboard's, else US English. Only the names change; keys are stored by "
    "scan code.";

} // namespace tovek::cli
