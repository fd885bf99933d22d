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
    table.addRow({"1", "\xC3\x84", "Pause"});
    table.addRow({"10", "Space", ""});
    std::ostringstream out;
    table.print(out);
    EXPECT_EQ(out.str(), "Row  Key    Action\n"
                         "  1  \xC3\x84      Pause\n"
                         " 10  Space\n");
}

TEST(TextTableTest, ARowNeedsOneCellPerColumn)
{
    TextTable table({TextTable::Align::Left, TextTable::Align::Left});
    EXPECT_THROW(table.addRow({"one"}), std::logic_error);
}

} // namespace
} // namespace tovek::cli
