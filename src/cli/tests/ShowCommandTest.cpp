/*
 * Runs the show command on key files built in memory and checks both forms of its output, the JSON
 * one and the text one. Most tests write a file into a scratch folder whose name may tell the
 * edition, run the command through runCommand, then parse the JSON or split the text into lines.
 * The tables at the top say how a given set of records should read under each edition, and
 * JsonListsEveryBinding goes through them. The later tests cover sizes that fit no whole number of
 * records, how the edition is found, unusual file names, failures and the size limit.
 */
#include "CliTestSupport.h"
#include "cli/Paths.h"
#include "document/FileAccess.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tovek::cli {
namespace {

using namespace test;

// Key names that the command line takes back as those keys: the editor names a key by
// the low 7 bits of its code (157 Ctrl like 29, 284 Enter like 28, a word with its top
// bit set S like 31), the listing names each code that a key gives by a name of that
// key alone (157 Right Ctrl), and no other code. Only 128 to 255 are extended.
const Records Keys = {
    {31, 0, 0}, {57, 7, 1}, {157, 0x12345678, 27}, {0x8000001Fu, 0xFFFFFFFFu, 40}, {284, 0, 5},
};

// One row as the JSON lists it. The order differs from Records, where the extra word stands second
// and the action index last: {157, 0x12345678, 27} becomes code 157, action index 27 and extra
// 0x12345678.
struct ExpectedBinding
{
    std::uint32_t scanCode;
    // True for codes from 128 to 255 only, so 157 is extended while 284 and 0x8000001F are not.
    bool extended;
    // Empty when no name would lead back to this very code. The low 7 bits of 284 are 28, Enter,
    // but typing Enter would give 28, so the listing leaves 284 without a name.
    std::string key;
    std::uint32_t actionIndex;
    std::string action;
    // Empty when the edition has no description for the action; an action index it does not know
    // repeats "Unknown action" and the number here.
    std::string description;
    std::uint32_t extra;
};

const std::string Desc2005Row0 = "With Puck - Pass\rWithout Puck - Switch\rWith Puck + Modifier - "
                                 "Saucer Pass\rWithout Puck + Modifier - Manual Goalie\rFighting "
                                 "- Low Punch\rFaceoffs - Draw";
// Differs from the 2005 text in one part only, Drop Pass in place of Saucer Pass. This is what
// shows that each edition's own table was used, as both call the action Pass/Switch.
const std::string Desc06Row0 = "With Puck - Pass\rWithout Puck - Switch\rWith Puck + Modifier - "
                               "Drop Pass\rWithout Puck + Modifier - Manual Goalie\rFighting - "
                               "Low Punch\rFaceoffs - Draw";

// Serves the files without an edition too, since those are listed with the names of 09. A change
// to these rows therefore affects three cases.
const std::vector<ExpectedBinding> KeysAs09 = {
    {31, false, "S", 0, "Passing/Switch Player", "", 0},
    {57, false, "Space", 1, "Shoot/Hook-Tie Up", "", 7},
    {157, true, "Right Ctrl", 27, "F7", "", 0x12345678},
    {0x8000001Fu, false, "", 40, "Unknown action 40", "Unknown action 40", 0xFFFFFFFFu},
    {284, false, "", 5, "Pause", "", 0},
};

struct ShowCase
{
    std::string name;
    std::string folder;
    std::vector<std::string> options;
    Bytes file;
    // Without a value the JSON must hold null, not an empty string or the word none.
    std::optional<std::string> edition;
    std::string layout;
    std::uint32_t header;
    // False for every file read in the 2005-08 layout, which has no word for it.
    bool rookieMode;
    std::vector<ExpectedBinding> bindings;
};

std::vector<ShowCase> showCases()
{
    // Action index 27 tells the tables of names apart: it is F7 in 09 and without an edition, M.
    // Deke Left in 2005 and unknown in 08. In the shifted case the words after the header are 1,
    // 31, 2, 3. The 2005-08 layout starts its records there, so the Rookie Mode word 1 becomes the
    // code (Esc), 31 the extra word and 2 the action index. The 28 bytes hold one such record, and
    // the rest is dropped.
    return {
        {"09 recognised from its folder",
         "Tovek09",
         {},
         file09(Header, 1, Keys),
         "Tovek 09",
         "09",
         Header,
         true,
         KeysAs09},
        {"a Rookie Mode word other than 1 reads as off",
         "Tovek09",
         {},
         file09(Header, 2, Keys),
         "Tovek 09",
         "09",
         Header,
         false,
         KeysAs09},
        {"no edition: the 2005-08 layout with the names of 09",
         "Games",
         {},
         file0508(0xAABBCCDD, Keys),
         std::nullopt,
         "2005-08",
         0xAABBCCDD,
         false,
         KeysAs09},
        {"the folder's letters a-z match in either case",
         "tOVEK 2005",
         {},
         file0508(Header, {{31, 0, 0}, {57, 0, 27}}),
         "Tovek 2005",
         "2005-08",
         Header,
         false,
         {{31, false, "S", 0, "Pass/Switch", Desc2005Row0, 0},
          {57, false, "Space", 27, "M. Deke Left", "Manual Deke Left\rBruise Control Left", 0}}},
        {"Tovek 06 has descriptions of its own",
         "Tovek06",
         {},
         file0508(Header, {{31, 0, 0}}),
         "Tovek 06",
         "2005-08",
         Header,
         false,
         {{31, false, "S", 0, "Pass/Switch", Desc06Row0, 0}}},
        {"--edition wins over the folder",
         "Tovek09",
         {"--edition", "08"},
         file0508(Header, {{31, 0, 26}, {57, 0, 27}}),
         "Tovek 08",
         "2005-08",
         Header,
         false,
         {{31, false, "S", 26, "Down", "", 0},
          {57, false, "Space", 27, "Unknown action 27", "Unknown action 27", 0}}},
        {"--edition none",
         "Tovek07",
         {"--edition=none"},
         file0508(Header, {{31, 0, 27}}),
         std::nullopt,
         "2005-08",
         Header,
         false,
         {{31, false, "S", 27, "F7", "", 0}}},
        {"--edition auto is the default",
         "Tovek07",
         {"--edition", "auto"},
         file0508(Header, {{31, 0, 0}}),
         "Tovek 07",
         "2005-08",
         Header,
         false,
         {{31, false, "S", 0, "Spin Deke/Switch", "", 0}}},
        {"a 09 file read as 2005-08 is shifted by a word",
         "Games",
         {},
         file09(Header, 1, {{31, 2, 3}}),
         std::nullopt,
         "2005-08",
         Header,
         false,
         {{1, false, "Esc", 2, "Wrist Shot/Poke", "", 31}}},
        {"a file without bindings",
         "Tovek09",
         {},
         file09(Header, 0, {}),
         "Tovek 09",
         "09",
         Header,
         false,
         {}},
    };
}

TEST(ShowCommandTest, JsonListsEveryBinding)
{
    for (const ShowCase& c : showCases()) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const auto file = scratch / c.folder / "user.log";
        writeBytes(file, c.file);
        std::vector<std::string> args = {"show", pathArg(file), "--json"};
        args.insert(args.end(), c.options.begin(), c.options.end());

        const RunResult result = runCommand(args);
        ASSERT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(result.err, "");
        // Text that is not valid JSON makes parse throw, and at does the same for a missing
        // member; GoogleTest reports either as a failure of this test.
        const nlohmann::json json = nlohmann::json::parse(result.out);
        // The six members are the ones checked below, so a member added to the output fails here
        // until it gets a check of its own.
        ASSERT_EQ(json.size(), 6u);
        EXPECT_EQ(json.at("file").get<std::string>(), pathArg(document::normalFilePath(file)));
        if (c.edition)
            EXPECT_EQ(json.at("edition").get<std::string>(), *c.edition);
        else
            EXPECT_TRUE(json.at("edition").is_null());
        EXPECT_EQ(json.at("layout").get<std::string>(), c.layout);
        // Read as 64 bits, so that a header such as 0xAABBCCDD printed as a negative number would
        // not compare equal by wrapping.
        EXPECT_EQ(json.at("header").get<std::uint64_t>(), c.header);
        EXPECT_EQ(json.at("rookie_mode").get<bool>(), c.rookieMode);

        const nlohmann::json& bindings = json.at("bindings");
        // Has to be an ASSERT: the loop indexes c.bindings by the same i, and a longer list would
        // run past its end.
        ASSERT_EQ(bindings.size(), c.bindings.size());
        for (std::size_t i = 0; i < bindings.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i + 1));
            const nlohmann::json& b = bindings[i];
            const ExpectedBinding& e = c.bindings[i];
            // As with the file's members, the eight checked here are all there may be.
            EXPECT_EQ(b.size(), 8u);
            EXPECT_EQ(b.at("row").get<std::uint64_t>(), i + 1);
            EXPECT_EQ(b.at("scan_code").get<std::uint64_t>(), e.scanCode);
            EXPECT_EQ(b.at("extended").get<bool>(), e.extended);
            EXPECT_EQ(b.at("key").get<std::string>(), e.key);
            EXPECT_EQ(b.at("action_index").get<std::uint64_t>(), e.actionIndex);
            EXPECT_EQ(b.at("action").get<std::string>(), e.action);
            EXPECT_EQ(b.at("description").get<std::string>(), e.description);
            EXPECT_EQ(b.at("extra").get<std::uint64_t>(), e.extra);
        }
    }
}

