#pragma once

#include "document/KeyDocument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovek::document {

// How messages write what a player gave and the files they are about, in both programs.

// `text` with its control characters written as escapes (\n, \r, \t, \xHH), for a line
// of text that a file name could otherwise break.
std::string printableText(std::string_view text);

// `text` in double quotes, its control characters escaped (printableText), as messages
// name a file or a name the player gave.
std::string quotedText(std::string_view text);

// The document's file as messages name it: its path in quotes, or "standard input".
std::string shownFileName(const KeyDocument& document);

// A plain decimal number: digits only, no sign, no blanks. Nothing when `text` is not
// one or its value is above `maximum`.
std::optional<std::uint64_t> parseDecimal(std::string_view text, std::uint64_t maximum);

} // namespace tovek::document
