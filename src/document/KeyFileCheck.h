#pragma once

#include "document/KeyDocument.h"

#include <string>
#include <vector>

namespace tovek::document {

// What a player should know about a key file that Open read into `document`, one
// sentence each: a size that does not fit the layout (too short, or bytes after the last
// whole record that the next save drops), trailer words other than the layout's, a
// Rookie Mode word other than 0 and 1, action indices the edition's tables have no row
// for, and key codes bound to more than one row. Empty when there is nothing to say.
// Rows count from 1, as the command line's `show` prints them.
std::vector<std::string> checkKeyFile(const KeyDocument& document, const OpenedFile& opened);

} // namespace tovek::document
