/*
 * Tests the findings reported about a key file, both as structured values and as the sentences
 * shown for them. Each test builds a byte image in memory, opens it in a KeyDocument under an
 * edition, passes the document and the result of opening to checkKeyFile, and compares what
 * findingText makes of the findings. Reading one layout's file under the other is a recurring
 * input, since the same words then land in different fields. Files too short to hold a binding go
 * through fitOf and checkKeyFileFit, which need no opened document.
 */
#include "document/KeyFileCheck.h"

#include "document/KeyFileError.h"
#include "support/KeyFileImages.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tovek::document {
namespace {

using test::Bytes;
using test::counting;
using test::file0508;
using test::file09;
using test::Records;
using test::operator+;

constexpr std::uint32_t Header = 0x00415202;
constexpr FileLayout L0508 = FileLayout::Layout2005to08;
constexpr FileLayout L09 = FileLayout::Layout09;

// What one finding is about; members a kind has no use for stay empty.
struct Expected
{
    FindingKind kind;
    // Row numbers count from 1, in file order.
    std::vector<std::size_t> rows = {};
    std::optional<std::uint32_t> keyCode = {};
    std::optional<std::uint32_t> actionIndex = {};
    std::optional<std::uint32_t> word = {};
    // Set when the file's size matches the layout it was not read in.
    std::optional<FileLayout> fittingLayout = {};
};

struct CheckCase
{
    std::string name;
    Bytes file;
    // Empty means opened without naming an edition; layoutFor turns either case into the layout
    // the findings must carry.
    std::optional<Edition> edition;
    std::vector<Expected> findings;
};

// Findings are listed in the order the check must return them, because the test compares them by
// index. Shared keys come in the order of their first row, and a key bound once, such as 157 or
// 29, gives none.
std::vector<CheckCase> checkCases()
{
    constexpr auto Layout09 = FileLayout::Layout09;
    constexpr auto Layout0508 = FileLayout::Layout2005to08;
    // The 2005-08 layout takes 8 bytes plus 12 per binding, the 09 layout 16 plus 12. The 09 file
    // with two bindings is thus 40 bytes; read as 2005-08 it still yields two records, which with
    // header and trailer take 32, leaving 8 extra. The trailer is then read at byte 28, where the
    // 09 file has the action index of its second binding, hence the word 1. For actions, 26 is the
    // last index accepted here under Tovek08 and 27 the first reported.
    return {
        {"a clean 2005-08 file", file0508(Header, {{31, 0, 0}, {57, 9, 1}}), Edition::Tovek08, {}},
        {"a clean 09 file", file09(Header, 1, {{31, 0, 0}}), Edition::Tovek09, {}},
        {"too short for either layout", counting(6), Edition::Tovek08, {{FindingKind::TooShort}}},
        {"a 2005-08 file without bindings read as 09",
         file0508(Header, {}),
         Edition::Tovek09,
         {{FindingKind::TooShort, {}, {}, {}, {}, Layout0508}}},
        {"a 09 file read without an edition",
         file09(Header, 1, {{31, 0, 0}, {57, 0, 1}}),
         std::nullopt,
         {{FindingKind::ExtraBytes, {}, {}, {}, {}, Layout09},
          {FindingKind::TrailerWord, {}, {}, {}, 1}}},
        {"bytes after the trailer that fit no layout",
         file0508(Header, {{31, 0, 0}}) + counting(3),
         Edition::Tovek2005,
         {{FindingKind::ExtraBytes}}},
        {"odd 09 trailers and Rookie Mode word",
         file09(Header, 2, {{31, 0, 0}}, 7, 8),
         Edition::Tovek09,
         {{FindingKind::RookieModeWord, {}, {}, {}, 2},
          {FindingKind::TrailerWord, {}, {}, {}, 7},
          {FindingKind::TrailerWord, {}, {}, {}, 8}}},
        {"actions the edition does not have",
         file0508(Header, {{1, 0, 26}, {2, 0, 27}, {3, 0, 4294967295u}}),
         Edition::Tovek08,
         {{FindingKind::UnknownAction, {2}, {}, 27},
          {FindingKind::UnknownAction, {3}, {}, 4294967295u}}},
        // A key and its extended twin (29, 157) are two keys; words past a byte are
        // compared whole.
        {"keys bound twice",
         file0508(Header, {{31, 0, 0},
                           {57, 0, 1},
                           {31, 0, 2},
                           {157, 0, 3},
                           {29, 0, 4},
                           {4294967295u, 0, 5},
                           {57, 0, 6},
                           {4294967295u, 0, 7},
                           {57, 0, 8}}),
         Edition::Tovek08,
         {{FindingKind::SharedKey, {1, 3}, 31},
          {FindingKind::SharedKey, {2, 7, 9}, 57},
          {FindingKind::SharedKey, {6, 8}, 4294967295u}}},
    };
}

TEST(KeyFileCheckTest, FindsWhatEachFileHoldsWithItsRowsAndValues)
{
    for (const CheckCase& c : checkCases()) {
        SCOPED_TRACE(c.name);
        KeyDocument document;
        const OpenedFile opened = document.open(c.file, c.edition);
        const std::vector<Finding> findings = checkKeyFile(document, opened);
        // Stops the test on a mismatch, as the loop indexes both lists by the same i.
        ASSERT_EQ(findings.size(), c.findings.size());
        for (std::size_t i = 0; i < findings.size(); ++i) {
            SCOPED_TRACE(findingText(findings[i]));
            const Finding& found = findings[i];
            const Expected& expected = c.findings[i];
            EXPECT_EQ(found.kind, expected.kind);
            EXPECT_EQ(found.rows, expected.rows);
            // Holds because no row limit is passed here; with one, rowCount can exceed the rows
            // kept.
            EXPECT_EQ(found.rowCount, expected.rows.size());
            EXPECT_EQ(found.keyCode, expected.keyCode);
            EXPECT_EQ(found.actionIndex, expected.actionIndex);
            EXPECT_EQ(found.word, expected.word);
            EXPECT_EQ(found.fittingLayout, expected.fittingLayout);
            EXPECT_EQ(found.layout, layoutFor(c.edition));
            EXPECT_EQ(found.fileSize, c.file.size());
        }
    }
}

// The 2005-08 file is one binding too short for 09's fixed words: the Rookie Mode word is
// its first key code, the trailers the words of its second record.
TEST(KeyFileCheckTest, SaysWhereAndWhatEachWordIs)
{
    // Read as 09, the 32 bytes hold one record at bytes 8 to 19, made of the words 0, 0 and 57.
    // The second binding's key code therefore turns up as the action index of row 1, and the last
    // 4 bytes are left over.
    KeyDocument document;
    const OpenedFile opened =
        document.open(file0508(Header, {{31, 0, 0}, {57, 0, 1}}), Edition::Tovek09);
    std::vector<std::string> texts;
    for (const Finding& finding : checkKeyFile(document, opened))
        texts.push_back(findingText(finding));
    EXPECT_EQ(texts,
              (std::vector<std::string>{
                  "the file is 32 bytes, 4 more than the 09 layout takes for 1 binding (28): they "
                  "are ignored and the next save drops them; the size fits the 2005-08 layout",
                  "the Rookie Mode word is 31, neither 0 (off) nor 1 (on): it reads as off and the "
                  "next save writes 0",
                  "the first trailer word at byte 20 is 0, not 1: the next save writes 1",
                  "the second trailer word at byte 24 is 1, not 0: the next save writes 0",
                  "row 1: action index 57 has no action in Tovek 09 (shown as \"Unknown action "
                  "57\")",
              }));
}

// Four rows with action indices Tovek 08 has no row for, and key 30 ("A") on five rows:
// a check asked for two rows of each keeps two and counts the rest.
TEST(KeyFileCheckTest, KeepsAsManyRowsAsAskedAndCountsTheRest)
{
    // Rows 2, 3, 5 and 6 have the unknown actions; rows 1 to 5 share the key.
    const Records records = {
        {30, 0, 0}, {30, 0, 900}, {30, 0, 901}, {30, 0, 1}, {30, 0, 902}, {31, 0, 903},
    };
    KeyDocument document;
    const OpenedFile opened = document.open(file0508(Header, records), Edition::Tovek08);

    const std::vector<Finding> all = checkKeyFile(document, opened);
    // The limit applies separately to the unknown actions and to the rows of a shared key. Two
    // unknown actions stay as findings of their own and the other two merge into one, so four
    // findings remain of five.
    const std::vector<Finding> brief = checkKeyFile(document, opened, 2);
    ASSERT_EQ(all.size(), 5u); // four unknown actions, one shared key
    ASSERT_EQ(brief.size(), 4u);
    EXPECT_EQ(brief[0], all[0]);
    EXPECT_EQ(brief[1], all[1]);
    EXPECT_EQ(brief[2].kind, FindingKind::UnknownAction);
    EXPECT_TRUE(brief[2].rows.empty());
    // The merged finding counts just the rows left out, 4 - 2 = 2, whereas a shared key's rowCount
    // stays the full total.
    EXPECT_EQ(brief[2].rowCount, 2u);
    EXPECT_EQ(findingText(brief[2]), "2 more rows have action indices with no action in Tovek 08");
    // With a limit of 3, rows 2, 3 and 5 are kept and index 3 is the merged finding for row 6,
    // which takes the singular wording.
    EXPECT_EQ(findingText(checkKeyFile(document, opened, 3)[3]),
              "1 more row has an action index with no action in Tovek 08");

    EXPECT_EQ(all[4].rows, (std::vector<std::size_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(brief[3].rows, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(brief[3].rowCount, 5u);
    // Parallel to rows: row 1 has action 0, row 2 action 900.
    EXPECT_EQ(brief[3].rowActions, (std::vector<std::uint32_t>{0, 900}));
    const std::string text = findingText(all[4]);
    EXPECT_EQ(text.substr(0, text.find(':')), "key \"A\" (code 30) is bound to 5 rows");
    EXPECT_EQ(findingText(brief[3]), text.substr(0, text.find(", row 3 ")) + " and 3 more");
}

// Thirty rows with one key: however many rows the check kept (as many as the text
// names, more, or all), the text names as many as asked for and counts the rest the same
// way.
TEST(KeyFileCheckTest, TextOfASharedKeyIsTheSameHoweverManyRowsWereKept)
{
    Records records;
    // Actions cycle through 0, 1 and 2, which Tovek 08 has, so the shared key is the sole finding.
    for (std::uint32_t row = 0; row < 30; ++row)
        records.push_back({44, 0, row % 3});
    KeyDocument document;
    const OpenedFile opened = document.open(file0508(Header, records), Edition::Tovek08);
    const std::string expected = findingText(checkKeyFile(document, opened).at(0), 10);
    EXPECT_TRUE(expected.starts_with("key \"Z\" (code 44) is bound to 30 rows: row 1 "));
    EXPECT_TRUE(expected.ends_with(" and 20 more"));
    std::size_t separators = 0;
    for (std::size_t at = expected.find(", row "); at != std::string::npos;
         at = expected.find(", row ", at + 1))
        ++separators;
    // Ten rows are named, but the first follows the colon instead of a comma.
    EXPECT_EQ(separators, 9u);
    // The remainder in the text has to come from rowCount, not from the rows kept: with 12 kept
    // and 10 named it must still say 20 more, not 2.
    for (const std::size_t kept : {std::size_t{10}, std::size_t{12}, std::size_t{20}, AllRows}) {
        SCOPED_TRACE(kept);
        const std::vector<Finding> findings = checkKeyFile(document, opened, kept);
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].rowCount, 30u);
        EXPECT_EQ(findings[0].rows.size(), std::min<std::size_t>(kept, 30));
        EXPECT_EQ(findingText(findings[0], 10), expected);
    }
}

// A file too short to be read is checked by its fit alone, as its read failed with it.
TEST(KeyFileCheckTest, ChecksTheFitOfAFileTooShortToRead)
{
    const std::vector<Finding> findings =
        checkKeyFileFit(fitOf(file0508(Header, {}), L09), Edition::Tovek09);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].kind, FindingKind::TooShort);
    EXPECT_EQ(findings[0].layout, FileLayout::Layout09);
    EXPECT_EQ(findingText(findings[0]),
              "the file is 8 bytes, too short for the 09 layout (at least 16): it holds no "
              "bindings; the size fits the 2005-08 layout");
    EXPECT_TRUE(checkKeyFileFit(fitOf(file0508(Header, {}), L0508), Edition::Tovek08).empty());

    KeyDocument document;
    try {
        // The 6 and 8 byte files in the table above open and give a finding; 3 bytes, less than
        // one word, must make open throw. The exception carries the fit, so the same check can
        // still describe the file.
        document.open(counting(3), Edition::Tovek09);
        // Without this the test would pass unnoticed if open returned normally.
        ADD_FAILURE() << "a 3-byte file read in the 09 layout";
    } catch (const KeyFileTooShortError& error) {
        const std::vector<Finding> tooShort = checkKeyFileFit(error.fit(), Edition::Tovek09);
        ASSERT_EQ(tooShort.size(), 1u);
        // Three bytes match neither layout, so the clause about a fitting layout is absent here.
        EXPECT_EQ(findingText(tooShort[0]),
                  "the file is 3 bytes, too short for the 09 layout (at least 16): it holds no "
                  "bindings");
    }
}

} // namespace
} // namespace tovek::document
