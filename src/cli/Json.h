#pragma once

#include "document/KeyDocument.h"

#include <string>
#include <string_view>

namespace tovek::cli {

// `text` as a JSON string literal, quotes included, in UTF-8. A description's line
// breaks are single carriage returns and come out as \r; every other control character
// as \u00XX. A lone surrogate, which JSON cannot carry, becomes U+FFFD.
std::string jsonQuoted(std::u16string_view text);

// The members that show --json and check --json open with, one line each, indented by
// two blanks and followed by a comma: "file" (null for standard input), "edition" (null
// for none) and "layout".
std::string jsonFileMembers(const document::KeyDocument& document,
                            const document::OpenedFile& opened);

} // namespace tovek::cli
