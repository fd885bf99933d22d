#pragma once

#include "document/Edition.h"
#include "document/JsonOutput.h"
#include "document/KeyDocument.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tovek::document {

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
// Throws InputError naming the setup and its line or binding when the text is neither
// form, names a member of a JSON object twice ("bindings" twice would drop one of them)
// or lists no binding, and KeyFileError when it is larger than MaxSetupSize.
std::vector<SetupEntry> parseSetup(std::string_view text, std::string_view name);

// The text of the setup `name` from `in` or the file `fileName`, read no further than a
// setup can be long (parseSetup refuses more). Throws KeyFileError when it cannot be read.
std::string readSetupText(std::istream& in, std::string_view name);
std::string loadSetup(const std::filesystem::path& fileName, std::string_view name);

// The key code a setup's key names: a decimal key code, or a key's name that names one
// key. Throws InputError. Every key a setup names by text is looked up here.
std::uint32_t setupKeyCode(const std::string& text);

// An entry of a setup passed over: the document has no binding for the action it names.
struct SkippedSetupEntry
{
    std::string target; // the action, as the setup names it
    std::string origin; // where the setup gives it: "line 3", "binding 3"

    friend bool operator==(const SkippedSetupEntry&, const SkippedSetupEntry&) = default;
};

// What a setup does to a document.
struct SetupResult
{
    std::map<std::size_t, std::uint32_t> codes; // the key each binding it names takes, by row
    std::vector<SkippedSetupEntry> skipped;     // in the setup's order
};

// The line that tells of an entry passed over in `document`: "skipped \"Deke\" (line 3):
// \"/p/user.log\" has no binding for it".
std::string skippedText(const SkippedSetupEntry& entry, const KeyDocument& document);

// Finds every entry of the setup `name` in `document`, read as `edition`: its binding, by
// action name (as BindingSelector finds it; an entry with an action's whole name, as
// "show --json" writes it, only by that name) or row, and its key (setupKeyCode). An
// action the document has no binding for is skipped: a setup moves between editions
// wherever the names match. Throws InputError naming the setup and the entry for a row
// the document does not have, a key without a name or one binding set twice.
SetupResult resolveSetup(const std::vector<SetupEntry>& entries, std::string_view name,
                         const KeyDocument& document, std::optional<Edition> edition);

// The document with the keys of `setup` put in: its content, as a change of it takes it.
KeyContent withSetup(const KeyDocument& document, const SetupResult& setup);

// The document as a setup, read as `edition`: the JSON object "show --json" prints and
// parseSetup reads back, "file" (null for a document without a name), "edition" (null for
// none), "layout", "header", "rookie_mode" and "bindings", each with "row", "scan_code",
// "extended", "key", "action_index", "action", "description" and "extra".
JsonValue setupJson(const KeyDocument& document, std::optional<Edition> edition);
// That object as "show --json" writes it: a member a line, a binding a line.
std::string setupJsonText(const KeyDocument& document, std::optional<Edition> edition);

} // namespace tovek::document
