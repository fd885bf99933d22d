#pragma once

#include "document/KeyDocument.h"

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace tovek::document {

inline constexpr std::size_t AllRows = std::numeric_limits<std::size_t>::max();

// What a player should know about a key file that Open read into `document`, one
// sentence each: a size that does not fit the layout (too short, or bytes after the last
// whole record that the next save drops), trailer words other than the layout's, a
// Rookie Mode word other than 0 and 1, action indices the edition's tables have no row
// for, and key codes bound to more than one row. Empty when there is nothing to say.
// Rows count from 1, as the command line's `show` prints them. At most `listedRows` rows
// are named in the unknown actions and in each shared key, the rest counted: a short
// report of a file of tens of thousands of rows, in the time it takes to look at each
// row once.
std::vector<std::string> checkKeyFile(const KeyDocument& document, const OpenedFile& opened,
                                      std::size_t listedRows = AllRows);

} // namespace tovek::document
