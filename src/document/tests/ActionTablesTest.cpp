/*
 * Pins the action names and descriptions of each edition, and what is shown for an index that has
 * no row. The tests fetch a table through actionTableFor, or from the edition list itself, and
 * compare it with literals written out here, so a changed text or row count in a table has to be
 * changed here too. Loops over cases set a trace first, so that a failure names the edition and,
 * where it matters, the row.
 */
#include "document/ActionTables.h"

#include "document/Edition.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

namespace tovek::document {
namespace {

std::string trace(std::optional<Edition> edition)
{
    return "edition " + editionName(edition);
}

TEST(ActionTables, EachEditionHasItsOwnRowCount)
{
    const struct
    {
        Edition edition;
        std::size_t rows;
    } cases[] = {{Edition::Tovek2005, 31},
                 {Edition::Tovek06, 31},
                 {Edition::Tovek07, 31},
                 {Edition::Tovek08, 27},
                 {Edition::Tovek09, 28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(trace(c.edition));
        const ActionTable& table = actionTableFor(c.edition);
        // Names and descriptions are counted separately because both are indexed by the same row
        // number; a list one entry short would shift or lose texts.
        EXPECT_EQ(table.names.size(), c.rows);
        EXPECT_EQ(table.descriptions.size(), c.rows);
    }
}

// Each edition has its own tables; without one, Tovek 09's name the actions.
TEST(ActionTables, WithoutAnEditionTheTablesOf09AreUsed)
{
    const struct
    {
        Edition edition;
        std::u16string_view firstName;
    } cases[] = {{Edition::Tovek2005, u"Pass/Switch"},
                 {Edition::Tovek06, u"Pass/Switch"},
                 {Edition::Tovek07, u"Spin Deke/Switch"},
                 {Edition::Tovek08, u"Passing/Switch Player"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(trace(c.edition));
        // Addresses are compared, not contents: each edition must have a table object of its own,
        // even where two tables begin with the same name.
        EXPECT_NE(&actionTableFor(c.edition), &actionTableFor(Edition::Tovek09));
        EXPECT_EQ(actionTableFor(c.edition).names[0], c.firstName);
    }
    EXPECT_EQ(&actionTableFor(std::nullopt), &actionTableFor(Edition::Tovek09));
    const ActionTable& table = actionTableFor(std::nullopt);
    EXPECT_EQ(table.rowCount(), 28u);
    // With 28 rows the last index is 27, so this reads the final row of the table used when no
    // edition is known.
    EXPECT_EQ(actionNameText(table, 27), u"F7");
}

struct SpotCase
{
    Edition edition;
    std::uint32_t row;
    std::u16string_view name;
    std::u16string_view description;
};

// Samples rows from the start, middle and end of the tables, where a missing or extra entry would
// move the later names. An empty description is expected text as well: it must come back empty,
// not replaced by the name.
TEST(ActionTables, HoldTheGamesTexts)
{
    // clang-format off
    const SpotCase cases[] = {
        {Edition::Tovek2005, 2, u"Wrist Shot/Hook",
         u"With Puck - Wrist Shot\rWithout Puck - Poke/Hook/ Tie-Up\r"
         u"With Puck + Modifier - Cancel Shot\rWithout Puck + Modifier - Hook/Tie-Up\r"
         u"Fighting - Low Block\rFaceoffs - Hook/Tie-Up"},
        {Edition::Tovek2005, 10, u"Does Not Exist", u"Unused"},
        {Edition::Tovek2005, 30, u"M. Deke Down", u"Manual Deke Down\rBruise Control Down"},
        {Edition::Tovek06, 1, u"Shoot",
         u"With Puck - Shoot\rWithout Puck + Modifier - Slash\rFighting - High Punch\r"
         u"Faceoffs - Shoot"},
        {Edition::Tovek06, 7, u"Speed Burst",
         u"With Puck - Speed Burst\rWithout Puck - Speed Burst\r"
         u"With Puck + Modifier - Cancel Shot"},
        {Edition::Tovek06, 27, u"M. Deke Left", u"Skill Stick Left"},
        {Edition::Tovek07, 4, u"Pull Goalie", u""},
        {Edition::Tovek07, 11, u"Unknown", u""},
        {Edition::Tovek07, 30, u"M. Deke Down", u""},
        {Edition::Tovek08, 10, u"Unknown", u""},
        {Edition::Tovek08, 11, u"Cancel Shot", u""},
        {Edition::Tovek08, 26, u"Down", u""},
        {Edition::Tovek09, 1, u"Shoot/Hook-Tie Up", u""},
        {Edition::Tovek09, 9, u"Open Ice Support/Block Pass", u""},
        {Edition::Tovek09, 27, u"F7", u""},
    };
    // clang-format on
    for (const SpotCase& c : cases) {
        SCOPED_TRACE(trace(c.edition) + ", row " + std::to_string(c.row));
        const ActionTable& table = actionTableFor(c.edition);
        EXPECT_EQ(actionNameText(table, c.row), c.name);
        EXPECT_EQ(actionDescriptionText(table, c.row), c.description);
    }
}

TEST(ActionTables, OnlyEditions2005And06DescribeTheirActions)
{
    for (const Edition edition : {Edition::Tovek2005, Edition::Tovek06}) {
        SCOPED_TRACE(trace(edition));
        for (const std::u16string_view description : actionTableFor(edition).descriptions)
            EXPECT_FALSE(description.empty());
    }
    // The elements are wrapped in std::optional so that the list has one type; the last one holds
    // no edition and so gets the 09 table.
    for (const std::optional<Edition> edition :
         {std::optional(Edition::Tovek07), std::optional(Edition::Tovek08),
          std::optional(Edition::Tovek09), std::optional<Edition>()}) {
        SCOPED_TRACE(trace(edition));
        for (const std::u16string_view description : actionTableFor(edition).descriptions)
            EXPECT_EQ(description, u"");
    }
}

// The details pane shows descriptions as they are: a line break is one CR, and a
// stray CR at either end would show as an empty line.
TEST(ActionTables, LinesAreJoinedBySingleCarriageReturns)
{
    // Walks the edition list instead of naming editions, so an edition added there is checked
    // without a change here.
    for (const EditionInfo& edition : Editions) {
        const ActionTable& table = edition.actions;
        for (std::size_t row = 0; row < table.rowCount(); ++row) {
            SCOPED_TRACE(trace(edition.edition) + ", row " + std::to_string(row));
            const std::u16string_view name = table.names[row];
            const std::u16string_view description = table.descriptions[row];
            EXPECT_FALSE(name.empty());
            // A name must hold neither CR nor LF; only descriptions may run over several lines.
            EXPECT_EQ(name.find_first_of(u"\r\n"), std::u16string_view::npos);
            EXPECT_EQ(description.find(u'\n'), std::u16string_view::npos);
            EXPECT_EQ(description.find(u"\r\r"), std::u16string_view::npos);
            // front() and back() are undefined on an empty view, and the tables of 07, 08 and 09
            // have only empty descriptions.
            if (!description.empty()) {
                EXPECT_NE(description.front(), u'\r');
                EXPECT_NE(description.back(), u'\r');
            }
        }
    }
}

struct RowEdgeCase
{
    std::optional<Edition> edition;
    std::uint32_t index;
    std::u16string_view name;
};

// Indices past a table's end occur in real files and after switching editions; they
// are shown, not rejected.
TEST(ActionTables, IndicesWithoutARowShowAsUnknownActions)
{
    // Most cases come in pairs around a table's end: 07 has 31 rows, so index 30 is its last and
    // 31 the first without a row. Index 30 without an edition is unknown because the 28-row table
    // applies. The largest 32-bit value must print unsigned, as 4294967295.
    const RowEdgeCase cases[] = {
        {Edition::Tovek07, 30, u"M. Deke Down"},
        {Edition::Tovek07, 31, u"Unknown action 31"},
        {Edition::Tovek08, 26, u"Down"},
        {Edition::Tovek08, 27, u"Unknown action 27"},
        {Edition::Tovek09, 27, u"F7"},
        {Edition::Tovek09, 28, u"Unknown action 28"},
        {std::nullopt, 30, u"Unknown action 30"},
        {Edition::Tovek2005, 0xFFFFFFFF, u"Unknown action 4294967295"},
    };
    for (const RowEdgeCase& c : cases) {
        SCOPED_TRACE(trace(c.edition) + ", index " + std::to_string(c.index));
        const ActionTable& table = actionTableFor(c.edition);
        // The expected name also tells whether the row exists. The prefix has to include "action",
        // since plain "Unknown" is the name of real rows, such as row 11 of 07.
        const bool known = !c.name.starts_with(u"Unknown action");
        EXPECT_EQ(table.hasRow(c.index), known);
        EXPECT_EQ(actionNameText(table, c.index), c.name);
        if (!known) {
            // An index without a row gives the same text for its description as for its name,
            // unlike a real row without a description, which gives an empty one.
            EXPECT_EQ(actionDescriptionText(table, c.index), c.name);
        }
    }
}

} // namespace
} // namespace tovek::document
