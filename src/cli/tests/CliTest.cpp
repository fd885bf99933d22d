#include "CliTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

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
        {{"set", "-h"}, "Usage: tovek-keys-cli set FILE ROW CODE"},
        {{"convert", "--help"}, "Usage: tovek-keys-cli convert FILE --to"},
        {{"check", "--help"}, "Usage: tovek-keys-cli check FILE"},
        // Help wins over arguments that would be refused.
        {{"set", "no-such.log", "x", "--bogus", "--help"}, "Usage: tovek-keys-cli set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const RunResult result = RunCommand(c.args);
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(result.out.starts_with(c.usage)) << result.out;
    }
}

TEST(CliTest, HelpTellsWhatRowAndTheExitCodesMean)
{
    EXPECT_NE(RunCommand({"set", "--help"}).out.find("counting from 1"), std::string::npos);
    EXPECT_NE(RunCommand({"show", "--help"}).out.find("counting from 1"), std::string::npos);
    const std::string check = RunCommand({"check", "--help"}).out;
    EXPECT_NE(check.find("0 when there is nothing to report, 1 when there is, 2"),
              std::string::npos)
        << check;
}

TEST(CliTest, AMissingOrUnknownCommandIsAnError)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{}, "tovek-keys-cli: no command given"},
        {{"list", "user.log"}, "tovek-keys-cli: unknown command \"list\""},
        {{"SHOW", "user.log"}, "tovek-keys-cli: unknown command \"SHOW\""},
        {{"help", "list"}, "tovek-keys-cli: unknown command \"list\""},
        {{"--json"}, "tovek-keys-cli: unknown command \"--json\""},
        // After "--" a "--help" is a file name, and there is no such file.
        {{"show", "--", "--help"}, "Cannot open file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ExpectError(RunCommand(c.args), c.message);
    }
}

} // namespace
} // namespace tovek::cli
