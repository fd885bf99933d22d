#pragma once

#include "document/ActionTables.h"
#include "document/KeyFileLayout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tovek::document {

// The editions of the game, in the order of Editions below. Where an edition may be
// missing (nothing selected in the edition list, a folder that names none) it is a
// std::optional<Edition>.
enum class Edition
{
    Tovek2005,
    Tovek06,
    Tovek07,
    Tovek08,
    Tovek09,
#ifdef TOVEK_TEST_SIXTH_EDITION
    Tovek10,
#endif
};

// Everything the program knows of one edition.
struct EditionInfo
{
    Edition edition;
    std::u16string_view name; // its entry in the edition list, and its name in texts
    // The name of the folder that selects it when a file in it is opened; a..z match
    // A..Z, nothing else is folded.
    std::u16string_view folder;
    std::string_view number;    // how the command line names it
    FileLayout layout;          // the layout its key files have
    const ActionTable& actions; // its action names and descriptions
};

// The editions, in the order of the edition list. A new edition is its enumerator, its
// row here and its action table; everything else follows from the row. The editions of
// one layout are neighbours.
// clang-format off
inline constexpr std::array Editions = {
    EditionInfo{Edition::Tovek2005, u"Tovek 2005", u"Tovek 2005", "2005", FileLayout::Layout2005to08, Actions2005},
    EditionInfo{Edition::Tovek06,   u"Tovek 06",   u"Tovek06",    "06",   FileLayout::Layout2005to08, Actions06},
    EditionInfo{Edition::Tovek07,   u"Tovek 07",   u"Tovek07",    "07",   FileLayout::Layout2005to08, Actions07},
    EditionInfo{Edition::Tovek08,   u"Tovek 08",   u"Tovek08",    "08",   FileLayout::Layout2005to08, Actions08},
    EditionInfo{Edition::Tovek09,   u"Tovek 09",   u"Tovek09",    "09",   FileLayout::Layout09,       Actions09},
#ifdef TOVEK_TEST_SIXTH_EDITION
    EditionInfo{Edition::Tovek10,   u"Tovek 10",   u"Tovek10",    "10",   FileLayout::Layout09,       Actions10},
#endif
};
// clang-format on

// Without an edition a file is read and written in the 2005-08 layout, while Tovek 09's
// tables name its actions.
inline constexpr FileLayout NoEditionLayout = FileLayout::Layout2005to08;
inline constexpr Edition NoEditionActions = Edition::Tovek09;

constexpr const EditionInfo& editionInfo(Edition edition)
{
    return Editions[static_cast<std::size_t>(edition)];
}

// The edition's name in UTF-8, "none" without one.
std::string editionName(std::optional<Edition> edition);

constexpr FileLayout layoutFor(std::optional<Edition> edition)
{
    return edition ? editionInfo(*edition).layout : NoEditionLayout;
}

inline const ActionTable& actionTableFor(std::optional<Edition> edition)
{
    return editionInfo(edition.value_or(NoEditionActions)).actions;
}

// The rows of the editions whose files have `layout`.
constexpr std::span<const EditionInfo> editionsUsing(FileLayout layout)
{
    const auto uses = [layout](const EditionInfo& row) {
        return row.layout == layout;
    };
    const auto first = std::find_if(Editions.begin(), Editions.end(), uses);
    const auto last = std::find_if_not(first, Editions.end(), uses);
    return {first, last};
}

// The command line's numbers of `editions`, "2005, 06, 07 or 08": `lastJoint` comes
// before the last one.
std::string editionNumbers(std::span<const EditionInfo> editions = Editions,
                           std::string_view lastJoint = " or ");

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
