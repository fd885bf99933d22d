/*
 * Runs the check command on key files with known oddities and compares what it reports, as text
 * and as JSON. One table of cases serves two tests: the first checks exit code and lines, the
 * second that the JSON holds the same messages and agrees with show on edition and layout. Further
 * tests pin the exact JSON text, the values of each kind of finding and the cut in long lines.
 * Findings give exit code 1 and a clean file 0, while a file or option that cannot be used is an
 * error.
 */
#include "CliTestSupport.h"
#include "cli/Paths.h"
#include "document/FileAccess.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tovek::cli {
namespace {

using namespace test;

// Each finding is one line; a finding matches when it holds every one of its parts.
using Finding = std::vector<std::string>;

// One file with the findings it should give, in the order they are reported.
struct CheckCase
{
    std::string name;
    // The folder's name lets the command recognise the edition; "Games" stands for one that tells
    // it nothing.
    std::string folder;
    std::vector<std::string> options;
    Bytes file;
    std::vector<Finding> findings;
};

std::vector<CheckCase> checkCases()
{
    // Codes 28 and 156 differ by 128 and are different keys, so they are not reported as shared.
    // The 9 in the second record's middle word is no finding either.
    const Records clean = {{31, 0, 0}, {57, 9, 1}, {28, 0, 30}, {156, 0, 4}};
    // The sizes follow from the layouts. 2005-08 takes 8 bytes plus 12 per binding, so two take
    // 32; 09 takes 16 plus 12, so one takes 28 and two take 40. Read in the wrong layout, the
    // words shift: a 40-byte 09 file read as 2005-08 has room for two bindings with 8 bytes left,
    // and byte 28, taken for the trailer, is really the second record's action index 1. In the
    // opposite direction the first key code, 31, lands in the Rookie Mode word and key code 57 is
    // read as an action index.
    return {
        {"a clean 2005-08 file", "Tovek 2005", {}, file0508(Header, clean), {}},
        {"a clean 09 file", "Tovek09", {}, file09(Header, 1, {{31, 0, 0}, {57, 0, 27}}), {}},
        {"a clean file without bindings", "Games", {}, file0508(Header, {}), {}},
        {"bytes after the trailer",
         "Games",
         {},
         file0508(Header, {{31, 0, 0}, {57, 0, 1}}) + counting(5, 0),
         {{"37 bytes", "5 more than the 2005-08 layout takes for 2 bindings (32)",
           "next save drops them"}}},
        {"a 2005-08 file too short",
         "Games",
         {},
         counting(6, 0),
         {{"6 bytes, too short for the 2005-08 layout (at least 8)"}}},
        {"a 09 file too short",
         "Tovek09",
         {},
         wordBytes({Header, 0}) + counting(2, 0),
         {{"10 bytes, too short for the 09 layout (at least 16)"}}},
        {"an odd 2005-08 trailer",
         "Tovek08",
         {},
         file0508(Header, {{31, 0, 0}}, 3),
         {{"trailer word at byte 16 is 3, not 0"}}},
        {"odd 09 trailers",
         "Tovek09",
         {},
         file09(Header, 0, {{31, 0, 0}}, 7, 8),
         {{"first trailer word at byte 20 is 7, not 1"},
          {"second trailer word at byte 24 is 8, not 0"}}},
        {"an odd Rookie Mode word",
         "Tovek09",
         {},
         file09(Header, 2, {{31, 0, 0}}),
         {{"Rookie Mode word is 2", "reads as off"}}},
        {"a 09 file read without an edition",
         "Games",
         {},
         file09(Header, 1, {{31, 0, 0}, {57, 0, 1}}),
         {{"40 bytes, 8 more than the 2005-08 layout takes for 2 bindings (32)",
           "fits the 09 layout (--edition 09)"},
          {"trailer word at byte 28 is 1, not 0"}}},
        {"a 2005-08 file read as 09",
         "Games",
         {"--edition", "09"},
         file0508(Header, {{31, 0, 0}, {57, 0, 1}}),
         {{"32 bytes, 4 more than the 09 layout takes for 1 binding (28)",
           "fits the 2005-08 layout (--edition 2005, 06, 07 or 08)"},
          {"Rookie Mode word is 31"},
          {"first trailer word at byte 20 is 0, not 1"},
          {"second trailer word at byte 24 is 1, not 0"},
          {"row 1: action index 57 has no action in Tovek 09", "\"Unknown action 57\""}}},
        {"actions the edition does not have",
         "Tovek08",
         {},
         file0508(Header, {{1, 0, 26}, {2, 0, 27}, {3, 0, 4294967295u}}),
         {{"row 2: action index 27 has no action in Tovek 08"},
          {"row 3: action index 4294967295 has no action in Tovek 08"}}},
        {"actions without an edition",
         "Games",
         {},
         file0508(Header, {{1, 0, 27}, {2, 0, 28}}),
         {{"row 2: action index 28 has no action in the tables used without an edition"}}},
        {"keys bound twice",
         "Games",
         {},
         file0508(Header,
                  {{31, 0, 0}, {57, 0, 1}, {31, 0, 2}, {157, 0, 3}, {29, 0, 4}, {57, 0, 5}}),
         {{"key \"S\" (code 31) is bound to 2 rows: row 1 \"Passing/Switch Player\", row 3 "
           "\"Wrist Shot/Poke\""},
          {"key \"Space\" (code 57) is bound to 2 rows: row 2 \"Shoot/Hook-Tie Up\", row 6 "
           "\"Pause\""}}},
        {"a key bound three times, one action unknown",
         "Tovek 2005",
         {},
         file0508(Header, {{0, 0, 5}, {0, 0, 31}, {1, 0, 0}, {0, 0, 5}}),
         {{"row 2: action index 31 has no action in Tovek 2005"},
          {"key without a name (code 0) is bound to 3 rows: row 1 \"Pause\", row 2 \"Unknown "
           "action 31\", row 4 \"Pause\""}}},
    };
}

TEST(CheckCommandTest, ReportsOneFindingPerLineAndExits1WhenThereAreAny)
{
    for (const CheckCase& c : checkCases()) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const auto file = writeKeyFile(scratch, c.folder, c.file);
        // Taken before the run to show that check leaves the folder as it was, even when it finds
        // something.
        const auto before = snapshot(scratch.path());
        const RunResult result = runOnFile("check", file, c.options);
        EXPECT_EQ(result.code, c.findings.empty() ? 0 : 1);
        EXPECT_EQ(result.err, "");
        const std::vector<std::string> lines = linesOf(result.out);
        // Stops here if the counts differ, as the loop below indexes c.findings by line number.
        ASSERT_EQ(lines.size(), c.findings.size()) << result.out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Each part is searched for on its own, so a case lists what matters in a line and not
            // its full wording.
            for (const std::string& part : c.findings[i])
                EXPECT_NE(lines[i].find(part), std::string::npos)
                    << lines[i] << "\nlacks: " << part;
        }
        EXPECT_EQ(snapshot(scratch.path()), before);
    }
}

