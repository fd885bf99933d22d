#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovek::cli {

// The hidden command the completion script calls: "__complete INDEX WORD...".
inline constexpr std::string_view CompletionCommand = "__complete";

// What the shell may put in the word at `index` of `words`, the words after the
// program's name as the shell split them: the commands, the options a command takes,
// the values of --edition, --to and --keyboard-layout, and the action and key names
// where BINDING and KEY go (read from the FILE given). Nothing where a file name goes:
// the shell completes those itself. The word being completed may still hold the
// shell's quoting.
std::vector<std::string> completions(std::span<const std::string> words, std::size_t index);

} // namespace tovek::cli
