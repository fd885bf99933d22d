#pragma once

#include "document/Edition.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace tovek::cli {

// What a player should know about a key file read as `edition`, one sentence each:
// a size that does not fit the layout (too short, or bytes after the last whole record
// that the next save drops), trailer words other than the layout's, a Rookie Mode word
// other than 0 and 1, action indices the edition's tables have no row for, and key codes
// bound to more than one row. Empty when there is nothing to say. Rows count from 1, as
// `show` prints them. Throws document::KeyFileError where the editor's Open fails (a 09-layout
// file of at most 4 bytes).
std::vector<std::string> KeyFileFindings(std::span<const std::byte> bytes,
                                         document::Edition edition);

} // namespace tovek::cli