TEST(CheckCommandTest, JsonListsTheSameFindingsWithFileEditionAndLayout)
{
    for (const CheckCase& c : checkCases()) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const auto file = writeKeyFile(scratch, c.folder, c.file);
        const RunResult text = runOnFile("check", file, c.options);
        std::vector<std::string> options = c.options;
        // The case's own options stay in front, so the file is read as the same edition as in the
        // text run.
        options.push_back("--json");
        const RunResult result = runOnFile("check", file, options);
        EXPECT_EQ(result.code, text.code);
        EXPECT_EQ(result.err, "");

        const nlohmann::json json = nlohmann::json::parse(result.out);
        // Four members and no more: file, edition, layout and findings. A new member has to be
        // added here on purpose.
        ASSERT_EQ(json.size(), 4u) << result.out;
        EXPECT_EQ(json.at("file").get<std::string>(), pathArg(document::normalFilePath(file)));
        std::vector<std::string> messages;
        for (const nlohmann::json& finding : json.at("findings"))
            messages.push_back(finding.at("message").get<std::string>());
        // Each message is the text line word for word and in the same order, so the two forms
        // cannot drift apart.
        EXPECT_EQ(messages, linesOf(text.out));
        // show is given the same file and options, and its answer is used as the expected edition
        // and layout instead of a column in the table.
        const std::string show = runOnFile("show", file, options).out;
        EXPECT_EQ(json.at("edition"), nlohmann::json::parse(show).at("edition"));
        EXPECT_EQ(json.at("layout"), nlohmann::json::parse(show).at("layout"));
    }
}

