#pragma once

#include "keys/TypedKeyNames.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tovek::cli {

// KEY as the player gives it: a decimal key code, or a key's name as "show" prints it or
// as the system calls it, in any case (keys::TypedKeyNames: a name several keys have
// means one of them). `extended` or `plain` takes only the extended or the plain keys
// of the name. Throws UsageError.
std::uint32_t keyOperand(const std::string& text, bool extended, bool plain);

// A key code with the name the command line prints for it, as summaries show it:
// 57 ("Space"), 157 ("Right Ctrl"), 300 (no name).
std::string keyText(std::uint32_t code, const keys::TypedKeyNames& names);

// What KEY may be, for help texts.
inline constexpr std::string_view KeyOperandHelp =
    "the new key: its key code, decimal, 0 to 4294967295 (the key's scan code, plus 128 for an "
    "extended key: 57 Space, 28 Enter, 156 the numeric pad's Enter, 200 Up), or its name as "
    "\"show\" prints it or as the system calls it (\"C\", \"Space\", \"Right Ctrl\", \"Num 8\", "
    "\"Page Up\"), in capitals or small letters as the keyboard layout writes them. A name "
    "that several keys have means the key that carries it alone on its cap: \"Up\", \"Down\", "
    "\"Left\", \"Right\", \"Home\", \"End\", \"PgUp\", \"PgDn\", \"Ins\" and \"Del\" the grey "
    "keys (200, 208, 203, 205, 199, 207, 201, 209, 210, 211), not the numeric pad's (\"Num 8\" "
    "is 72); \"Enter\" the main Enter (28; \"Num Enter\" is 156); \"Ctrl\", \"Alt\" and "
    "\"Shift\" the left ones (29, 56, 42, also called \"Left Ctrl\", \"Left Alt\" and \"Left "
    "Shift\"; \"Right Ctrl\" is 157, \"Right Alt\" 184, \"Right Shift\" 54); \"Tab\" the Tab "
    "key (15). A number is always a code, so the digit keys are \"Digit 1\" to \"Digit 0\" "
    "(2 to 11).";

} // namespace tovek::cli
