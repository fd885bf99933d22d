#pragma once

#include <ostream>
#include <string_view>

namespace tovek::cli {

// The command line's manual page, in roff, made from the same declarations as its help:
// SYNOPSIS, DESCRIPTION, COMMANDS, OPTIONS, EXIT STATUS, FILES, EXAMPLES and SEE ALSO.
void writeManualPage(std::ostream& out, std::string_view version, std::string_view date);

} // namespace tovek::cli
