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

std::filesystem::path fullPath(const std::filesystem::path& fileName)
{
    std::filesystem::path full;
    for (const std::filesystem::path& part : std::filesystem::absolute(fileName)) {
        if (part != "." && !part.empty())
            full /= part;
    }
    return full.make_preferred();
}

} // namespace tovek::cli
