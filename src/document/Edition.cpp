#include "document/Edition.h"

#include "document/Utf.h"

#include <algorithm>

namespace tovek::document {
namespace {

bool isSeparator(char16_t c, PathStyle style)
{
    return c == u'\\' || c == u':' || (style == PathStyle::Posix && c == u'/');
}

// Only a..z fold to A..Z; every other character must match exactly.
constexpr bool equalsAsciiNoCase(std::u16string_view a, std::u16string_view b)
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

// The editions' own order is the list's, by which the table is indexed.
constexpr bool rowsFollowTheEditions()
{
    for (std::size_t i = 0; i < Editions.size(); ++i) {
        if (Editions[i].edition != static_cast<Edition>(i))
            return false;
    }
    return true;
}
static_assert(rowsFollowTheEditions());

// A layout's editions are neighbours, so that texts can name them as a range.
constexpr bool layoutsAreRuns()
{
    for (const EditionInfo& row : Editions) {
        const auto sameLayout = [&row](const EditionInfo& other) {
            return other.layout == row.layout;
        };
        if (static_cast<std::size_t>(std::count_if(Editions.begin(), Editions.end(), sameLayout)) !=
            editionsUsing(row.layout).size())
            return false;
    }
    return true;
}
static_assert(layoutsAreRuns());

// No folder selects two editions, so the order in which they are tried does not matter.
constexpr bool foldersAreDistinct()
{
    for (const EditionInfo& row : Editions) {
        for (const EditionInfo& other : Editions) {
            if (&row != &other && equalsAsciiNoCase(row.folder, other.folder))
                return false;
        }
    }
    return true;
}
static_assert(foldersAreDistinct());

} // namespace

std::string editionName(std::optional<Edition> edition)
{
    return edition ? toUtf8(editionInfo(*edition).name) : "none";
}

std::string editionNumbers(std::span<const EditionInfo> editions, std::string_view lastJoint)
{
    std::string text;
    for (std::size_t i = 0; i < editions.size(); ++i) {
        if (i > 0)
            text += i + 1 == editions.size() ? lastJoint : ", ";
        text += editions[i].number;
    }
    return text;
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
    for (const EditionInfo& row : Editions) {
        if (equalsAsciiNoCase(name, row.folder))
            return row.edition;
    }
    return std::nullopt;
}

} // namespace tovek::document
