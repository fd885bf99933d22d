#pragma once

#include <string>
#include <string_view>

namespace tovek::document {

// The core keeps its texts in UTF-16 while a terminal, a pipe and JSON want UTF-8.
// Both directions are lenient: a malformed sequence becomes U+FFFD instead of failing,
// because a key name or a file name must never stop a listing.

std::string toUtf8(std::u16string_view text);

// File names on Linux are bytes, not necessarily UTF-8; each byte that does not start a
// well-formed sequence turns into one U+FFFD.
std::u16string fromUtf8(std::string_view text);

// Code points, not bytes.
std::size_t codePointCount(std::string_view utf8);

// Terminal columns: a wide (CJK, fullwidth, emoji) character takes two, a combining mark,
// a zero-width or a control character none, any other one, and so does each byte that
// does not start a well-formed sequence. What a column of a text table is padded by.
std::size_t displayWidth(std::string_view utf8);

} // namespace tovek::document