// The expected counts follow from the size, less 8 bytes in the 2005-08 layout or 16 in the 09
// one, divided by 12 and cut towards zero. For 2005, 19 bytes give 11 / 12 = 0 and 20 give 1. For
// 09, 39 give 23 / 12 = 1 and 40 give 2; 5 bytes give -11 / 12 = 0, and it takes 4 or fewer to
// reach the -1 that is refused.
TEST(ShowCommandTest, OddSizesYieldTheRecordsOpenReads)
{
    struct Case
    {
        std::string edition;
        std::size_t size;
        std::size_t records;
    };
    // Counting bytes from 1: the first record's key code tells where it was read from.
    const std::vector<Case> cases = {
        {"2005", 0, 0}, {"2005", 3, 0}, {"2005", 19, 0}, {"2005", 20, 1},
        {"08", 31, 1},  {"08", 32, 2},  {"none", 44, 3}, {"09", 5, 0},
        {"09", 27, 0},  {"09", 28, 1},  {"09", 39, 1},   {"09", 40, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition + ", " + std::to_string(c.size) + " bytes");
        ScratchFolder scratch;
        // The file lies straight in the scratch folder, and --edition alone decides the layout.
        writeBytes(scratch / "user.log", counting(c.size));
        const RunResult result =
            runCommand({"show", pathArg(scratch / "user.log"), "--edition", c.edition, "--json"});
        ASSERT_EQ(result.code, 0) << result.err;
        const nlohmann::json json = nlohmann::json::parse(result.out);
        const nlohmann::json& bindings = json.at("bindings");
        ASSERT_EQ(bindings.size(), c.records);
        if (!bindings.empty()) {
            // Words are stored with the low byte first. The first record starts at offset 4 in the
            // 2005-08 layout, where the bytes are 5, 6, 7, 8, and at offset 8 in the 09 layout,
            // where they are 9, 10, 11, 12.
            const std::uint64_t firstCode = c.edition == "09" ? 0x0C0B0A09u : 0x08070605u;
            EXPECT_EQ(bindings[0].at("scan_code").get<std::uint64_t>(), firstCode);
        }
    }
}

