/*
 * Checks convert by comparing whole files byte for byte before and after a run. The source layout
 * comes from --edition or, without it, from the name of the folder that holds user.log, so the
 * cases choose folder names with care. Successful runs either replace the file in place or write
 * to the --output path, and refused runs must leave the scratch folder unchanged. The tests build
 * their images with file0508 and file09, which differ in the Rookie Mode word and the trailer.
 */
#include "CliTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tovek::cli {
namespace {

using namespace test;

TEST(ConvertCommandTest, WritesTheRecordsInTheTargetLayout)
{
    struct Case
    {
        std::string name;
        // "Tovek09" makes the file count as a 09 file, while "Games" names no edition, so the file
        // is read in the 2005-08 layout unless --edition says otherwise.
        std::string folder;
        std::vector<std::string> options;
        Bytes before;
        Bytes after;
    };
    // In the last case the words after the header are 1, 31, 0xA0, 0, 57, 0xB0 and so on. Without
    // an edition the Rookie Mode word 1 is taken for a key code, which gives the records (1, 31,
    // 0xA0) and (0, 57, 0xB0). The words after them are dropped, and the result gets a new Rookie
    // Mode of 0 and the trailer 1 0.
    const std::vector<Case> cases = {
        {"no edition to 09: Rookie Mode off, trailer 1 0",
         "Games",
         {"--to", "09"},
         file0508(Header, {A, B}),
         file09(Header, 0, {A, B})},
        {"recognised 09 to 08 drops Rookie Mode",
         "Tovek09",
         {"--to", "08"},
         file09(Header, 1, {A, B}),
         file0508(Header, {A, B})},
        // Files that do not fit their layout are saved only with --force.
        {"09 to 09 keeps Rookie Mode and mends the trailer",
         "Tovek09",
         {"--to=09", "--force"},
         file09(Header, 1, {A, B}, 5, 6) + counting(3),
         file09(Header, 1, {A, B})},
        {"--edition 09 to 2005",
         "Games",
         {"--edition", "09", "--to", "2005"},
         file09(Header, 0, {A}),
         file0508(Header, {A})},
        {"between two 2005-08 editions only the extra bytes go",
         "Tovek08",
         {"--to", "06", "--force"},
         file0508(Header, {A, B}, 7) + counting(11),
         file0508(Header, {A, B})},
        {"--edition none overrides the folder",
         "Tovek09",
         {"--edition", "none", "--to", "07"},
         file0508(Header, {A}),
         file0508(Header, {A})},
        // Read as the editor reads it: a 09 file without its edition is shifted a word
        // (refused without --force, as its size shows the misreading).
        {"a 09 file read without an edition, forced",
         "Games",
         {"--to", "09", "--force"},
         file09(Header, 1, {A, B}),
         wordBytes({Header, 0, 1, A.keyCode, A.extra, A.actionIndex, B.keyCode, B.extra, 1, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const auto file = scratch / c.folder / "user.log";
        writeBytes(file, c.before);
        std::vector<std::string> args = {"convert", pathArg(file)};
        args.insert(args.end(), c.options.begin(), c.options.end());

        const RunResult result = runCommand(args);
        // A failure here leaves the whole test, not just this case, so the later cases do not run.
        ASSERT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(linesOf(result.out).size(), 1u) << result.out;
        EXPECT_EQ(readBytes(file), c.after);
        // The folder must hold user.log alone, so a backup or temporary file left beside it fails
        // the case.
        EXPECT_EQ(snapshot(file.parent_path()).size(), 1u);
    }
}

TEST(ConvertCommandTest, OutputGoesToOutAndLeavesFileAsItWas)
{
    ScratchFolder scratch;
    const auto file = scratch / "Tovek09" / "user.log";
    const auto out = scratch / "converted.log";
    // Rookie Mode is 1 here, so the source differs from its converted form in more than the
    // trailer, and a write to the wrong path would show.
    const Bytes before = file09(Header, 1, {A, B});
    writeBytes(file, before);

    const RunResult result =
        runCommand({"convert", pathArg(file), "--to", "2005", "--output", pathArg(out)});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(readBytes(file), before);
    EXPECT_EQ(readBytes(out), file0508(Header, {A, B}));
    EXPECT_NE(result.out.find("2 bindings"), std::string::npos) << result.out;
}

TEST(ConvertCommandTest, RefusedArgumentsAndFailedReadsWriteNothing)
{
    struct Case
    {
        std::string name;
        std::string folder;
        Bytes file;
        std::vector<std::string> args; // after FILE
        std::string message;
    };
    // A well-formed file with two bindings, so the cases that use it can fail only because of
    // their arguments.
    const Bytes two = file0508(Header, {A, B});
    // "none" is a value for --edition but not for --to, which needs a real target. A 09 file with
    // one record takes 16 + 12 = 28 bytes, so 27 bytes hold no binding, and --force does not lift
    // that refusal.
    const std::vector<Case> cases = {
        {"no --to", "Games", two, {}, "--to is required"},
        {"--to none", "Games", two, {"--to", "none"}, "unknown edition \"none\""},
        {"--to auto", "Games", two, {"--to", "auto"}, "unknown edition \"auto\""},
        {"--to 10", "Games", two, {"--to", "10"}, "unknown edition \"10\""},
        {"--to without value", "Games", two, {"--to"}, "--to needs a value"},
        {"bad --edition", "Games", two, {"--to", "09", "--edition", "9"}, "unknown edition"},
        {"two files", "Games", two, {"b.log", "--to", "09"}, "too many operands"},
        {"no bindings", "Games", file0508(Header, {}), {"--to", "09"}, "holds no bindings"},
        {"no bindings in the 09 layout",
         "Tovek09",
         counting(27),
         {"--to", "2005", "--force"},
         "holds no bindings"},
        {"09 file too short",
         "Tovek09",
         counting(3),
         {"--to", "2005"},
         "List capacity out of bounds (-1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The helper builds a new folder for each case and compares snapshots of it, so a partly
        // written output would be noticed as well.
        expectRefusedLeavingFiles("convert", c.folder, c.file, c.args, c.message);
    }
}

} // namespace
} // namespace tovek::cli
