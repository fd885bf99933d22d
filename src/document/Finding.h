#pragma once

#include "document/Edition.h"
#include "document/KeyFileLayout.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tovek::document {

enum class FindingKind
{
    TooShort,       // shorter than the layout's fixed words: no bindings at all
    ExtraBytes,     // bytes after the last whole record, which the next save drops
    TrailerWord,    // a trailer word other than the layout's
    RookieModeWord, // a Rookie Mode word other than 0 and 1 (09 layout)
    UnknownAction,  // an action index the edition's tables have no row for
    SharedKey,      // a key code bound to more than one row
};

// One thing the key file check found, as facts a program can act on; findingText()
// phrases it. Members that do not concern a kind keep their empty values.
struct Finding
{
    FindingKind kind = FindingKind::TooShort;
    FileLayout layout = NoEditionLayout; // the layout the file was read in
    // The edition it was read as, whose tables name the actions; none for the tables
    // used without one.
    std::optional<Edition> edition;
    std::size_t fileSize = 0;
    // TooShort and ExtraBytes: the other layout, when the size fits that one. A file
    // written in the other layout is the likeliest cause of an odd size.
    std::optional<FileLayout> fittingLayout;

    // The rows it concerns, counting from 1 and ascending: all of them unless the check
    // was asked to keep fewer, while rowCount counts them all. An UnknownAction finding
    // without rows stands for the rows past those kept.
    std::vector<std::size_t> rows;
    std::size_t rowCount = 0;
    // SharedKey: the action index of each of `rows`, which the text names them by.
    std::vector<std::uint32_t> rowActions;

    std::optional<std::uint32_t> keyCode;     // SharedKey
    std::optional<std::uint32_t> actionIndex; // UnknownAction of one row
    // TrailerWord and RookieModeWord: the word read, where it is, and what the next save
    // writes there instead.
    std::optional<std::uint32_t> word;
    std::size_t wordOffset = 0;
    std::uint32_t savedWord = 0;

    friend bool operator==(const Finding&, const Finding&) = default;
};

} // namespace tovek::document