TEST(CheckCommandTest, JsonIsWrittenOneMemberAndOneFindingPerLine)
{
    // The file's full path as a JSON string: Windows' separators are escaped.
    const auto quoted = [](const std::filesystem::path& file) {
        // dump() adds the quotation marks and escapes, so the result can be put straight into the
        // expected text.
        return nlohmann::json(pathArg(document::normalFilePath(file))).dump();
    };
    ScratchFolder scratch;
    const auto file = writeKeyFile(scratch, "Tovek08", file0508(Header, {{57, 0, 0}, {57, 0, 1}}));
    const RunResult result = runOnFile("check", file, {"--json"});
    EXPECT_EQ(result.code, 1);
    // The output is compared character by character because parsing would accept any spacing.
    // Members that do not apply to a finding, such as "word" for a shared key, are written as null
    // and not left out, so every finding has the same members.
    EXPECT_EQ(result.out, "{\n"
                          "  \"file\": " +
                              quoted(file) +
                              ",\n"
                              "  \"edition\": \"Tovek 08\",\n"
                              "  \"layout\": \"2005-08\",\n"
                              "  \"findings\": [\n"
                              "    {\"kind\": \"shared_key\", \"rows\": [1, 2], \"code\": 57, "
                              "\"action\": null, \"word\": null, \"layout\": \"2005-08\", "
                              "\"fitting_layout\": null, \"message\": \"key \\\"Space\\\" (code "
                              "57) is bound to 2 rows: row 1 \\\"Passing/Switch Player\\\", row 2 "
                              "\\\"Shoot/Hook-Tie Up\\\"\"}\n"
                              "  ]\n"
                              "}\n");

    const auto clean = writeKeyFile(scratch, "Games", file0508(Header, {{57, 0, 0}}));
    // With no edition the member is null, and the layout is still given, as the file is read as
    // 2005-08. An empty list is written on one line as [].
    const RunResult none = runOnFile("check", clean, {"--json", "--edition", "none"});
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.out, "{\n"
                        "  \"file\": " +
                            quoted(clean) +
                            ",\n"
                            "  \"edition\": null,\n"
                            "  \"layout\": \"2005-08\",\n"
                            "  \"findings\": []\n"
                            "}\n");
}

