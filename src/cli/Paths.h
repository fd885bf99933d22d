#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tovek::cli {

// A FILE or OUT argument, which arrives as UTF-8 (main converts the Windows command
// line). Elsewhere the bytes are kept as they are: a Linux file name need not be UTF-8.
std::filesystem::path pathFromArgument(std::string_view argument);

} // namespace tovek::cli
