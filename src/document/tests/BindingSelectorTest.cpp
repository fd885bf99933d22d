/*
 * Checks how BindingSelector turns a typed text, either a row number or an action name, into one
 * row of a key document, and how it words a refusal. Each test opens a KeyDocument, from memory or
 * from a file on disk, hands it with an edition to a selector, and runs a table of texts through
 * expectSelections. The selector counts rows from 0 and refuses by throwing InputError, while the
 * tables and the messages count rows from 1. The edition decides which names the action indices
 * have, so a test gives the same one to the document and to the selector.
 */
#include "document/BindingSelector.h"

#include "document/Edition.h"
#include "document/InputError.h"
#include "document/KeyDocument.h"
#include "support/KeyFileImages.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tovek::document {
namespace {

using test::file0508;
using test::Records;
using test::ScratchFolder;
using test::shown;

constexpr std::uint32_t Header = 0x45415202;

// A document read from memory, as from standard input, with bindings for these action
// indices in this order (keys and extra words do not matter here).
KeyDocument documentOf(const std::vector<std::uint32_t>& actions, std::optional<Edition> edition)
{
    Records records;
    // Records keep the order of `actions`, so the action at position i is expected in row i + 1 of
    // the tables.
    for (const std::uint32_t action : actions)
        records.push_back({57, 0, action});
    KeyDocument file;
    // Opened from bytes, the document has no path, which is why the messages expected in these
    // tests say "standard input".
    file.open(file0508(Header, records), edition);
    return file;
}

// Rows under Tovek 2005's names: 1 "Pass/Switch", 2 "Speed Burst", 3-5 "F1"-"F3", 6 "Up",
// 7 "Pass/Switch" again, 8 "Unknown action 100", 9 "M. Deke Up", 10 "Shoot/Dive",
// 11 "Unknown action 1000", 12 "Pause".
const std::vector<std::uint32_t> Actions2005Rows = {0, 7, 16, 17, 18, 25, 0, 100, 29, 1, 1000, 5};

struct SelectCase
{
    std::string text;
    // Rows are written as 1u in the tables because the variant refuses a plain int, whose
    // conversion to std::size_t would narrow. An error may be just a part of the message.
    std::variant<std::size_t, std::string> expected; // the row counting from 1, or an error
};

std::string describe(const std::variant<std::size_t, std::string>& outcome)
{
    return outcome.index() == 0 ? "row " + std::to_string(std::get<0>(outcome))
                                : "error: " + std::get<1>(outcome);
}

// Runs every case through one selector. It has to return void, as the ASSERT macros leave it with
// a plain return: an outcome of the wrong kind ends the table there, while a wrong row or wording
// lets the next cases run.
void expectSelections(const BindingSelector& selector, const std::vector<SelectCase>& cases)
{
    for (const SelectCase& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\" -> " + describe(c.expected));
        try {
            const std::size_t row = selector.row(c.text) + 1;
            // Must come before the std::get below, which would throw std::bad_variant_access if
            // the case expected an error.
            ASSERT_EQ(c.expected.index(), 0u) << "selected row " << row;
            EXPECT_EQ(row, std::get<std::size_t>(c.expected));
        } catch (const InputError& error) {
            const std::string message = error.what();
            ASSERT_EQ(c.expected.index(), 1u) << message;
            // A substring is enough, so a case can quote only the part of a long message that
            // matters to it.
            EXPECT_NE(message.find(std::get<1>(c.expected)), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

// The number works with or without #, and leading zeros do not count: "#007" is row 7. The number
// of 23 digits is too large for 64 bits and must be reported as a missing row, not wrap round to
// one that exists.
TEST(BindingSelectorTest, RowNumbers)
{
    const KeyDocument file = documentOf(Actions2005Rows, Edition::Tovek2005);
    expectSelections(BindingSelector(file, Edition::Tovek2005),
                     {
                         {"#1", 1u},
                         {"#12", 12u},
                         {"1", 1u},
                         {"12", 12u},
                         {"#007", 7u},
                         {"#13", "there is no row #13: the rows are 1 to 12 in standard input"},
                         {"13", "there is no row 13: the rows are 1 to 12 in standard input"},
                         {"#0", "there is no row #0"},
                         {"#99999999999999999999999", "there is no row #99999999999999999999999"},
                         {"#", "\"#\" is not a row: # takes a row number"},
                         {"#x", "\"#x\" is not a row"},
                         {"#-1", "\"#-1\" is not a row"},
                         {"# 1", "\"# 1\" is not a row"},
                         {"", "an empty name selects no binding"},
                     });
}

TEST(BindingSelectorTest, RowsOfSmallFilesAreWorded)
{
    const std::vector<std::pair<std::vector<std::uint32_t>, std::string>> cases = {
        {{}, "there is no row #1: standard input holds no bindings"},
        {{0}, "there is no row #2: standard input holds 1 binding, row 1"},
        {{0, 1}, "there is no row #3: the rows are 1 to 2 in standard input"},
    };
    // Asks for the row just past the end: with two actions the text is "#3".
    for (const auto& [actions, message] : cases) {
        const KeyDocument file = documentOf(actions, Edition::Tovek2005);
        expectSelections(BindingSelector(file, Edition::Tovek2005),
                         {{std::string("#").append(std::to_string(actions.size() + 1)), message}});
    }
}

// Case is ignored, and a text may be just the start of a name. Ambiguity is counted in actions,
// not rows: "pa" fits two actions although they fill rows 1, 7 and 12. "Pass" fits a single
// action, but its two rows still need a row number to choose between them. When no bound action
// fits, the error depends on whether the edition has such a name at all.
TEST(BindingSelectorTest, ActionNames)
{
    const KeyDocument file = documentOf(Actions2005Rows, Edition::Tovek2005);
    expectSelections(
        BindingSelector(file, Edition::Tovek2005),
        {
            {"Speed Burst", 2u},
            {"speed burst", 2u},
            {"SPEED BURST", 2u},
            {"Speed", 2u},
            {"sp", 2u},
            {"f2", 4u},
            {"Up", 6u},
            {"m. deke up", 9u},
            {"Shoot/Dive", 10u},
            // An exact name wins over the longer names it starts.
            {"Unknown action 100", 8u},
            {"unknown action 1000", 11u},
            {"F", "\"F\" fits 3 actions: \"F1\" (row 3), \"F2\" (row 4), \"F3\" (row 5); give "
                  "more of the name or #ROW"},
            {"pa", "\"pa\" fits 2 actions: \"Pass/Switch\" (rows 1, 7), \"Pause\" (row 12)"},
            {"unknown action 10", "fits 2 actions: \"Unknown action 100\" (row 8), \"Unknown "
                                  "action 1000\" (row 11)"},
            // One action in two rows is told apart only by the row.
            {"pass/switch", "\"pass/switch\" names \"Pass/Switch\", bound in 2 rows of "
                            "standard input: give #1 or #7"},
            {"Pass", "\"Pass\" names \"Pass/Switch\", bound in 2 rows"},
            // Blanks are part of the name: the caller trims what it must.
            {" Speed Burst", "no action of Tovek 2005 is called \" Speed Burst\""},
            {"Speed  Burst", "no action of Tovek 2005 is called \"Speed  Burst\""},
            {"Speed Burst+", "no action of Tovek 2005 is called \"Speed Burst+\""},
            {"Warp", "no action of Tovek 2005 is called \"Warp\""},
            // Actions the edition has that the file binds to no key.
            {"left", "standard input holds no binding for \"Left\""},
            {"QuickPlay Def+", "standard input holds no binding for \"QuickPlay Def+\""},
            {"quickplay", "standard input holds no binding for an action whose name starts "
                          "with \"quickplay\""},
            {"Unknown action 5", "no action of Tovek 2005 is called \"Unknown action 5\""},
        });
}

TEST(BindingSelectorTest, NamesFollowTheEditionReadAs)
{
    // Index 1 is "Shoot/Dive" in Tovek 2005, "Shoot" in Tovek 06; without an edition the
    // file reads with Tovek 09's names.
    const std::vector<std::uint32_t> actions = {1, 7};
    const KeyDocument file2005 = documentOf(actions, Edition::Tovek2005);
    expectSelections(BindingSelector(file2005, Edition::Tovek2005),
                     {{"Shoot/Dive", 1u}, {"Shoot/Hook", "no action of Tovek 2005 is called"}});

    const KeyDocument file06 = documentOf(actions, Edition::Tovek06);
    // "Shoot/Dive" begins with the bound name "Shoot" yet is refused: the text may be shorter than
    // the name, never longer.
    expectSelections(BindingSelector(file06, Edition::Tovek06),
                     {{"Shoot", 1u}, {"Shoot/Dive", "no action of Tovek 06 is called"}});

    const KeyDocument noEdition = documentOf(actions, std::nullopt);
    // With no edition given, the error names none either.
    expectSelections(
        BindingSelector(noEdition, std::nullopt),
        {{"Shoot/Hook-Tie Up", 1u}, {"Shoot/Dive", "no action is called \"Shoot/Dive\""}});
}

TEST(BindingSelectorTest, LongCandidateListsAreCut)
{
    // Twelve unknown actions, 101 to 112: the list names ten and counts the rest.
    std::vector<std::uint32_t> actions;
    // Row r holds action 100 + r, so the tenth and last name listed is action 110 in row 10,
    // leaving 111 and 112 as the "2 more".
    for (std::uint32_t i = 101; i <= 112; ++i)
        actions.push_back(i);
    const KeyDocument file = documentOf(actions, Edition::Tovek2005);
    // The same text appears twice because each case checks one fragment: first the start of the
    // list, then its cut end.
    expectSelections(BindingSelector(file, Edition::Tovek2005),
                     {{"unknown", "\"unknown\" fits 12 actions: \"Unknown action 101\" (row 1), "},
                      {"unknown", "\"Unknown action 110\" (row 10) and 2 more; give more"}});
}

TEST(BindingSelectorTest, MessagesNameTheFileRead)
{
    const ScratchFolder scratch;
    const std::filesystem::path fileName = scratch / "Tovek 2005" / "user.log";
    // Both records bind action 0, so "pass" fits one action in two rows and the refusal has to
    // name the file.
    test::writeBytes(fileName, file0508(Header, {{57, 0, 0}, {28, 0, 0}}));
    KeyDocument file;
    // The callback returns what it is handed, so the edition asserted next is the one that open
    // recognised by itself.
    const OpenedFile opened = file.open(fileName, [](auto recognised) { return recognised; });
    ASSERT_EQ(opened.edition, Edition::Tovek2005);
    const std::string shownName = std::string("\"").append(shown(fileName)).append("\"");
    expectSelections(BindingSelector(file, opened.edition),
                     {{"#3", "the rows are 1 to 2 in " + shownName},
                      {"pass", "bound in 2 rows of " + shownName + ": give #1 or #2"}});
}

} // namespace
} // namespace tovek::document
