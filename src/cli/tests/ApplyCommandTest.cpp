/*
 * Runs apply on key files in a scratch folder and compares the exit code, the messages and the
 * bytes left in the file. Setups come as the JSON that show prints or as lines of the form BINDING
 * = KEY, from a file or standard input. The first test works out its expected records from the
 * action tables of both editions, through the helpers above it; the last one feeds show's output
 * to the setup parser and the binding selector instead of to apply.
 */
#include "CliTestSupport.h"
#include "document/ActionTables.h"
#include "document/BindingSelector.h"
#include "document/Edition.h"
#include "document/KeyDocument.h"
#include "document/Setup.h"
#include "document/Utf.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace tovek::cli {
namespace {

using namespace test;

// A file that binds every action of `edition`'s table once, action i to key code
// `firstCode` + i.
Bytes everyAction(document::Edition edition, std::uint32_t firstCode)
{
    // Row i holds action i, so the rows stand in action order, and an expected file built from a
    // map has to be sorted by action index to match. With firstCode 1000, action 7 gets key code
    // 1007.
    Records records;
    const std::size_t count = document::actionTableFor(edition).rowCount();
    for (std::uint32_t i = 0; i < count; ++i)
        records.push_back({firstCode + i, 0, i});
    return edition == document::Edition::Tovek09 ? file09(Header, 0, records)
                                                 : file0508(Header, records);
}

std::string lowerCase(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for a negative char, which
    // a UTF-8 byte above 0x7F can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The action names of `edition`, by their name in lower case: whom a setup reaches.
std::map<std::string, std::uint32_t> actionIndices(document::Edition edition)
{
    std::map<std::string, std::uint32_t> indices;
    const document::ActionTable& table = document::actionTableFor(edition);
    // emplace keeps the first index when a name comes twice. The first test writes one expected
    // record per map entry, so it relies on the target's names being distinct in lower case.
    for (std::uint32_t i = 0; i < table.rowCount(); ++i)
        indices.emplace(lowerCase(document::toUtf8(document::actionNameText(table, i))), i);
    return indices;
}

TEST(ApplyCommandTest, ASetupMovesToAnotherEditionByActionName)
{
    struct Case
    {
        document::Edition from;
        std::string fromFolder;
        document::Edition to;
        std::string toFolder;
    };
    // 06's Shoot is its action 1, 07's its action 7; 08 and 09 share their names but for
    // 09's own; 2005 and 08 have few names in common.
    const std::vector<Case> cases = {
        {document::Edition::Tovek06, "Tovek06", document::Edition::Tovek07, "Tovek07"},
        {document::Edition::Tovek08, "Tovek08", document::Edition::Tovek09, "Tovek09"},
        {document::Edition::Tovek09, "Tovek09", document::Edition::Tovek2005, "Tovek 2005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromFolder + " -> " + c.toFolder);
        const ScratchFolder scratch;
        // Key codes from 1000 in the source and from 2000 in the target tell afterwards which file
        // a row's key came from. The 2005-08 files share one Header, so the folder name is what
        // tells 06 from 07.
        const auto source = writeKeyFile(scratch, c.fromFolder, everyAction(c.from, 1000));
        const auto target = writeKeyFile(scratch, c.toFolder, everyAction(c.to, 2000));
        const RunResult shown = runCommand({"show", "--json", pathArg(source)});
        ASSERT_EQ(shown.code, 0) << shown.err;
        writeText(scratch / "setup.json", shown.out);

        const RunResult applied =
            runCommand({"apply", pathArg(target), pathArg(scratch / "setup.json"), "--no-backup"});
        ASSERT_EQ(applied.code, 0) << applied.err;

        // Every action both editions have takes the source's key; the others keep theirs.
        const auto sourceIndices = actionIndices(c.from);
        const auto targetIndices = actionIndices(c.to);
        Records expected;
        std::size_t skipped = 0;
        // A row takes 1000 plus the source's index when both editions have the name, else it keeps
        // 2000 plus its own. Shoot, action 1 in 06 and 7 in 07, is expected as key code 1001 on
        // action 7.
        for (const auto& [name, index] : targetIndices) {
            const auto same = sourceIndices.find(name);
            expected.push_back(
                {same == sourceIndices.end() ? 2000 + index : 1000 + same->second, 0, index});
        }
        // Counts the source names the target has no action for; apply must print one "skipped"
        // line for each and still end with 0.
        for (const auto& [name, index] : sourceIndices)
            skipped += targetIndices.contains(name) ? 0 : 1;
        // The map gave the records in name order, while the file's rows are in action order and
        // the bytes are compared as a whole.
        std::sort(expected.begin(), expected.end(),
                  [](const auto& a, const auto& b) { return a.actionIndex < b.actionIndex; });
        const Bytes after = c.to == document::Edition::Tovek09 ? file09(Header, 0, expected)
                                                               : file0508(Header, expected);
        EXPECT_EQ(readBytes(target), after);
        EXPECT_GT(sourceIndices.size() - skipped, 0u) << "the case shows nothing";
        const auto lines = linesOf(applied.out);
        EXPECT_EQ(static_cast<std::size_t>(std::count_if(
                      lines.begin(), lines.end(),
                      [](const std::string& line) { return line.starts_with("skipped "); })),
                  skipped)
            << applied.out;
    }
}

TEST(ApplyCommandTest, TextSetupSetsByNameStartOrRowAndSaysWhatChanged)
{
    const ScratchFolder scratch;
    // 08: row 1 Pass/Switch, row 2 Shoot/Hook-Tie Up, row 3 Speed Burst.
    const auto file = writeKeyFile(scratch, "Tovek08", file0508(Header, {A, B, {46, 0, 7}}));
    // Covers a byte order mark, CRLF line ends, a comment, an empty line and blanks around "#1".
    // "speed" is the start of "Speed Burst" in another case.
    writeText(scratch / "keys.txt", "\xEF\xBB\xBF# my keys\r\n"
                                    "speed = Space\r\n"
                                    "\r\n"
                                    "  #1   =   30  \r\n"
                                    "Shoot/Hook-Tie Up = 57\r\n");
    const RunResult result =
        runCommand({"apply", pathArg(file), pathArg(scratch / "keys.txt"), "--no-backup"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // Changes are listed in row order, not in the setup's, which names row 3 first. Shoot already
    // has key code 57, so it gets no line and is the one "as before".
    EXPECT_EQ(result.out, "row 1 \"Passing/Switch Player\": key code 31 (\"S\") -> 30 (\"A\")\n"
                          "row 3 \"Speed Burst\": key code 46 (\"C\") -> 57 (\"Space\")\n"
                          "applied \"" +
                              pathArg(scratch / "keys.txt") +
                              "\": 2 keys changed, 1 as before; saved \"" + pathArg(file) +
                              "\" in the 2005-08 layout\n");
    EXPECT_EQ(readBytes(file), file0508(Header, {{30, 0xA0, 0}, B, {57, 0, 7}}));
}

// "show --json" writes whole names: one that is only the start of another edition's name
// is another action, while a player typing a
// setup may shorten names as for set.
TEST(ApplyCommandTest, AJsonNameIsWholeATextNameMayBeAStart)
{
    struct Case
    {
        std::string setup;
        Bytes after;
    };
    // Row 1 is "Passing/Switch Player". "Pass" from JSON is not that whole name, so the file stays
    // as it was and the command still ends with 0; the same word on a text line finds the row and
    // sets it to 30.
    const std::vector<Case> cases = {
        {R"({"bindings": [{"action": "Pass", "scan_code": 30}]})", file0508(Header, {A, B})},
        {"Pass = 30\n", file0508(Header, {{30, 0xA0, 0}, B})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        const ScratchFolder scratch;
        const auto file = writeKeyFile(scratch, "Tovek08", file0508(Header, {A, B}));
        const RunResult result = runCommand({"apply", pathArg(file), "-", "--no-backup"}, c.setup);
        EXPECT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(readBytes(file), c.after);
    }
}

TEST(ApplyCommandTest, AnyErrorWritesNothing)
{
    struct Case
    {
        std::string name;
        std::string setup;
        std::string message;
    };
    // In two cases a good line, "speed = 30", stands before a bad one and must not reach the file
    // either, so the whole setup has to be resolved before anything is written. "speed" and "#3"
    // are the same row. The setup with NUL bytes is given with its length, 4, because a plain
    // literal would end at the first NUL.
    const std::vector<Case> cases = {
        {"row out of range", "#4 = 30\n", "line 1: there is no row #4: the rows are 1 to 3"},
        {"unknown key", "speed = 30\nPass = Nokey\n", "line 2: KEY \"Nokey\" is not a key code"},
        {"ambiguous start", "s = 30\n", "line 1: \"s\" fits 2 actions"},
        {"one binding twice", "speed = 30\n#3 = 31\n", "line 2: row 3 is set already, by line 1"},
        {"no = on a line", "speed 30\n", "line 1"},
        {"empty", "\n# nothing\n", "lists no binding to set"},
        {"not JSON", "{\"bindings\": [", "not valid JSON"},
        {"a key file given as the setup", std::string("\x02\x52\0\0", 4), "NUL byte"},
        {"too large", std::string(1024 * 1024 + 1, 'x'), "too large for a setup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder scratch;
        const auto file = writeKeyFile(scratch, "Tovek08", file0508(Header, {A, B, {46, 0, 7}}));
        writeText(scratch / "setup.txt", c.setup);
        // The snapshot covers the whole scratch folder, so a stray file left there would show as
        // well as a changed key file.
        const auto before = snapshot(scratch.path());
        expectError(runCommand({"apply", pathArg(file), pathArg(scratch / "setup.txt")}),
                    c.message);
        EXPECT_EQ(snapshot(scratch.path()), before);
    }
    const ScratchFolder scratch;
    const auto file = writeKeyFile(scratch, "Tovek08", file0508(Header, {A, B}));
    expectError(runCommand({"apply", pathArg(file), pathArg(scratch / "missing.txt")}),
                "Cannot open the setup");
    expectError(runCommand({"apply", "-", "-", "-o", "-"}),
                "FILE and SETUP cannot both be standard input");
}

TEST(ApplyCommandTest, DryRunListsTheChangesAndWritesNothing)
{
    const ScratchFolder scratch;
    const auto file = writeKeyFile(scratch, "Tovek08", file0508(Header, {A, B}));
    const auto before = snapshot(scratch.path());
    const RunResult result = runCommand({"apply", pathArg(file), "-", "--dry-run"},
                                        "Pass = A\nShoot = Space\nNo Such Action = B\n");
    EXPECT_EQ(result.code, 0) << result.err;
    // An action without a binding in the file is skipped, not refused, and its line comes before
    // the changes though it is last in the setup. Shoot has Space already, which gives 1 changed,
    // 1 as before and 1 skipped.
    EXPECT_EQ(result.out, "skipped \"No Such Action\" (line 3): \"" + pathArg(file) +
                              "\" has no binding for it\n"
                              "row 1 \"Passing/Switch Player\": key code 31 (\"S\") -> 30 "
                              "(\"A\")\n"
                              "applied standard input: 1 key changed, 1 as before, 1 binding "
                              "skipped; would save \"" +
                              pathArg(file) +
                              "\" in the 2005-08 layout (dry run: nothing was written)\n");
    EXPECT_EQ(snapshot(scratch.path()), before);
}

// What show --json prints of a file reads back as a setup that sets every binding to the
// key it has, and each binding's action names its own row.
TEST(ApplyCommandTest, ShowJsonReadsBackAsASetup)
{
    // The key codes include one with its top bit set and an extended one, and an action
    // index the edition does not know: the codes must come back exactly, not by name.
    const Records records = {
        {31, 0, 0}, {157, 7, 7}, {0x8000001Fu, 0, 16}, {200, 0, 25}, {57, 0, 99}, {28, 0, 29},
    };
    const Bytes bytes = file0508(Header, records);
    // The bytes go in with their length because they contain zeros. Standard input has no folder
    // name to go by, so --edition names the edition.
    const RunResult shown =
        runCommand({"show", "--json", "--edition", "2005", "-"},
                   std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    ASSERT_EQ(shown.code, 0) << shown.err;

    const std::vector<document::SetupEntry> entries =
        document::parseSetup(shown.out, "standard input");
    std::vector<document::SetupEntry> expected;
    const document::ActionTable& actions = document::actionTableFor(document::Edition::Tovek2005);
    // Index 99 goes through the same name lookup as the known actions, and key codes stay numbers,
    // so 0x8000001F must come back unchanged. Entries are numbered from 1.
    for (std::size_t i = 0; i < records.size(); ++i)
        expected.push_back(
            {document::toUtf8(document::actionNameText(actions, records[i].actionIndex)),
             records[i].keyCode, "binding " + std::to_string(i + 1), true});
    EXPECT_EQ(entries, expected);

    document::KeyDocument file;
    file.open(bytes, document::Edition::Tovek2005);
    const document::BindingSelector selector(file, document::Edition::Tovek2005);
    // Selector rows count from 0, unlike #ROW on the command line. The check needs records with
    // different actions: one name could not lead to two rows.
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(selector.row(entries[i].target), i) << entries[i].target;
}

} // namespace
} // namespace tovek::cli
