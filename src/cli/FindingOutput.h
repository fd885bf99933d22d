#pragma once

#include "cli/JsonOutput.h"
#include "document/Finding.h"

#include <cstddef>
#include <string>

namespace tovek::cli {

// Rows a finding's line names; the rest are counted, so that a key shared by a whole
// large file still makes a line one can read.
inline constexpr std::size_t ListedFindingRows = 10;

// The line check prints for `finding`: the core's sentence, and for a size that fits the
// other layout the --edition that reads it so.
std::string findingMessage(const document::Finding& finding);

// `finding` as the JSON object check --json and find --json list it: "kind", "rows"
// (every row kept, from 1), "code" (the shared key's code), "action" (the unknown action
// index), "word" (the odd word's value), each null where it does not apply, "layout",
// "fitting_layout" (null unless the size fits the other layout) and "message"
// (findingMessage).
JsonValue findingJson(const document::Finding& finding);

} // namespace tovek::cli
