#pragma once

#include <string>
#include <string_view>

namespace tovek::cli {

// `text` as a JSON string literal, quotes included, in UTF-8. A description's line
// breaks are single carriage returns and come out as \r; every other control character
// as \u00XX. A lone surrogate, which JSON cannot carry, becomes U+FFFD.
std::string JsonQuoted(std::u16string_view text);

} // namespace tovek::cli
