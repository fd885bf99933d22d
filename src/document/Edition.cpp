#include "document/Edition.h"

#include "document/Utf.h"

#include <utility>

namespace tovek::document {
namespace {

bool isSeparator(char16_t c, PathStyle style)
{
    return c == u'\\' || c == u':' || (style == PathStyle::Posix && c == u'/');
}

// Only a..z fold to A..Z; every other character must match exactly.
bool equalsAsciiNoCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    const auto upper = [](char16_t c) {
        return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
    };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i]))
            return false;
    }
    return true;
}

std::size_t lastSeparator(std::u16string_view text, PathStyle style)
{
    for (std::size_t i = text.size(); i-- > 0;) {
        if (isSeparator(text[i], style))
            return i;
    }
    return std::u16string_view::npos;
}

// Folder names in the order they are tried, with the edition each selects.
// clang-format off
constexpr std::pair<std::u16string_view, Edition> FolderNames[] = {
    {u"Tovek09", Edition09},
    {u"Tovek08", Edition08},
    {u"Tovek07", Edition07},
    {u"Tovek06", Edition06},
    {u"Tovek 2005", Edition2005},
};
// clang-format on

} // namespace

std::string editionName(Edition edition)
{
    if (edition < 0 || edition >= EditionCount)
        return "none";
    return toUtf8(EditionNames[static_cast<std::size_t>(edition)]);
}

std::optional<Edition> recognizeEdition(std::u16string_view path, PathStyle style)
{
    const std::size_t folderEnd = lastSeparator(path, style);
    if (folderEnd == std::u16string_view::npos)
        return std::nullopt; // no folder part at all
    const std::u16string_view folder = path.substr(0, folderEnd);
    const std::size_t nameStart = lastSeparator(folder, style);
    const std::u16string_view name =
        nameStart == std::u16string_view::npos ? folder : folder.substr(nameStart + 1);
    for (const auto& [folderName, edition] : FolderNames) {
        if (equalsAsciiNoCase(name, folderName))
            return edition;
    }
    return std::nullopt;
}

} // namespace tovek::document
