#pragma once

#include "document/KeyDocument.h"

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>

namespace tovek::cli {

// The JSON the commands print: members in the order they are added.
using JsonValue = nlohmann::ordered_json;

// Prints `value` and a line break. Objects and arrays less than `openLevels` deep list
// one member or element per line, indented by two blanks a level; deeper ones stand on
// one line, ", " and ": " between their parts, so that each binding or finding is a line
// of its own. Strings are UTF-8 with quotes, backslashes and control characters escaped.
void writeJson(const JsonValue& value, int openLevels, std::ostream& out);

// A text for a JSON string: made well-formed UTF-8, each byte that does not start a
// well-formed sequence (as a Linux file name may hold) taken as U+FFFD.
std::string jsonText(std::string_view utf8);
std::string jsonText(std::u16string_view text);

// The members that show --json and check --json open with: "file" (null for standard
// input), "edition" (null for none) and "layout".
JsonValue jsonFileMembers(const document::KeyDocument& document,
                          const document::OpenedFile& opened);

} // namespace tovek::cli