// The whole text is compared, so column widths and blanks count as well. Code 0 has no key name
// and leaves its column blank, and the extra word is printed in hexadecimal with all eight digits.
TEST(ShowCommandTest, TextListsHeaderLayoutRookieModeAndRows)
{
    ScratchFolder scratch;
    const auto file = scratch / "Tovek09" / "user.log";
    writeBytes(file, file09(Header, 1, {{31, 0, 0}, {157, 0x12345678, 27}, {0, 5, 40}}));

    const RunResult result = runCommand({"show", pathArg(file)});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out,
              "File:        " + pathArg(document::normalFilePath(file)) +
                  "\n"
                  "Edition:     Tovek 09 (recognised from the folder's name)\n"
                  "Layout:      09\n"
                  "Header:      0x45415202\n"
                  "Rookie Mode: on\n"
                  "Bindings:    3\n"
                  "\n"
                  "Row  Extended  Action                 Key         Code  Index  Extra\n"
                  "  1  N         Passing/Switch Player  S             31      0  0x00000000\n"
                  "  2  Y         F7                     Right Ctrl   157     27  0x12345678\n"
                  "  3  N         Unknown action 40                     0     40  0x00000005\n");
}

TEST(ShowCommandTest, TextSaysWhereTheEditionCameFrom)
{
    struct Case
    {
        std::string folder;
        std::vector<std::string> options;
        std::string editionLine;
        std::string rookieLine;
    };
    // "Tovek 09" with a blank is no folder name of that edition, so it counts as none. With
    // --edition 09 the 2005-08 file has 31, its first key code, where the Rookie Mode word is
    // read; any word but 1 means off, and the note about the layout is gone because 09 does have
    // the word.
    const std::vector<Case> cases = {
        {"Tovek08",
         {},
         "Edition:     Tovek 08 (recognised from the folder's name)",
         "Rookie Mode: off (the 2005-08 layout holds no Rookie Mode)"},
        {"Tovek 09",
         {},
         "Edition:     none (no edition recognised from the folder's name)",
         "Rookie Mode: off (the 2005-08 layout holds no Rookie Mode)"},
        {"Tovek08",
         {"--edition", "09"},
         "Edition:     Tovek 09 (chosen with --edition)",
         "Rookie Mode: off"},
        {"Tovek08",
         {"--edition", "none"},
         "Edition:     none (chosen with --edition)",
         "Rookie Mode: off (the 2005-08 layout holds no Rookie Mode)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editionLine);
        ScratchFolder scratch;
        const auto file = scratch / c.folder / "user.log";
        writeBytes(file, file0508(Header, {{31, 0, 0}, {57, 0, 1}}));
        std::vector<std::string> args = {"show", pathArg(file)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult result = runCommand(args);
        ASSERT_EQ(result.code, 0) << result.err;
        const std::vector<std::string> lines = linesOf(result.out);
        // Checked before the lines are indexed. The second line gives the edition and the fifth
        // Rookie Mode, in the order the test above spells out.
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[1], c.editionLine);
        EXPECT_EQ(lines[4], c.rookieLine);
    }
}

TEST(ShowCommandTest, TheEditionIsRecognisedFromTheFullPath)
{
    // Relative names and "." steps must not hide the folder that holds the file.
    ScratchFolder scratch;
    writeBytes(scratch / "Tovek09" / "user.log", file09(Header, 1, {{31, 0, 0}}));
    // The working folder belongs to the whole process, so it is put back before the first ASSERT,
    // which could leave the test early, and before scratch removes the folder it points to.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(scratch / "Tovek09");
    const RunResult plain = runCommand({"show", "user.log", "--json"});
    const RunResult dotted = runCommand({"show", "./user.log", "--json"});
    std::filesystem::current_path(previous);

    // Both spellings must come out as the same full path, not as they were typed.
    for (const RunResult* result : {&plain, &dotted}) {
        ASSERT_EQ(result->code, 0) << result->err;
        const nlohmann::json json = nlohmann::json::parse(result->out);
        EXPECT_EQ(json.at("edition").get<std::string>(), "Tovek 09");
        EXPECT_EQ(json.at("file").get<std::string>(),
                  pathArg(document::normalFilePath(scratch / "Tovek09" / "user.log")));
    }
}

#ifndef _WIN32
// Left out on Windows, where file names cannot hold quotes, backslashes or line breaks.
TEST(ShowCommandTest, JsonStaysValidForAnyFileName)
{
    // Linux file names are bytes: quotes, backslashes, line breaks and Latin-1 bytes
    // must still give well-formed JSON.
    ScratchFolder scratch;
    // The last byte is not valid UTF-8 by itself. Copied into the output as it is, it would make
    // the parser refuse the text.
    const std::string name = "a \"b\" \\ c\nd \xE9";
    const auto file = scratch / name / "user.log";
    writeBytes(file, file0508(Header, {{31, 0, 0}}));
    const RunResult result = runCommand({"show", pathArg(file), "--json"});
    ASSERT_EQ(result.code, 0) << result.err;
    // The quotes, the backslash and the line break come back unchanged through JSON's escapes,
    // while the lone byte is replaced by U+FFFD, the three bytes at the end of the expected name.
    // The path is put together by hand because of that replacement.
    EXPECT_EQ(nlohmann::json::parse(result.out).at("file").get<std::string>(),
              pathArg(document::normalFilePath(scratch.path())) +
                  "/a \"b\" \\ c\nd \xEF\xBF\xBD/user.log");
}

// Scripts can rely on one line per error, so the line break in the name is printed as a blank.
TEST(ShowCommandTest, AFileNameWithALineBreakStillFailsOnOneLine)
{
    ScratchFolder scratch;
    const RunResult result = runCommand({"show", pathArg(scratch / "two\nlines" / "user.log")});
    EXPECT_EQ(result.code, 2);
    ASSERT_EQ(linesOf(result.err).size(), 1u) << result.err;
    EXPECT_NE(result.err.find("two lines"), std::string::npos) << result.err;
}
#endif

TEST(ShowCommandTest, FailuresGiveOneLineAndExitCode2)
{
    struct Case
    {
        std::string name;
        std::string folder;
        std::optional<Bytes> file; // no file at all when empty
        std::vector<std::string> options;
        std::string message;
    };
    // Bytes{} is a file that exists and is empty, unlike std::nullopt. Zero and four bytes both
    // come to a record count of -1 in the 09 layout: -16 / 12 and -12 / 12, cut towards zero. The
    // last case is one byte over the limit and must be refused by its size, although the 2005-08
    // layout reads files with bytes left over.
    const std::vector<Case> cases = {
        {"no such file", "Games", std::nullopt, {}, "Cannot open file"},
        {"09 layout, empty file", "Tovek09", Bytes{}, {}, "List capacity out of bounds (-1)"},
        {"09 layout, 4 bytes",
         "Games",
         counting(4),
         {"--edition", "09"},
         "List capacity out of bounds (-1)"},
        {"unknown edition", "Games", counting(8), {"--edition", "10"}, "unknown edition \"10\""},
        {"option of another command",
         "Games",
         counting(8),
         {"--to", "09"},
         "unknown option \"--to\""},
        {"two files", "Games", counting(8), {"other.log"}, "too many operands"},
        {"a byte past the bound",
         "Tovek08",
         counting(document::MaxKeyFileSize + 1),
         {},
         "\". It holds 1048577 bytes, more than a key file can (1 MiB, 1048576 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const auto file = scratch / c.folder / "user.log";
        // Made even when no file follows, so that "no such file" fails for the missing file and
        // not for a missing folder.
        std::filesystem::create_directories(file.parent_path());
        if (c.file)
            writeBytes(file, *c.file);
        std::vector<std::string> args = {"show", pathArg(file)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult result = runCommand(args);
        EXPECT_EQ(result.code, 2);
        // Nothing may reach standard output on failure, as a reader of --json could take a part
        // for the whole.
        EXPECT_EQ(result.out, "");
        ASSERT_EQ(linesOf(result.err).size(), 1u) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_TRUE(result.err.starts_with("tovek-keys-cli show: ")) << result.err;
    }
}

// The bound leaves room for far more records than any edition writes.
TEST(ShowCommandTest, AFileAtTheBoundIsListedWhole)
{
    ScratchFolder scratch;
    const auto file = scratch / "Tovek08" / "user.log";
    // Parentheses, not braces: this is a count and a value to repeat. 87,000 records take 8 +
    // 87,000 * 12 = 1,044,008 bytes, 4,568 under the limit of 1,048,576.
    const Records records(87'000, {30, 0, 1});
    writeBytes(file, file0508(Header, records));
    const RunResult result = runCommand({"show", pathArg(file)});
    ASSERT_EQ(result.code, 0) << result.err;
    const std::vector<std::string> lines = linesOf(result.out);
    EXPECT_NE(result.out.find("Bindings:    87000\n"), std::string::npos);
    ASSERT_FALSE(lines.empty());
    // The last line being row 87000 shows that the list was not cut. The number is wider than the
    // three places short lists use, so it starts the line without blanks.
    EXPECT_TRUE(lines.back().starts_with("87000 ")) << lines.back();
}

// Three mistakes that need different messages: a folder where a file is expected, an operand that
// is there but empty, and no operand at all.
TEST(ShowCommandTest, AFolderOrAnEmptyNameIsNoKeyFile)
{
    ScratchFolder scratch;
    const RunResult folder = runCommand({"show", pathArg(scratch.path())});
    EXPECT_EQ(folder.code, 2);
    EXPECT_NE(folder.err.find("Cannot open file"), std::string::npos) << folder.err;
    const RunResult empty = runCommand({"show", ""});
    EXPECT_EQ(empty.code, 2);
    EXPECT_NE(empty.err.find("empty name"), std::string::npos) << empty.err;
    const RunResult none = runCommand({"show"});
    EXPECT_EQ(none.code, 2);
    EXPECT_NE(none.err.find("missing"), std::string::npos) << none.err;
}

} // namespace
} // namespace tovek::cli
