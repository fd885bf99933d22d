/*
 * Checks the program as a whole: its help, its version, its exit codes and the messages for
 * command lines it refuses. Several tests are tables of argument lists run through runCommand,
 * with the start, a part or the whole of the output given for each case. The memory test does its
 * work in a child process, because it lowers a limit for the whole process and then exits.
 */
#include "CliTestSupport.h"
#include "document/FileAccess.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace tovek::cli {
namespace {

using namespace test;

TEST(CliTest, EveryCommandHasHelp)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string usage;
    };
    const std::vector<Case> cases = {
        {{"--help"}, "Usage: tovek-keys-cli COMMAND"},
        {{"-h"}, "Usage: tovek-keys-cli COMMAND"},
        {{"help"}, "Usage: tovek-keys-cli COMMAND"},
        {{"show", "--help"}, "Usage: tovek-keys-cli show FILE"},
        {{"help", "show"}, "Usage: tovek-keys-cli show FILE"},
        {{"--help", "check"}, "Usage: tovek-keys-cli check FILE"},
        {{"-h", "find"}, "Usage: tovek-keys-cli find"},
        {{"set", "-h"}, "Usage: tovek-keys-cli set FILE BINDING KEY"},
        {{"convert", "--help"}, "Usage: tovek-keys-cli convert FILE --to"},
        {{"check", "--help"}, "Usage: tovek-keys-cli check FILE"},
        // Help wins over arguments that would be refused.
        {{"set", "no-such.log", "x", "--bogus", "--help"}, "Usage: tovek-keys-cli set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const RunResult result = runCommand(c.args);
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.err, "");
        // Compares just the start, which tells a command's help from the program's and leaves the
        // rest of the wording free to change.
        EXPECT_TRUE(result.out.starts_with(c.usage)) << result.out;
    }
}

TEST(CliTest, HelpTellsWhatRowAndTheExitCodesMean)
{
    EXPECT_NE(runCommand({"set", "--help"}).out.find("counting from 1"), std::string::npos);
    EXPECT_NE(runCommand({"show", "--help"}).out.find("counting from 1"), std::string::npos);
    const std::string check = runCommand({"check", "--help"}).out;
    EXPECT_NE(check.find("0 when there is nothing to report, 1 when there is, 2"),
              std::string::npos)
        << check;
}

// The program's help names every command that can end with 1, as its own help says.
TEST(CliTest, TheProgramsExitStatusNamesEveryCommandThatEndsWith1)
{
    const std::string program = runCommand({"--help"}).out;
    for (const auto& command : commands()) {
        SCOPED_TRACE(std::string(command->name()));
        // Read from the command's own declaration, so a command added to commands() is covered
        // without a change here. It depends on the phrase ", 1 when" in that text.
        const bool endsWith1 =
            command->declaration().exitStatus.find(", 1 when") != std::string_view::npos;
        // Blanks on both sides, as in " set ", keep a name from matching inside a longer word. The
        // program's text therefore has to put a blank, not a comma, after a command's name.
        std::string named(1, ' ');
        named.append(command->name()).push_back(' ');
        // Compared both ways: a command that does not end with 1 must not be named either.
        EXPECT_EQ(ProgramExitStatus.find(named) != std::string_view::npos, endsWith1)
            << ProgramExitStatus;
    }
    EXPECT_NE(program.find("restore --list no backup"), std::string::npos) << program;
}

