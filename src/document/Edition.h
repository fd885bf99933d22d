#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tovek::document {

// The index of the selected entry of the edition list: 0..4, or NoEdition.
using Edition = int;

inline constexpr Edition NoEdition = -1;
inline constexpr Edition Edition2005 = 0;
inline constexpr Edition Edition06 = 1;
inline constexpr Edition Edition07 = 2;
inline constexpr Edition Edition08 = 3;
inline constexpr Edition Edition09 = 4;
inline constexpr int EditionCount = 5;

// Entry texts of the edition list, in list order (the index is the Edition).
inline constexpr std::array<std::u16string_view, EditionCount> EditionEntryTexts = {
    u"Tovek 2005", u"Tovek 06", u"Tovek 07", u"Tovek 08", u"Tovek 09"};

enum class FileLayout
{
    Layout2005to08, // header, records, trailer 0
    Layout09,       // header, Rookie Mode word, records, trailer 1 0
};

// Editions 4 and up use the 09 layout; everything below, "none" included, the older one.
constexpr FileLayout layoutFor(Edition edition)
{
    return edition >= Edition09 ? FileLayout::Layout09 : FileLayout::Layout2005to08;
}

// How a path names its folders. Windows separates with "\" and ":" only; elsewhere
// "/" separates as well, so a Linux path to a Tovek09 folder is recognised too.
enum class PathStyle
{
    Windows,
    Posix,
#ifdef _WIN32
    Native = Windows,
#else
    Native = Posix,
#endif
};

// The edition named by the folder that directly holds the file at `path`, or nothing
// when that folder names no edition (the selection then stays as it was).
std::optional<Edition> RecognizeEdition(std::u16string_view path,
                                        PathStyle style = PathStyle::Native);

} // namespace tovek::document
