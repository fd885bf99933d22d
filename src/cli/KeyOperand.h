#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tovek::cli {

// KEY as the player gives it: a decimal key code, or a key's name as "show" prints it or
// as the system calls it, in any case. A name that both a plain and an extended key
// share is refused unless `extended` or `plain` chooses one. Throws UsageError.
std::uint32_t keyOperand(const std::string& text, bool extended, bool plain);

// A key code with its name, as summaries show it: 57 ("Space").
std::string keyText(std::uint32_t code);

// What KEY may be, for help texts.
inline constexpr std::string_view KeyOperandHelp =
    "the new key: its key code, decimal, 0 to 4294967295 (the key's scan code, plus 128 for an "
    "extended key: 57 Space, 28 Enter, 156 the numeric pad's Enter, 200 Up), or its name as "
    "\"show\" prints it or as the system calls it (\"C\", \"Space\", \"Right Ctrl\", \"Num 8\"), "
    "in any case. A number is always a code: the digit keys are 2 (\"1\") to 11 (\"0\").";

} // namespace tovek::cli
