#include "CliTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tovek::cli {
namespace {

using namespace test;

const Records TwoRecords = {{31, 0, 0}, {57, 0, 1}};

// set and convert save only a file whose size fits the layout it is read in: anything
// else was read as the wrong edition and would be rewritten in a shape the game does not
// expect. --force saves it all the same.
TEST(MisreadFileTest, SetAndConvertRefuseAFileReadInTheWrongLayout)
{
    struct Case
    {
        std::string name;
        std::string folder;
        Bytes bytes;
        std::vector<std::string> args;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"09 file in a folder naming no edition, set",
         "Games",
         file09(1, 1, TwoRecords),
         {"set", "1", "30"},
         "does not fit the 2005-08 layout it is read in (edition none) but fits the 09 layout "
         "(--edition 09)"},
        {"09 file in a folder naming no edition, convert",
         "Games",
         file09(1, 1, TwoRecords),
         {"convert", "--to", "09"},
         "but fits the 09 layout (--edition 09)"},
        {"2005 file read as 09",
         "Tovek09",
         file0508(1, TwoRecords),
         {"set", "1", "30"},
         "its size, 32 bytes, does not fit the 09 layout it is read in (edition Tovek 09) but "
         "fits the 2005-08 layout (--edition 2005, 06, 07 or 08)"},
        {"2005 file read as 09 by --edition",
         "Tovek08",
         file0508(1, TwoRecords),
         {"convert", "--to", "08", "--edition", "09"},
         "but fits the 2005-08 layout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder scratch;
        const auto file = writeKeyFile(scratch, c.folder, c.bytes);
        const std::string command = c.args.front();
        const std::vector<std::string> rest(c.args.begin() + 1, c.args.end());

        const RunResult refused = runOnFile(command, file, rest);
        expectError(refused, c.reason);
        EXPECT_NE(refused.err.find("nothing was saved (--force saves it anyway)"),
                  std::string::npos);
        EXPECT_EQ(readBytes(file), c.bytes);

        std::vector<std::string> forced = rest;
        forced.push_back("--force");
        const RunResult saved = runOnFile(command, file, forced);
        EXPECT_EQ(saved.code, 0) << saved.err;
        EXPECT_NE(readBytes(file), c.bytes);
    }
}

TEST(MisreadFileTest, AFileThatFitsNoOtherLayoutIsSavedWithoutForce)
{
    const Bytes saved = file0508(1, {{30, 0, 0}, {57, 0, 1}});
    // A folder that names no edition reads the 2005-08 layout, which this file has.
    const ScratchFolder scratch;
    const auto unnamed = writeKeyFile(scratch, "Games", file0508(1, TwoRecords));
    EXPECT_EQ(runOnFile("set", unnamed, {"1", "30"}).code, 0);
    EXPECT_EQ(readBytes(unnamed), saved);
    // Bytes after the last record fit neither layout: a damaged file, not a misread one.
    const auto damaged = writeKeyFile(scratch, "Tovek07", file0508(1, TwoRecords) + counting(5));
    EXPECT_EQ(runOnFile("set", damaged, {"1", "30"}).code, 0);
    EXPECT_EQ(readBytes(damaged), saved);
}

} // namespace
} // namespace tovek::cli
