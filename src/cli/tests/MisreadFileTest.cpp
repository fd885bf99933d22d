#include "CliTestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tovek::cli {
namespace {

using namespace test;

const Records TwoRecords = {{31, 0, 0}, {57, 0, 1}};
const Records Row1Is30 = {{30, 0, 0}, {57, 0, 1}};

// set and convert save without a word only a file that is exactly what the layout it is
// read in writes: its size fits that layout and it ends with that layout's trailer. Any
// other was read as the wrong edition or is damaged, and is refused unless --force; then
// it is saved in the layout it was read in.
TEST(MisreadFileTest, OnlyAFileAsItsLayoutWritesItIsSavedWithoutForce)
{
    struct Case
    {
        std::string name;
        std::string folder;
        Bytes bytes;
        std::vector<std::string> args;
        std::string refusal;         // empty: saved without --force
        std::optional<Bytes> forced; // the file saved with --force (or without, when not refused)
    };
    const std::vector<Case> cases = {
        {"2005-08 file in a folder naming no edition",
         "Games",
         file0508(1, TwoRecords),
         {"set", "1", "30"},
         "",
         file0508(1, Row1Is30)},
        {"09 file in its folder",
         "Tovek09",
         file09(1, 1, TwoRecords),
         {"set", "1", "30"},
         "",
         file09(1, 1, Row1Is30)},
        {"09 file in a folder naming no edition, set",
         "Games",
         file09(1, 1, TwoRecords),
         {"set", "1", "30"},
         "its size, 40 bytes, fits the 09 layout, not the 2005-08 layout it was read in "
         "(edition none; --edition 09 reads it in the 09 layout); nothing was saved (--force "
         "saves it anyway)",
         std::nullopt},
        {"09 file in a folder naming no edition, convert",
         "Games",
         file09(1, 1, TwoRecords),
         {"convert", "--to", "09"},
         "fits the 09 layout, not the 2005-08 layout it was read in",
         std::nullopt},
        {"2005 file read as 09",
         "Tovek09",
         file0508(1, TwoRecords),
         {"set", "1", "30"},
         "its size, 32 bytes, fits the 2005-08 layout, not the 09 layout it was read in (edition "
         "Tovek 09; --edition 2005, 06, 07 or 08 reads it in the 2005-08 layout)",
         std::nullopt},
        {"2005 file read as 09 by --edition",
         "Tovek08",
         file0508(1, TwoRecords),
         {"convert", "--to", "08", "--edition", "09"},
         "fits the 2005-08 layout, not the 09 layout",
         std::nullopt},
        // A byte more than a 09 file: the size fits neither layout.
        {"09 file and a byte in a folder naming no edition",
         "Games",
         file09(1, 1, TwoRecords) + counting(1),
         {"set", "2", "30"},
         "its size, 41 bytes, fits neither the 2005-08 layout it was read in nor the 09 layout "
         "(edition none); nothing was saved",
         // Read in the 2005-08 layout: the records shift by a word and the rest is dropped.
         file0508(1, {{1, 31, 0}, {30, 57, 0}})},
        {"09 file and a byte in a Tovek08 folder",
         "Tovek08",
         file09(1, 1, TwoRecords) + counting(1),
         {"set", "2", "30"},
         "fits neither the 2005-08 layout it was read in nor the 09 layout (edition Tovek 08)",
         std::nullopt},
        {"2005-08 file and five bytes",
         "Tovek07",
         file0508(1, TwoRecords) + counting(5),
         {"set", "1", "30"},
         "its size, 37 bytes, fits neither",
         file0508(1, Row1Is30)},
        {"2005-08 file ending in 1",
         "Tovek06",
         file0508(1, TwoRecords, 1),
         {"set", "1", "30"},
         "its last words are not 0, the trailer of the 2005-08 layout it was read in (edition "
         "Tovek 06); nothing was saved",
         file0508(1, Row1Is30)},
        {"09 file ending in 0 0",
         "Tovek09",
         file09(1, 1, TwoRecords, 0, 0),
         {"convert", "--to", "09"},
         "its last words are not 1 and 0, the trailer of the 09 layout it was read in",
         file09(1, 1, TwoRecords)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder scratch;
        const auto file = writeKeyFile(scratch, c.folder, c.bytes);
        const std::string command = c.args.front();
        std::vector<std::string> rest(c.args.begin() + 1, c.args.end());

        if (!c.refusal.empty()) {
            const RunResult refused = runOnFile(command, file, rest);
            expectError(refused, c.refusal);
            EXPECT_NE(refused.err.find("nothing was saved (--force saves it anyway)"),
                      std::string::npos);
            EXPECT_EQ(readBytes(file), c.bytes);
            rest.push_back("--force");
        }
        const RunResult saved = runOnFile(command, file, rest);
        EXPECT_EQ(saved.code, 0) << saved.err;
        if (c.forced) {
            EXPECT_EQ(readBytes(file), *c.forced);
        } else {
            EXPECT_NE(readBytes(file), c.bytes);
        }
    }
}

} // namespace
} // namespace tovek::cli