TEST(CheckCommandTest, JsonGivesEachFindingsKindRowsAndValues)
{
    struct Case
    {
        std::string name;
        std::string folder;
        Bytes file;
        // Without their messages. A list, not a json: clang and GCC read a braced list of
        // one object differently (an array of it, or the object itself).
        std::vector<nlohmann::json> findings;
    };
    // Builds a finding with all its members but the message. The parameters that may be null are
    // json values, so that a number and null can be passed in the same place.
    const auto finding = [](std::string kind, std::vector<std::size_t> rows, nlohmann::json code,
                            nlohmann::json action, nlohmann::json word, std::string layout,
                            nlohmann::json fittingLayout) {
        return nlohmann::json{{"kind", kind},
                              {"rows", rows},
                              {"code", code},
                              {"action", action},
                              {"word", word},
                              {"layout", layout},
                              {"fitting_layout", fittingLayout}};
    };
    // A default-constructed json value is null.
    const nlohmann::json null;
    // Key code 300 does not fit a byte and must come out as 300, not as 44, its low byte. The 09
    // file read without an edition names "09" as the layout that fits, but only in the finding on
    // its size; the odd trailer word from the same cause carries its value 1 and no fitting
    // layout.
    const std::vector<Case> cases = {
        {"keys bound twice, one code past a byte",
         "Tovek08",
         file0508(Header, {{31, 0, 0}, {57, 0, 1}, {31, 0, 2}, {300, 0, 3}, {300, 0, 4}}),
         {finding("shared_key", {1, 3}, 31, null, null, "2005-08", null),
          finding("shared_key", {4, 5}, 300, null, null, "2005-08", null)}},
        {"an unknown action",
         "Tovek08",
         file0508(Header, {{31, 0, 0}, {57, 0, 27}}),
         {finding("unknown_action", {2}, null, 27, null, "2005-08", null)}},
        {"a 09 file read without an edition",
         "Games",
         file09(Header, 1, {{31, 0, 0}, {57, 0, 1}}),
         {finding("extra_bytes", {}, null, null, null, "2005-08", "09"),
          finding("trailer_word", {}, null, null, 1, "2005-08", null)}},
        {"an odd Rookie Mode word",
         "Tovek09",
         file09(Header, 5, {{31, 0, 0}}),
         {finding("rookie_mode_word", {}, null, null, 5, "09", null)}},
        {"too short",
         "Tovek08",
         counting(6, 0),
         {finding("too_short", {}, null, null, null, "2005-08", null)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const auto file = writeKeyFile(scratch, c.folder, c.file);
        nlohmann::json findings =
            nlohmann::json::parse(runOnFile("check", file, {"--json"}).out).at("findings");
        for (nlohmann::json& found : findings) {
            // The message is checked for being there and then removed, since the expected findings
            // are written without one and the wording is tested elsewhere.
            EXPECT_TRUE(found.at("message").is_string()) << found;
            found.erase("message");
        }
        // The explicit conversion turns the vector into a JSON array, also when it holds a single
        // finding.
        EXPECT_EQ(findings, nlohmann::json(c.findings));
    }
}

// Thirty rows with one key: a line names ten and counts the others, where the JSON
// lists them all.
TEST(CheckCommandTest, ALineNamesTenRowsOfASharedKey)
{
    Records records;
    // The actions alternate between 0 and 1, so even rows, counting from 1, have action 1. That is
    // why row 10, the last one named, is "Shoot/Hook-Tie Up".
    for (std::uint32_t row = 0; row < 30; ++row)
        records.push_back({57, 0, row % 2});
    ScratchFolder scratch;
    const auto file = writeKeyFile(scratch, "Tovek08", file0508(Header, records));

    const std::vector<std::string> lines = linesOf(runOnFile("check", file, {}).out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("key \"Space\" (code 57) is bound to 30 rows: row 1 "))
        << lines[0];
    EXPECT_TRUE(lines[0].ends_with(", row 10 \"Shoot/Hook-Tie Up\" and 20 more")) << lines[0];
    // The trailing blank keeps the search to row 11 itself; 30 rows less the ten named gives the
    // "20 more" checked above.
    EXPECT_EQ(lines[0].find("row 11 "), std::string::npos) << lines[0];

    const nlohmann::json json =
        nlohmann::json::parse(runOnFile("check", file, {"--json"}).out).at("findings");
    ASSERT_EQ(json.size(), 1u);
    std::vector<std::size_t> all(30);
    for (std::size_t row = 0; row < all.size(); ++row)
        all[row] = row + 1;
    EXPECT_EQ(json[0].at("rows").get<std::vector<std::size_t>>(), all);
    // The JSON message is the same shortened line; the full list is in "rows".
    EXPECT_EQ(json[0].at("message"), lines[0]);
}

// Here the command gets no findings at all, so the outcome is an error and differs from exit code
// 1, which means that the file was read and something was found.
TEST(CheckCommandTest, FilesItCannotReadExitWith2)
{
    struct Case
    {
        std::string name;
        std::vector<std::string> args; // after FILE
        bool writeFile;
        std::string message;
    };
    // The file has 4 bytes. The 09 layout needs at least 16, so it is 12 bytes short, the size of
    // one binding, which agrees with the -1 in the message. The 10-byte file in checkCases is too
    // short as well, but there check reports a finding.
    const std::vector<Case> cases = {
        {"no such file", {}, false, "Cannot open file"},
        {"09 file too short", {"--edition", "09"}, true, "List capacity out of bounds (-1)"},
        {"unknown option", {"--output", "x"}, true, "unknown option \"--output\""},
        {"bad edition", {"--edition", "8"}, true, "unknown edition \"8\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const auto file = scratch / "user.log";
        if (c.writeFile)
            writeBytes(file, counting(4));
        expectError(runOnFile("check", file, c.args), c.message);
    }
}

} // namespace
} // namespace tovek::cli
