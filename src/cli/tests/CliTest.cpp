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
// The address space this process has mapped (VmSize), in bytes.
rlim_t addressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmSize:", 0) == 0)
            return static_cast<rlim_t>(std::stoull(line.substr(7))) << 10;
    }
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
    const auto checkWithLittleMemory = [&file] {
        // Room for what runs before the file is read, not for the file.
        const rlim_t space = addressSpaceInUse() + (rlim_t{256} << 10);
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

} // namespace
} // namespace tovek::cli
