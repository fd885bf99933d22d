#include "CliTestSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
        {{"set", "-h"}, "Usage: tovek-keys-cli set FILE ROW KEY"},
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

TEST(CliTest, VersionIsTheProjectsVersion)
{
    const RunResult result = runCommand({"--version"});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(
        std::regex_match(result.out, std::regex("tovek-keys-cli [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << result.out;
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
// A sanitizer reserves far more address space than the limit below leaves.
TEST(CliTest, ALackOfMemoryIsReportedWithTheFilesName)
{
    ScratchFolder scratch;
    const auto file = scratch / "Tovek08" / "user.log";
    writeBytes(file, {});
    // Holes only, and below the size a key file may have, so that it is read.
    std::filesystem::resize_file(file, std::uintmax_t{250} << 20);
    // `check` keeps the records (a listing reads the file twice instead).
    const auto checkWithLittleMemory = [&file] {
        const rlim_t space = rlim_t{256} << 20;
        const rlimit limit{space, space};
        setrlimit(RLIMIT_AS, &limit);
        const RunResult result = runCommand({"check", pathArg(file)});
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
        expectError(runCommand(c.args), c.message);
    }
}

} // namespace
} // namespace tovek::cli
