// KEY as a player types it, where the command line takes one: set's operand, a line of a
// setup's text form and the bash completion's answers.

#include "CliTestSupport.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tovek::cli {
namespace {

using namespace test;

struct NameCase
{
    std::vector<std::string> key; // KEY, and the options that pick among keys
    std::uint32_t code;
    // Whether completion offers the name: it offers the name each key is printed with.
    bool offered;
};

// With the US English names, as the tests run unless a layout is chosen.
const std::vector<NameCase> NameCases = {
    // Names of one key.
    {{"C"}, 46, true},
    {{"c"}, 46, true},
    {{"Space"}, 57, true},
    {{"SPACE"}, 57, true},
    {{"F7"}, 65, true},
    {{"Esc"}, 1, true},
    // The arrows and the navigation block: the grey keys, and the numeric pad's by their
    // own names.
    {{"Up"}, 200, true},
    {{"up"}, 200, true},
    {{"Num 8"}, 72, true},
    {{"Down"}, 208, true},
    {{"Num 2"}, 80, true},
    {{"Left"}, 203, true},
    {{"Num 4"}, 75, true},
    {{"Right"}, 205, true},
    {{"Num 6"}, 77, true},
    {{"Home"}, 199, true},
    {{"Num 7"}, 71, true},
    {{"End"}, 207, true},
    {{"Num 1"}, 79, true},
    {{"PgUp"}, 201, true},
    {{"Page Up"}, 201, false},
    {{"Num 9"}, 73, true},
    {{"PgDn"}, 209, true},
    {{"Page Down"}, 209, false},
    {{"Num 3"}, 81, true},
    {{"Ins"}, 210, true},
    {{"Insert"}, 210, false},
    {{"Num 0"}, 82, true},
    {{"Del"}, 211, true},
    {{"Delete"}, 211, false},
    {{"Num Del"}, 83, true},
    // Enter the main one; Ctrl, Alt and Shift the left ones.
    {{"Enter"}, 28, true},
    {{"Num Enter"}, 156, true},
    {{"num enter"}, 156, true},
    {{"Ctrl"}, 29, true},
    {{"Left Ctrl"}, 29, false},
    {{"Right Ctrl"}, 157, true},
    {{"RIGHT CTRL"}, 157, true},
    {{"Alt"}, 56, true},
    {{"left alt"}, 56, false},
    {{"Right Alt"}, 184, true},
    {{"Shift"}, 42, true},
    {{"Left Shift"}, 42, false},
    {{"Right Shift"}, 54, true},
    // The Tab key, not the key past the main block that has its name.
    {{"Tab"}, 15, true},
    {{"F13"}, 100, true},
    {{"/"}, 53, true},
    {{"Num /"}, 181, true},
    // --plain and --extended take the keys of one kind.
    {{"Up", "--plain"}, 72, false},
    {{"--extended", "Up"}, 200, false},
    {{"Del", "--plain"}, 83, false},
    {{"Ctrl", "--extended"}, 157, false},
    {{"Ctrl", "--plain"}, 29, false},
    {{"Enter", "--extended"}, 156, false},
    {{"Alt", "--extended"}, 184, false},
    {{"Shift", "--plain"}, 42, false},
    {{"/", "--extended"}, 181, false},
    {{"C", "--plain"}, 46, false},
    {{"Page Up", "--extended"}, 201, false},
    // A number is always a code: 1 is Esc, the key "1" is "Digit 1", 2.
    {{"1"}, 1, false},
    {{"Digit 1"}, 2, true},
    {{"digit 0"}, 11, true},
};

TEST(KeyOperandTest, SetTakesEachNameAsTheKeyItMeans)
{
    for (const NameCase& c : NameCases) {
        SCOPED_TRACE(::testing::PrintToString(c.key));
        ScratchFolder scratch;
        const auto file = writeKeyFile(scratch, "Tovek08", file0508(Header, {A, B}));
        std::vector<std::string> args = {"2"};
        args.insert(args.end(), c.key.begin(), c.key.end());
        const RunResult result = runOnFile("set", file, args);
        ASSERT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(readBytes(file), file0508(Header, {A, withCode(B, c.code)}));
    }
}

TEST(KeyOperandTest, ASetupLineTakesEachNameAsSetDoes)
{
    for (const NameCase& c : NameCases) {
        if (c.key.size() != 1)
            continue; // a setup has no options to pick among keys
        SCOPED_TRACE(c.key.front());
        ScratchFolder scratch;
        const auto file = writeKeyFile(scratch, "Tovek08", file0508(Header, {A, B}));
        const RunResult result =
            runCommand({"apply", pathArg(file), "-"}, "# as typed\n#2 = " + c.key.front() + "\n");
        ASSERT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(readBytes(file), file0508(Header, {A, withCode(B, c.code)}));
    }
}

std::vector<std::string> completed(const std::filesystem::path& file, const std::string& word)
{
    const RunResult result = runCommand({"__complete", "3", "set", pathArg(file), "2", word});
    EXPECT_EQ(result.code, 0);
    return linesOf(result.out);
}

TEST(KeyOperandTest, CompletionOffersTheNamesKeysArePrintedWith)
{
    ScratchFolder scratch;
    const auto file = writeKeyFile(scratch, "Tovek08", file0508(Header, {A, B}));
    for (const NameCase& c : NameCases) {
        const std::string& name = c.key.front();
        if (c.key.size() != 1 || name == "1")
            continue;
        SCOPED_TRACE(name);
        // Offered as it is printed, whatever the case it was typed in.
        const std::vector<std::string> names = completed(file, name);
        const auto sameName = [&name](const std::string& offered) {
            return std::equal(offered.begin(), offered.end(), name.begin(), name.end(),
                              [](char a, char b) { return std::toupper(a) == std::toupper(b); });
        };
        EXPECT_EQ(std::count_if(names.begin(), names.end(), sameName), c.offered ? 1 : 0)
            << ::testing::PrintToString(names);
    }
    EXPECT_EQ(completed(file, "right"),
              (std::vector<std::string>{"Right", "Right Alt", "Right Ctrl", "Right Shift",
                                        "Right Windows"}));
    EXPECT_EQ(completed(file, "'num e'"), std::vector<std::string>{"Num Enter"});

    // Every name it offers, set takes as a key of its own.
    std::vector<std::uint32_t> codes;
    for (const std::string& name : completed(file, "")) {
        SCOPED_TRACE(name);
        const RunResult result = runOnFile("set", file, {"1", name, "--no-backup"});
        ASSERT_EQ(result.code, 0) << result.err;
        const Bytes bytes = readBytes(file);
        ASSERT_GE(bytes.size(), 8u);
        std::uint32_t code = 0;
        for (std::size_t i = 0; i < 4; ++i)
            code |= std::to_integer<std::uint32_t>(bytes[4 + i]) << (8 * i);
        codes.push_back(code);
    }
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end())
        << "two names offered for one key";
    EXPECT_EQ(codes.size(), 117u);
}

} // namespace
} // namespace tovek::cli