TEST(CliTest, VersionIsTheProjectsVersion)
{
    const RunResult result = runCommand({"--version"});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, "");
    // regex_match has to match the whole output, so anything before the name or after the line end
    // fails.
    EXPECT_TRUE(
        std::regex_match(result.out, std::regex("tovek-keys-cli [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << result.out;
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
// The address space this process has mapped (VmSize), in bytes.
rlim_t addressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // For a line "VmSize:   5120 kB", substr(7) drops the label, stoull skips the blanks and
        // stops before " kB", and the shift by 10 turns kilobytes into bytes: 5120 becomes
        // 5242880.
        if (line.rfind("VmSize:", 0) == 0)
            return static_cast<rlim_t>(std::stoull(line.substr(7))) << 10;
    }
    // Without /proc, or without that line in it, the size counts as 0.
    return 0;
}

// A sanitizer reserves far more address space than the limit below leaves.
TEST(CliTest, ALackOfMemoryIsReportedWithTheFilesName)
{
    ScratchFolder scratch;
    const auto file = scratch / "Tovek08" / "user.log";
    writeBytes(file, {});
    // Holes only, and at the bound, so that it is read.
    std::filesystem::resize_file(file, document::MaxKeyFileSize);
    // EXPECT_EXIT runs this in a child process, so neither the limit nor std::exit touches the
    // tests that follow.
    const auto checkWithLittleMemory = [&file] {
        // Room for what runs before the file is read, not for the file.
        const rlim_t space = addressSpaceInUse() + (rlim_t{256} << 10);
        // Soft and hard limit alike, 256 KiB above what is mapped at this moment. Measuring first
        // matters: a fixed limit could fall below what the process already uses, and then
        // something other than reading the file would fail.
        const rlimit limit{space, space};
        setrlimit(RLIMIT_AS, &limit);
        const RunResult result = runCommand({"check", pathArg(file)});
        // runCommand returns the message as a string, while EXPECT_EXIT matches its pattern
        // against the child's real standard error, so the text is copied there.
        std::fputs(result.err.c_str(), stderr);
        std::exit(result.code);
    };
    EXPECT_EXIT(checkWithLittleMemory(), ::testing::ExitedWithCode(2),
                "^tovek-keys-cli check: .*user\\.log: not enough memory to read it\n$");
}
#endif

TEST(CliTest, AMissingOrUnknownCommandIsAnError)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string message;
    };
    // Command names are matched by case, and an unknown one is refused after help or --help as it
    // is in first place. "--version --help" shows that help does not win over the program's own
    // options as it does over a command's arguments.
    const std::vector<Case> cases = {
        {{}, "tovek-keys-cli: no command given"},
        {{"list", "user.log"}, "tovek-keys-cli: unknown command \"list\""},
        {{"SHOW", "user.log"}, "tovek-keys-cli: unknown command \"SHOW\""},
        {{"help", "list"}, "tovek-keys-cli: unknown command \"list\""},
        {{"--help", "list"}, "tovek-keys-cli: unknown command \"list\""},
        // The program's own options take nothing more than help's command.
        {{"--version", "x"},
         "tovek-keys-cli: too many operands, expected: --version (see \"tovek-keys-cli --help\")"},
        {{"--version", "--help"}, "tovek-keys-cli: too many operands, expected: --version"},
        {{"--help", "x", "y"}, "tovek-keys-cli: too many operands, expected: --help [COMMAND]"},
        {{"help", "show", "check"}, "tovek-keys-cli: too many operands, expected: help [COMMAND]"},
        {{"-h", "show", "--json"}, "tovek-keys-cli: too many operands, expected: -h [COMMAND]"},
        {{"--json"}, "tovek-keys-cli: unknown option \"--json\""},
        {{"--bogus", "show"}, "tovek-keys-cli: unknown option \"--bogus\""},
        // After "--" a "--help" is a file name, and there is no such file.
        {{"show", "--", "--help"}, "Cannot open file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        expectError(runCommand(c.args), c.message);
    }
}

