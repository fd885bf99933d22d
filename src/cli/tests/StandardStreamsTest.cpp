/*
 * Runs the commands with "-" in place of a file name, for standard input and for the output of set
 * and convert. An image is passed in as a string, and the result is compared byte for byte or line
 * by line. The written file goes to standard output and the summary to standard error, so the two
 * never mix. Other cases cover what standard input lacks compared with a file: a folder to
 * recognise an edition from, a name to print and a place to save to. The last test calls the
 * reading function directly, to check its size bound.
 */
#include "CliTestSupport.h"
#include "cli/CommandSupport.h"
#include "document/KeyFileError.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace tovek::cli {
namespace {

using namespace test;

// The extra words differ, so a command that dropped or swapped them would not produce the expected
// bytes.
const Records Two = {{31, 0xA0, 0}, {57, 0xB0, 1}};

// Takes the length from the buffer, because an image contains NUL bytes at which a plain C string
// would end.
std::string text(const Bytes& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(StandardStreamsTest, ShowAndCheckReadStandardInput)
{
    // Both rows use key code 31 for different actions. show lists them without complaint, while
    // check reports them as one finding.
    const std::string image = text(file09(Header, 1, {{31, 0, 0}, {31, 0, 1}}));

    const RunResult listed = runCommand({"show", "-", "--edition", "09"}, image);
    ASSERT_EQ(listed.code, 0) << listed.err;
    const std::vector<std::string> lines = linesOf(listed.out);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "File:        standard input");
    EXPECT_EQ(lines[1], "Edition:     Tovek 09 (chosen with --edition)");
    EXPECT_EQ(lines[4], "Rookie Mode: on");
    EXPECT_EQ(lines[5], "Bindings:    2");

    // Without --edition nothing is recognised: there is no folder.
    const RunResult none = runCommand({"show", "-"}, text(file0508(Header, Two)));
    ASSERT_EQ(none.code, 0) << none.err;
    EXPECT_EQ(linesOf(none.out)[1],
              "Edition:     none (standard input has no folder name to recognise one by)");

    const nlohmann::json json =
        nlohmann::json::parse(runCommand({"show", "-", "--json"}, image).out);
    EXPECT_TRUE(json.at("file").is_null());

    const RunResult checked = runCommand({"check", "-", "--edition", "09", "--json"}, image);
    // Exit code 1 means that check read the file and found something; a file it can't read gives
    // an error instead.
    EXPECT_EQ(checked.code, 1);
    const nlohmann::json findings = nlohmann::json::parse(checked.out);
    EXPECT_TRUE(findings.at("file").is_null());
    // Makes sure there is an element before the first one is read.
    ASSERT_EQ(findings.at("findings").size(), 1u);
    EXPECT_NE(
        findings.at("findings")[0].at("message").get<std::string>().find("is bound to 2 rows"),
        std::string::npos);
}

// In "set" the key name C becomes code 46, while the row's extra word and action index stay as
// they were. "set as 09" gives row 1 the code 57 that row 2 already has, and set still succeeds.
// "convert" adds the Rookie Mode word the 2005-08 layout lacks, as 0, and keeps the records
// unchanged.
TEST(StandardStreamsTest, SetAndConvertWriteTheFileToStandardOutput)
{
    struct Case
    {
        std::string name;
        std::vector<std::string> args;
        Bytes in;
        Bytes out;
        std::string summary;
    };
    const std::vector<Case> cases = {
        {"set",
         {"set", "-", "2", "C", "-o", "-"},
         file0508(Header, Two),
         file0508(Header, {Two[0], {46, 0xB0, 1}}),
         "row 2 \"Shoot/Hook-Tie Up\": key code 57 (\"Space\") -> 46 (\"C\"); wrote standard "
         "output in the 2005-08 layout\n"},
        {"set as 09",
         {"set", "-", "1", "57", "--edition", "09", "-o", "-"},
         file09(Header, 1, Two),
         file09(Header, 1, {{57, 0xA0, 0}, Two[1]}),
         "row 1 \"Passing/Switch Player\": key code 31 (\"S\") -> 57 (\"Space\"); wrote "
         "standard output in the 09 layout\n"},
        {"convert",
         {"convert", "-", "--to", "09", "-o", "-"},
         file0508(Header, Two),
         file09(Header, 0, Two),
         "read 2 bindings in the 2005-08 layout (none); wrote standard output in the 09 "
         "layout (Tovek 09)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult result = runCommand(c.args, text(c.in));
        EXPECT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(result.out, text(c.out));
        EXPECT_EQ(result.err, c.summary);
    }
}

TEST(StandardStreamsTest, AFileReadToStandardOutputLeavesTheFileAlone)
{
    ScratchFolder scratch;
    const auto file = writeKeyFile(scratch, "Tovek08", file0508(Header, Two));
    // Taken of the whole scratch folder, not just the key file, and compared again after the run.
    const auto before = snapshot(scratch.path());
    const RunResult result = runOnFile("convert", file, {"--to", "09", "-o", "-"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, text(file09(Header, 0, Two)));
    EXPECT_EQ(snapshot(scratch.path()), before);
}

TEST(StandardStreamsTest, StandardInputNeedsOutAndIsNamedInEveryError)
{
    struct Case
    {
        std::string name;
        std::vector<std::string> args;
        Bytes in;
        std::string message;
    };
    // Each message names standard input where a file's path would otherwise stand. The two short
    // inputs check "1 byte" against "4 bytes". Past the bound the message gives no total, whereas
    // for a file on disk it states the exact size.
    const std::vector<Case> cases = {
        {"set without -o",
         {"set", "-", "1", "2"},
         file0508(Header, Two),
         "FILE \"-\" is standard input, which cannot be saved over: give -o OUT"},
        {"convert without -o",
         {"convert", "-", "--to", "09"},
         file0508(Header, Two),
         "FILE \"-\" is standard input"},
        {"too short, one byte",
         {"show", "-", "--edition", "09"},
         octets({1}),
         "Cannot read standard input (1 byte) in the 09 layout."},
        {"too short, four bytes",
         {"check", "-", "--edition", "09"},
         counting(4),
         "Cannot read standard input (4 bytes) in the 09 layout."},
        {"no bindings to convert",
         {"convert", "-", "--to", "09", "-o", "-"},
         file0508(Header, {}),
         "standard input holds no bindings in the 2005-08 layout"},
        {"one row only",
         {"set", "-", "2", "3", "-o", "-"},
         file0508(Header, {Two[0]}),
         "there is no row 2: standard input holds 1 binding, row 1"},
        {"a byte past the bound",
         {"show", "-"},
         counting(document::MaxKeyFileSize + 1),
         "Cannot read standard input. It holds more than a key file can (1 MiB, 1048576 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectError(runCommand(c.args, text(c.in)), c.message);
    }
}

// Standard input is held to the bound of any key file.
TEST(StandardStreamsTest, StandardInputIsReadUpToTheBound)
{
    // The content is no key file, which doesn't matter here: this function limits the size and
    // leaves the layout to later steps. Exactly the bound is still accepted.
    std::istringstream fits(std::string(document::MaxKeyFileSize, 'x'));
    EXPECT_EQ(readStandardInput(fits).size(), document::MaxKeyFileSize);

    // Empty input gives an empty result, not an error.
    std::istringstream empty;
    EXPECT_TRUE(readStandardInput(empty).empty());

    // One byte over the bound is enough for a refusal.
    std::istringstream tooMuch(std::string(document::MaxKeyFileSize + 1, 'x'));
    try {
        readStandardInput(tooMuch);
        ADD_FAILURE() << "a byte past the bound read";
    } catch (const document::KeyFileError& error) {
        EXPECT_STREQ(error.what(), "Cannot read standard input. It holds more than a key file "
                                   "can (1 MiB, 1048576 bytes)");
    }
}

} // namespace
} // namespace tovek::cli
