#include "cli/Paths.h"

#include "cli/Utf.h"

namespace tovek::cli {

std::filesystem::path PathFromArgument(std::string_view argument)
{
#ifdef _WIN32
    return std::filesystem::path(std::u8string(argument.begin(), argument.end()));
#else
    return std::filesystem::path(std::string(argument));
#endif
}

std::filesystem::path FullPath(const std::filesystem::path& fileName)
{
    std::filesystem::path full;
    for (const std::filesystem::path& part : std::filesystem::absolute(fileName)) {
        if (part != "." && !part.empty())
            full /= part;
    }
    return full.make_preferred();
}

std::u16string PathText(const std::filesystem::path& fileName)
{
#ifdef _WIN32
    const std::wstring& text = fileName.native();
    return std::u16string(text.begin(), text.end());
#else
    return FromUtf8(fileName.native());
#endif
}

} // namespace tovek::cli