// Command lines as a script author meets them, with all they print: the exit code and
// both outputs exactly. {FILE} stands for a Tovek 08 file of three rows, {OUT} for a
// file beside it.
// both outputs exactly. FILE stands for a Tovek 08 file of two rows, OUT for a file
// beside it.
TEST(CliTest, CommandLinesGiveTheirExitCodeAndOutputs)
{
    struct Case
    {
        std::vector<std::string> args;
        int code;
        std::string out;
        std::string err;
        // Has a default so that cases without standard input can leave it out.
        std::string input = {};
    };
    const std::string usage = " (see \"tovek-keys-cli set --help\")\n";
    // After "--" everything is an operand, so "-o{OUT}" there is a fourth one for set and is
    // refused, while before the operands it is taken as the option. "sh" fits one action and is
    // accepted; "s" fits two and is refused with both rows named. With --quiet or -q a save prints
    // nothing.
    const std::vector<Case> cases = {
        {{"--bogus"},
         2,
         "",
         "tovek-keys-cli: unknown option \"--bogus\" (see \"tovek-keys-cli --help\")\n"},
        {{"check", "{FILE}", "--bogus"},
         2,
         "",
         "tovek-keys-cli check: unknown option \"--bogus\" (see \"tovek-keys-cli check "
         "--help\")\n"},
        {{"check", "{FILE}", "-x"},
         2,
         "",
         "tovek-keys-cli check: unknown option \"-x\" (see \"tovek-keys-cli check --help\")\n"},
        {{"find", "{FILE}"},
         2,
         "",
         "tovek-keys-cli find: find takes no operands, expected: find [OPTION]... (see "
         "\"tovek-keys-cli find --help\")\n"},
        {{"set", "{FILE}", "pass"},
         2,
         "",
         "tovek-keys-cli set: missing operands, expected: set FILE BINDING KEY [OPTION]..." +
             usage},
        {{"convert", "{FILE}"},
         2,
         "",
         "tovek-keys-cli convert: option --to is required (see \"tovek-keys-cli convert "
         "--help\")\n"},
        {{"set", "{FILE}", "pass", "Nokey"},
         2,
         "",
         "tovek-keys-cli set: KEY \"Nokey\" is not a key code (a decimal number from 0 to "
         "4294967295) nor the name of a key" +
             usage},
        {{"set", "{FILE}", "#4", "A"},
         2,
         "",
         "tovek-keys-cli set: there is no row #4: the rows are 1 to 3 in \"{FILE}\"" + usage},
        {{"set", "{FILE}", "sh", "A", "--dry-run"},
         0,
         "row 2 \"Shoot/Hook-Tie Up\": key code 57 (\"Space\") -> 30 (\"A\"); would save "
         "\"{FILE}\" "
         "in the 2005-08 layout (dry run: nothing was written)\n",
         ""},
        {{"set", "{FILE}", "PASSING/switch player", "--", "30", "-o{OUT}"},
         2,
         "",
         "tovek-keys-cli set: too many operands, expected: set FILE BINDING KEY [OPTION]..." +
             usage},
        {{"set", "-o{OUT}", "{FILE}", "PASSING/switch player", "30"},
         0,
         "row 1 \"Passing/Switch Player\": key code 31 (\"S\") -> 30 (\"A\"); saved \"{OUT}\" in "
         "the "
         "2005-08 layout\n",
         ""},
        {{"set", "--quiet", "{FILE}", "#1", "30", "--output={OUT}"}, 0, "", ""},
        {{"apply", "{FILE}", "-", "-q", "-o{OUT}"}, 0, "", "", "Shoot = 30\n"},
        {{"apply", "{FILE}", "-", "--dry-run"},
         2,
         "",
         "tovek-keys-cli apply: standard input line 1: \"s\" fits 2 actions: \"Shoot/Hook-Tie Up\" "
         "(row 2), \"Speed Burst\" (row 3); give more of the name or #ROW (see \"tovek-keys-cli "
         "apply --help\")\n",
         "s = 30\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // A new folder and file per case, since some cases save and the next must not see the
        // result.
        const ScratchFolder scratch;
        const auto file = writeKeyFile(scratch, "Tovek08", file0508(Header, {A, B, {46, 0, 7}}));
        const auto out = scratch / "out.log";
        // Puts the real paths in for the placeholders, in the arguments and the expected outputs
        // alike, since the scratch folder's path is not known when the table is written.
        const auto substituted = [&](std::string text) {
            for (const auto& [name, path] :
                 {std::pair{std::string("{FILE}"), file}, std::pair{std::string("{OUT}"), out}}) {
                for (std::size_t at = text.find(name); at != std::string::npos;
                     at = text.find(name, at + 1)) {
                    const std::string shownPath = pathArg(path);
                    text.replace(at, name.size(), shownPath);
                    // Moves to the last character of the inserted path; the loop's at + 1 then
                    // goes on just behind it, so the path itself is not searched for placeholders.
                    // A path of 10 characters put in at 5 leaves at on 14, and the next search
                    // starts at 15.
                    at += shownPath.size() - 1;
                }
            }
            return text;
        };
        std::vector<std::string> args;
        for (const std::string& arg : c.args)
            args.push_back(substituted(arg));
        const RunResult result = runCommand(args, c.input);
        EXPECT_EQ(result.code, c.code);
        // Both outputs are compared whole, so an unexpected extra warning fails a case too.
        EXPECT_EQ(result.out, substituted(c.out));
        EXPECT_EQ(result.err, substituted(c.err));
    }
}

} // namespace
} // namespace tovek::cli
