/*
 * Runs the set command on key files written to scratch folders and compares whole files, byte for
 * byte, with what the layout should hold afterwards. One part covers saves that succeed, with the
 * edition taken from the folder's name or from --edition, and the text they report. The other
 * covers refusals: bad rows, keys and options, files that cannot be read and places that cannot be
 * written, after which the files must be as they were. The tables carry the input and the expected
 * result, and the loops below them only build the command line and compare.
 */
#include "CliTestSupport.h"
#include "cli/Paths.h"
#include "document/FileAccess.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tovek::cli {
namespace {

using namespace test;

// Comparing the whole file shows that the other rows, the header and the remaining words of the
// changed row are kept, and that the layout's own trailer is written.
TEST(SetCommandTest, GivesTheRowItsCodeAndSavesInTheEditionsLayout)
{
    struct Case
    {
        std::string name;
        std::string folder;
        std::vector<std::string> options;
        Bytes before;
        // Row and code are text as typed, since how they are read is part of the test.
        std::string row;
        std::string code;
        Bytes after;
    };
    // Codes are decimal even with zeros in front: "0156" must give 156, where reading it as octal
    // would give 110. 4294967295 is the largest value a 32-bit word holds. In the two cases with
    // --force the odd parts are replaced: trailer 9 and the five bytes after it go, and Rookie
    // Mode word 7 is written as 0.
    const std::vector<Case> cases = {
        {"no edition, middle row",
         "Games",
         {},
         file0508(Header, {A, B, C}),
         "2",
         "57",
         file0508(Header, {A, withCode(B, 57), C})},
        {"first row, largest code",
         "Tovek08",
         {},
         file0508(Header, {A, B, C}),
         "1",
         "4294967295",
         file0508(Header, {withCode(A, 0xFFFFFFFFu), B, C})},
        {"last row, code 0",
         "Tovek 2005",
         {},
         file0508(Header, {A, B, C}),
         "3",
         "0",
         file0508(Header, {A, B, withCode(C, 0)})},
        {"leading zeros",
         "Games",
         {},
         file0508(Header, {A, B}),
         "002",
         "0156",
         file0508(Header, {A, withCode(B, 156)})},
        // Files that do not fit their layout are saved only with --force.
        {"bytes after the records and an odd trailer are not kept",
         "Games",
         {"--force"},
         file0508(Header, {A, B}, 9) + counting(5),
         "1",
         "200",
         file0508(Header, {withCode(A, 200), B})},
        {"09 keeps Rookie Mode",
         "Tovek09",
         {},
         file09(Header, 1, {A, B}),
         "2",
         "157",
         file09(Header, 1, {A, withCode(B, 157)})},
        {"09 writes an odd Rookie Mode word and trailer as the layout has them",
         "TOVEK09",
         {"--force"},
         file09(Header, 7, {A}, 5, 6),
         "1",
         "1",
         file09(Header, 0, {withCode(A, 1)})},
        {"--edition 09 reads and writes the 09 layout",
         "Games",
         {"--edition", "09"},
         file09(Header, 1, {A, B}),
         "1",
         "2",
         file09(Header, 1, {withCode(A, 2), B})},
        {"--edition 2005 in a Tovek09 folder",
         "Tovek09",
         {"--edition=2005"},
         file0508(Header, {A, B}),
         "2",
         "3",
         file0508(Header, {A, withCode(B, 3)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that the count of files at the end of the loop sees one
        // save only.
        ScratchFolder scratch;
        const auto file = scratch / c.folder / "user.log";
        writeBytes(file, c.before);
        // Options first here; the failure cases put them after the operands.
        std::vector<std::string> args = {"set"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {pathArg(file), c.row, c.code});

        const RunResult result = runCommand(args);
        // A failed ASSERT leaves the whole test, so the cases after it do not run; the trace above
        // names the one that stopped it.
        ASSERT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(readBytes(file), c.after);
        // Nothing but the file itself: no temporary file is left beside it.
        EXPECT_EQ(snapshot(file.parent_path()).size(), 1u);
    }
}

// Row 2 starts with code 57, so the line has to name the key before and the key after the change.
TEST(SetCommandTest, ReportsTheChangeOnOneLine)
{
    ScratchFolder scratch;
    const auto file = scratch / "Tovek09" / "user.log";
    writeBytes(file, file09(Header, 0, {A, B}));
    const RunResult result = runCommand({"set", pathArg(file), "2", "200"});
    ASSERT_EQ(result.code, 0) << result.err;
    // The path in the message is the normalised one, so the expected text goes through
    // normalFilePath and not straight from file.
    EXPECT_EQ(result.out, "row 2 \"Shoot/Hook-Tie Up\": key code 57 (\"Space\") -> 200 (\"Up\"); "
                          "saved \"" +
                              pathArg(document::normalFilePath(file)) + "\" in the 09 layout\n");
}

// FILE is 35 bytes, 32 for two records and 3 more, which does not fit its layout; that is why
// --force is given.
TEST(SetCommandTest, OutputGoesToOutAndLeavesFileAsItWas)
{
    // OUT's folder names another edition: the layout is still that of FILE's edition.
    ScratchFolder scratch;
    const auto file = scratch / "Games" / "user.log";
    const auto out = scratch / "Tovek09" / "user.log";
    const Bytes before = file0508(Header, {A, B}) + counting(3);
    writeBytes(file, before);
    // OUT starts with 40 bytes, more than the 32 that are saved. If the save wrote over it without
    // cutting it, 8 old bytes would remain and the comparison would fail.
    writeBytes(out, counting(40));

    // One option stands before the operands and one after them, so both places are covered.
    const RunResult result =
        runCommand({"set", "-o", pathArg(out), pathArg(file), "1", "57", "--force"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(readBytes(file), before);
    // The three extra bytes of FILE are not carried over, and OUT has no Rookie Mode word in spite
    // of its Tovek09 folder.
    EXPECT_EQ(readBytes(out), file0508(Header, {withCode(A, 57), B}));
}

// Key names as set takes them are tested with apply's and the completion's in
// KeyOperandTest; here what it refuses.
TEST(SetCommandTest, AKeyThatNoKeyOfTheKindAskedForHasIsRefusedWithTheKeysOfTheName)
{
    struct Case
    {
        // The key as typed, followed by the options that choose its kind.
        std::vector<std::string> key;
        std::string message;
    };
    // A name that exists in the other kind is answered with the codes it does have, so that the
    // user can pick one. A code already says which key is meant, so a kind beside it is refused.
    // Names are not trimmed: "Ctrl " with a blank at its end is unknown.
    const std::vector<Case> cases = {
        {{"C", "--extended"}, "no extended key is called \"C\", only 46 (\"C\")"},
        {{"Right Ctrl", "--plain"},
         "no plain key is called \"Right Ctrl\", only 157 (\"Right Ctrl\", extended)"},
        {{"shift", "--extended"},
         "no extended key is called \"shift\", only 42 (\"Shift\"), 54 (\"Right Shift\")"},
        // The key past the main block that the system calls Tab has no name of its own.
        {{"Tab", "--extended"}, "only 15 (\"Tab\"), 124 (no name)"},
        {{"Ctrl", "--plain", "--extended"}, "--extended and --plain exclude each other"},
        {{"57", "--extended"}, "\"57\" is a key code"},
        {{"Nokey"},
         "KEY \"Nokey\" is not a key code (a decimal number from 0 to 4294967295) "
         "nor the name of a key"},
        {{"Left Enter"}, "KEY \"Left Enter\" is not a key code"},
        {{"Ctrl "}, "KEY \"Ctrl \" is not a key code"},
    };
    for (const Case& c : cases) {
        // The cases have no name, so the key and its options are printed instead.
        SCOPED_TRACE(::testing::PrintToString(c.key));
        // Row 1 exists in the file used below, so what is refused is the key and not the row.
        std::vector<std::string> args = {"1"};
        args.insert(args.end(), c.key.begin(), c.key.end());
        expectRefusedLeavingFiles("set", "Games", file0508(Header, {A, B}), args, c.message);
    }
}

TEST(SetCommandTest, RefusedArgumentsAndFailedReadsWriteNothing)
{
    struct Case
    {
        std::string name;
        std::string folder;
        Bytes file;
        std::vector<std::string> args; // after FILE
        std::string message;
    };
    const Bytes three = file0508(Header, {A, B, C});
    // Text made of digits is taken as a row number, however long: the row of 23 digits is past any
    // 64-bit number and must still be called a missing row. "-1" and "one" are looked up as action
    // names instead. 4294967296 is one more than the largest code. The last case fails while
    // reading: four bytes are too few for the 09 layout.
    const std::vector<Case> cases = {
        {"row 0", "Games", three, {"0", "57"}, "there is no row 0: the rows are 1 to 3"},
        {"row past the end", "Games", three, {"4", "57"}, "there is no row 4: the rows are 1 to 3"},
        {"row past the only one",
         "Games",
         file0508(Header, {A}),
         {"2", "57"},
         "user.log\" holds 1 binding, row 1"},
        {"huge row", "Games", three, {"99999999999999999999999", "57"}, "there is no row 9999"},
        {"negative row", "Games", three, {"-1", "57"}, "no action is called \"-1\""},
        {"row in words", "Games", three, {"one", "57"}, "no action is called \"one\""},
        {"no bindings", "Games", file0508(Header, {}), {"1", "57"}, "holds no bindings"},
        {"code too large", "Games", three, {"1", "4294967296"}, "KEY \"4294967296\" is not"},
        {"negative code", "Games", three, {"1", "-1"}, "KEY \"-1\" is not"},
        {"hex code", "Games", three, {"1", "0x1F"}, "KEY \"0x1F\" is not"},
        {"empty code", "Games", three, {"1", ""}, "KEY \"\" is not"},
        {"code with a blank", "Games", three, {"1", " 5"}, "KEY \" 5\" is not"},
        {"missing code", "Games", three, {"1"}, "missing operands"},
        {"extra operand", "Games", three, {"1", "2", "3"}, "too many operands"},
        {"unknown edition", "Games", three, {"1", "2", "--edition", "2006"}, "unknown edition"},
        {"json is no option of set", "Games", three, {"1", "2", "--json"}, "unknown option"},
        {"empty OUT", "Games", three, {"1", "2", "-o", ""}, "OUT is an empty name"},
        {"09 file too short",
         "Tovek09",
         counting(4),
         {"1", "2"},
         "List capacity out of bounds (-1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefusedLeavingFiles("set", c.folder, c.file, c.args, c.message);
    }
}

TEST(SetCommandTest, AFileThatCannotBeReadOrWrittenIsReported)
{
    ScratchFolder scratch;
    const auto file = scratch / "user.log";
    writeBytes(file, file0508(Header, {A}));
    std::filesystem::create_directory(scratch / "folder");
    // Taken once all the files are in place. It is compared after the three failed commands, so a
    // stray temporary file from any of them would show.
    const auto before = snapshot(scratch.path());

    const RunResult missing = runCommand({"set", pathArg(scratch / "missing.log"), "1", "2"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("Cannot open file"), std::string::npos) << missing.err;

    // OUT names a folder: the save fails and neither FILE nor the folder changes.
    const RunResult folder =
        runCommand({"set", pathArg(file), "1", "2", "-o", pathArg(scratch / "folder")});
    EXPECT_EQ(folder.code, 2);
    ASSERT_EQ(linesOf(folder.err).size(), 1u) << folder.err;
    EXPECT_NE(folder.err.find("Cannot create file"), std::string::npos) << folder.err;

    // The folder for OUT does not exist, and set must not make it: the save fails, and the
    // snapshot below would show a new folder.
    const RunResult noFolder =
        runCommand({"set", pathArg(file), "1", "2", "-o", pathArg(scratch / "none" / "user.log")});
    EXPECT_EQ(noFolder.code, 2);
    EXPECT_NE(noFolder.err.find("Cannot create file"), std::string::npos) << noFolder.err;

    EXPECT_EQ(snapshot(scratch.path()), before);
}

} // namespace
} // namespace tovek::cli
