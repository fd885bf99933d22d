#include "CliTestSupport.h"
#include "cli/Paths.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tovek::cli {
namespace {

using namespace test;

constexpr std::uint32_t Header = 0x45415202;
const document::KeyBinding A{31, 0xA0, 0};
const document::KeyBinding B{57, 0xB0, 1};
const document::KeyBinding C{28, 0xC0, 40};

document::KeyBinding withCode(document::KeyBinding binding, std::uint32_t code)
{
    binding.keyCode = code;
    return binding;
}

TEST(SetCommandTest, GivesTheRowItsCodeAndSavesInTheEditionsLayout)
{
    struct Case
    {
        std::string name;
        std::string folder;
        std::vector<std::string> options;
        Bytes before;
        std::string row;
        std::string code;
        Bytes after;
    };
    const std::vector<Case> cases = {
        {"no edition, middle row",
         "Games",
         {},
         File0508(Header, {A, B, C}),
         "2",
         "57",
         File0508(Header, {A, withCode(B, 57), C})},
        {"first row, largest code",
         "Tovek08",
         {},
         File0508(Header, {A, B, C}),
         "1",
         "4294967295",
         File0508(Header, {withCode(A, 0xFFFFFFFFu), B, C})},
        {"last row, code 0",
         "Tovek 2005",
         {},
         File0508(Header, {A, B, C}),
         "3",
         "0",
         File0508(Header, {A, B, withCode(C, 0)})},
        {"leading zeros",
         "Games",
         {},
         File0508(Header, {A, B}),
         "002",
         "0156",
         File0508(Header, {A, withCode(B, 156)})},
        {"bytes after the records and an odd trailer are not kept",
         "Games",
         {},
         File0508(Header, {A, B}, 9) + Counting(5),
         "1",
         "200",
         File0508(Header, {withCode(A, 200), B})},
        {"09 keeps Rookie Mode",
         "Tovek09",
         {},
         File09(Header, 1, {A, B}),
         "2",
         "157",
         File09(Header, 1, {A, withCode(B, 157)})},
        {"09 writes an odd Rookie Mode word and trailer as the layout has them",
         "TOVEK09",
         {},
         File09(Header, 7, {A}, 5, 6),
         "1",
         "1",
         File09(Header, 0, {withCode(A, 1)})},
        {"--edition 09 reads and writes the 09 layout",
         "Games",
         {"--edition", "09"},
         File09(Header, 1, {A, B}),
         "1",
         "2",
         File09(Header, 1, {withCode(A, 2), B})},
        {"--edition 2005 in a Tovek09 folder",
         "Tovek09",
         {"--edition=2005"},
         File0508(Header, {A, B}),
         "2",
         "3",
         File0508(Header, {A, withCode(B, 3)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const auto file = scratch / c.folder / "user.log";
        WriteBytes(file, c.before);
        // Options first here; the failure cases put them after the operands.
        std::vector<std::string> args = {"set"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {Arg(file), c.row, c.code});

        const RunResult result = RunCommand(args);
        ASSERT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(ReadBytes(file), c.after);
        // Nothing but the file itself: no temporary file is left beside it.
        EXPECT_EQ(Snapshot(file.parent_path()).size(), 1u);
    }
}

TEST(SetCommandTest, ReportsTheChangeOnOneLine)
{
    ScratchFolder scratch;
    const auto file = scratch / "Tovek09" / "user.log";
    WriteBytes(file, File09(Header, 0, {A, B}));
    const RunResult result = RunCommand({"set", Arg(file), "2", "200"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "row 2 \"Shoot/Hook-Tie Up\": key code 57 (\"Space\") -> 200 (\"Up\"); "
                          "saved \"" +
                              Arg(FullPath(file)) + "\" in the 09 layout\n");
}

TEST(SetCommandTest, OutputGoesToOutAndLeavesFileAsItWas)
{
    // OUT's folder names another edition: the layout is still that of FILE's edition.
    ScratchFolder scratch;
    const auto file = scratch / "Games" / "user.log";
    const auto out = scratch / "Tovek09" / "user.log";
    const Bytes before = File0508(Header, {A, B}) + Counting(3);
    WriteBytes(file, before);
    WriteBytes(out, Counting(40));

    const RunResult result = RunCommand({"set", "-o", Arg(out), Arg(file), "1", "57"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(ReadBytes(out), File0508(Header, {withCode(A, 57), B}));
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
    const Bytes three = File0508(Header, {A, B, C});
    const std::vector<Case> cases = {
        {"row 0", "Games", three, {"0", "57"}, "there is no row 0: the rows are 1 to 3"},
        {"row past the end", "Games", three, {"4", "57"}, "there is no row 4: the rows are 1 to 3"},
        {"huge row", "Games", three, {"99999999999999999999999", "57"}, "not a row number"},
        {"negative row", "Games", three, {"-1", "57"}, "ROW \"-1\" is not a row number"},
        {"row in words", "Games", three, {"one", "57"}, "ROW \"one\" is not a row number"},
        {"no bindings", "Games", File0508(Header, {}), {"1", "57"}, "holds no bindings"},
        {"code too large", "Games", three, {"1", "4294967296"}, "CODE \"4294967296\" is not"},
        {"negative code", "Games", three, {"1", "-1"}, "CODE \"-1\" is not"},
        {"hex code", "Games", three, {"1", "0x1F"}, "CODE \"0x1F\" is not"},
        {"empty code", "Games", three, {"1", ""}, "CODE \"\" is not"},
        {"code with a blank", "Games", three, {"1", " 5"}, "CODE \" 5\" is not"},
        {"missing code", "Games", three, {"1"}, "missing operands"},
        {"extra operand", "Games", three, {"1", "2", "3"}, "too many operands"},
        {"unknown edition", "Games", three, {"1", "2", "--edition", "2006"}, "unknown edition"},
        {"json is no option of set", "Games", three, {"1", "2", "--json"}, "unknown option"},
        {"empty OUT", "Games", three, {"1", "2", "-o", ""}, "OUT is an empty name"},
        {"09 file too short",
         "Tovek09",
         Counting(4),
         {"1", "2"},
         "List capacity out of bounds (-1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const auto file = WriteKeyFile(scratch, c.folder, c.file);
        const auto before = Snapshot(scratch.path());
        ExpectError(RunOnFile("set", file, c.args), c.message);
        EXPECT_EQ(Snapshot(scratch.path()), before);
    }
}

TEST(SetCommandTest, AFileThatCannotBeReadOrWrittenIsReported)
{
    ScratchFolder scratch;
    const auto file = scratch / "user.log";
    WriteBytes(file, File0508(Header, {A}));
    std::filesystem::create_directory(scratch / "folder");
    const auto before = Snapshot(scratch.path());

    const RunResult missing = RunCommand({"set", Arg(scratch / "missing.log"), "1", "2"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("Cannot open file"), std::string::npos) << missing.err;

    // OUT names a folder: the save fails and neither FILE nor the folder changes.
    const RunResult folder =
        RunCommand({"set", Arg(file), "1", "2", "-o", Arg(scratch / "folder")});
    EXPECT_EQ(folder.code, 2);
    ASSERT_EQ(Lines(folder.err).size(), 1u) << folder.err;
    EXPECT_NE(folder.err.find("Cannot create file"), std::string::npos) << folder.err;

    const RunResult noFolder =
        RunCommand({"set", Arg(file), "1", "2", "-o", Arg(scratch / "none" / "user.log")});
    EXPECT_EQ(noFolder.code, 2);
    EXPECT_NE(noFolder.err.find("Cannot create file"), std::string::npos) << noFolder.err;

    EXPECT_EQ(Snapshot(scratch.path()), before);
}

} // namespace
} // namespace tovek::cli
