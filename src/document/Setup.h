#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tovek::cli {

// A setup lists a few dozen bindings; anything larger is not one.
inline constexpr std::size_t MaxSetupSize = 1024 * 1024;

// One binding a setup sets, as written: which binding and which key, not yet looked up
// in a key file or on the keyboard.
struct SetupEntry
{
    std::string target; // an action name or "#N", for BindingSelector
    // A key as text ("Space", "Right Ctrl", "57": digits are a key code), or an exact
    // key code.
    std::variant<std::string, std::uint32_t> key;
    std::string origin; // "line 3" or "binding 3": where the setup gives it
    // The action's whole name, as "show --json" wrote it: not to be taken for the start
    // of another name.
    bool wholeName = false;

    friend bool operator==(const SetupEntry&, const SetupEntry&) = default;
};

// Reads the bindings a setup sets, from its text, in their order. `name` is the setup
// as messages name it ("\"keys.txt\"", "standard input"). A setup is one of two forms:
//
// The JSON object that "show --json" writes, when the first character that is not a
// blank is "{". Of each object in "bindings" the binding is its "action" (the name) or,
// without one, its "row" (1, 2, ...), and the key is its "scan_code" (the key code) or,
// without one, its "key" (the name). Every other member is ignored, and "scan_code" is
// taken before "key", whose name depends on the keyboard layout.
//
// Else text, one binding a line:
//
//   ACTION = KEY
//
// ACTION is an action name as "show" prints it, or #N for row N; KEY is a key code,
// decimal, or a key name as "set" takes it ("Space", "Right Ctrl", "57"). The first "="
// divides them, so KEY may be "="; blanks around either are dropped. Blank lines are
// ignored, and so is a line whose first character other than a blank is "#" followed
// by anything but a digit, or by nothing: a comment. Text after a key is part of its
// name. A UTF-8 byte order mark and CRLF line ends are accepted.
//
// Throws UsageError naming the setup and its line or binding when the text is neither
// form or lists no binding, and document::KeyFileError when it is larger than
// MaxSetupSize.
std::vector<SetupEntry> parseSetup(std::string_view text, std::string_view name);

} // namespace tovek::cli
