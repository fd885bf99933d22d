/*
 * Turns an argument's bytes into a path, marking them as UTF-8 through char8_t on Windows.
 */
#include "cli/Paths.h"

namespace tovek::cli {

std::filesystem::path pathFromArgument(std::string_view argument)
{
#ifdef _WIN32
    return std::filesystem::path(std::u8string(argument.begin(), argument.end()));
#else
    return std::filesystem::path(std::string(argument));
#endif
}

} // namespace tovek::cli
