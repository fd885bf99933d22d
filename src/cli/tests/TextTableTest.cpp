/*
 * Pins down the text TextTable prints for given alignments and rows, with padding measured in
 * terminal columns rather than bytes, and its refusal of a row with too few cells.
 */
#include "cli/TextTable.h"

#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

namespace tovek::cli {
namespace {

TEST(TextTableTest, PadsByCharactersAndEndsLinesWithoutBlanks)
{
    using Align = TextTable::Align;
    TextTable table({Align::Right, Align::Left, Align::Left});
    table.addRow({"Row", "Key", "Action"});
    // The second cell is two bytes but one column: in the five-column Key field it gets four
    // blanks of padding, then the two between columns.
    table.addRow({"1", "\xC3\x84", "Pause"});
    table.addRow({"10", "Space", ""});
    std::ostringstream out;
    table.print(out);
    EXPECT_EQ(out.str(), "Row  Key    Action\n"
                         "  1  \xC3\x84      Pause\n"
                         " 10  Space\n");
}

// ゲーム takes six columns in a terminal, not three, and 한 two: the columns after them
// line up with those after ASCII cells.
TEST(TextTableTest, PadsWideCharactersByTheirColumns)
{
    using Align = TextTable::Align;
    TextTable table({Align::Left, Align::Right, Align::Left});
    table.addRow({"Folder", "Name", "Edition"});
    table.addRow({"/home/p/\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0", "A", "Tovek 09"});
    // The path is one column short of the widest: one blank pads it, two separate the columns and
    // two right-align the two-column cell within four, five in all.
    table.addRow({"/home/p/Games", "\xED\x95\x9C", "Tovek 08"});
    std::ostringstream out;
    table.print(out);
    EXPECT_EQ(out.str(), "Folder          Name  Edition\n"
                         "/home/p/\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0     A  Tovek 09\n"
                         "/home/p/Games     \xED\x95\x9C  Tovek 08\n");
}

TEST(TextTableTest, ARowNeedsOneCellPerColumn)
{
    TextTable table({TextTable::Align::Left, TextTable::Align::Left});
    EXPECT_THROW(table.addRow({"one"}), std::logic_error);
}

} // namespace
} // namespace tovek::cli
