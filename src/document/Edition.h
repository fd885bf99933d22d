#pragma once

#include "document/KeyFileLayout.h"

#include <array>
#include <optional>
#include <string>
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

// The names of the editions, in the order of the edition list (the index is the Edition).
inline constexpr std::array<std::u16string_view, EditionCount> EditionNames = {
    u"Tovek 2005", u"Tovek 06", u"Tovek 07", u"Tovek 08", u"Tovek 09"};

// The edition's name in UTF-8, "none" for NoEdition or any other value out of range.
std::string editionName(Edition edition);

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
std::optional<Edition> recognizeEdition(std::u16string_view path,
                                        PathStyle style = PathStyle::Native);

} // namespace tovek::document
