/*
 * Checks --dry-run and -q on the commands that save, running each entry of savingCases() on a
 * fresh scratch folder. The dry-run tests look at the printed summary, the refusal and the files
 * left on disk; the quiet test compares its result with that of a run without -q. A command added
 * to the table goes through all three tests, so its arguments must really change the file.
 */
#include "CliTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tovek::cli {
namespace {

using namespace test;

// The commands that save, each with the arguments that make it change user.log in a
// "Tovek08" folder holding A, B and C.
struct SavingCase
{
    std::string command;
    std::vector<std::string> args;
    // Must be the start of the last line printed by a dry run, up to the "; would save" part.
    std::string change; // in the summary
};

// Built on the first call and shared by the tests, which copy args before adding options of their
// own.
const std::vector<SavingCase>& savingCases()
{
    static const std::vector<SavingCase> cases = {
        {"set", {"#2", "30"}, "row 2 \"Shoot/Hook-Tie Up\": key code 57 (\"Space\") -> 30 (\"A\")"},
        {"convert", {"--to", "09"}, "read 3 bindings in the 2005-08 layout (Tovek 08)"},
    };
    return cases;
}

TEST(SavingOptionsTest, DryRunSaysWhatWouldChangeAndWritesNothing)
{
    for (const SavingCase& c : savingCases()) {
        // The three targets are FILE itself, standard output and another file, the last with its
        // name joined to -o.
        for (const std::vector<std::string>& output :
             std::vector<std::vector<std::string>>{{}, {"-o", "-"}, {"-oother.log"}}) {
            SCOPED_TRACE(c.command + " " + ::testing::PrintToString(output));
            const ScratchFolder scratch;
            const auto fileName = writeKeyFile(scratch, "Tovek08", file0508(Header, {A, B, C}));
            const auto before = snapshot(scratch.path());
            std::vector<std::string> args = c.args;
            args.push_back("--dry-run");
            args.insert(args.end(), output.begin(), output.end());
            const RunResult result = runOnFile(c.command, fileName, args);

            EXPECT_EQ(result.code, 0) << result.err;
            EXPECT_EQ(result.err, "");
            const std::string target =
                output.empty()         ? std::string("\"").append(pathArg(fileName)).append("\"")
                : output.back() == "-" ? "standard output"
                                       : "\"other.log\"";
            // rfind from position 0 gives 0 only when the line starts with this text, so what
            // follows the target is left open.
            EXPECT_EQ(linesOf(result.out).back().rfind(c.change + "; would save " + target, 0), 0u)
                << result.out;
            EXPECT_NE(result.out.find("(dry run: nothing was written)"), std::string::npos);
            // No save, no backup, nothing beside the file.
            EXPECT_EQ(snapshot(scratch.path()), before);
        }
    }
}

TEST(SavingOptionsTest, DryRunStillRefusesWhatTheSaveWouldRefuse)
{
    for (const SavingCase& c : savingCases()) {
        SCOPED_TRACE(c.command);
        std::vector<std::string> args = c.args;
        args.push_back("--dry-run");
        // Bytes after the last record: saving would drop them.
        Bytes bytes = file0508(Header, {A, B, C});
        // The extra byte makes the size wrong for the layout, so a save would need --force, and
        // the dry run must say so too.
        bytes.push_back(std::byte{1});
        expectRefusedLeavingFiles(c.command, "Tovek08", bytes, args, "--force saves it anyway");
    }
}

TEST(SavingOptionsTest, QuietSavesAndPrintsNothing)
{
    for (const SavingCase& c : savingCases()) {
        SCOPED_TRACE(c.command);
        const ScratchFolder scratch;
        const auto fileName = writeKeyFile(scratch, "Tovek08", file0508(Header, {A, B, C}));
        const auto before = readBytes(fileName);
        // The loud run goes first and saves elsewhere, which leaves user.log as input for the
        // quiet run.
        const auto loudName = scratch / "loud.log";
        std::vector<std::string> loud = c.args;
        loud.push_back("-o" + pathArg(loudName));
        ASSERT_EQ(runOnFile(c.command, fileName, loud).code, 0);

        std::vector<std::string> args = c.args;
        args.push_back("-q");
        const RunResult result = runOnFile(c.command, fileName, args);
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        // Shows that the quiet run did save; the next line shows that it saved the same bytes as
        // the loud one.
        EXPECT_NE(readBytes(fileName), before);
        EXPECT_EQ(readBytes(fileName), readBytes(loudName));
    }
}

} // namespace
} // namespace tovek::cli
