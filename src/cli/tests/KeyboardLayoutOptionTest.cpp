/*
 * Checks the --keyboard-layout option: which names show prints, which key set finds by a name,
 * which values are refused and what the help says. The layout in use is state of the whole
 * process, shared by the tests through the keys functions, so the fixture returns to the US names
 * before and after each test. Tests that need another layout skip where the system offers none.
 */
#include "CliTestSupport.h"
#include "keys/KeyboardServices.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tovek::cli {
namespace {

using namespace test;

// The names a show --json lists, in row order.
std::vector<std::string> keyNames(const RunResult& result)
{
    // at() throws when a member is missing, so a changed JSON shape fails the test instead of
    // giving an empty name.
    std::vector<std::string> names;
    const nlohmann::json json = nlohmann::json::parse(result.out);
    for (const auto& binding : json.at("bindings"))
        names.push_back(binding.at("key").get<std::string>());
    return names;
}

class KeyboardLayoutOptionTest : public ::testing::Test
{
protected:
    // Choosing "de" is only a probe for whether layouts can be chosen here. When it succeeds the
    // German names are in use, so the US names are set again before the test starts.
    void SetUp() override
    {
        if (keys::useKeyboardLayout({"de", {}}) == keys::LayoutChoice::NotAvailable)
            m_available = false;
        keys::useUsKeyboardLayout();
    }
    // The next test starts with the US names, as the program does without the option.
    void TearDown() override { keys::useUsKeyboardLayout(); }

    bool m_available = true;
};

TEST_F(KeyboardLayoutOptionTest, NamesTheKeysByTheLayoutGiven)
{
    if (!m_available)
        GTEST_SKIP() << "this system names keys by its own active layout";
    ScratchFolder scratch;
    // Y, Z, Q, A and right Ctrl on a US keyboard.
    const auto file = writeKeyFile(
        scratch, "Games",
        file0508(Header, {{21, 0, 0}, {44, 0, 1}, {16, 0, 2}, {30, 0, 3}, {157, 0, 4}}));
    struct Case
    {
        std::vector<std::string> options;
        std::vector<std::string> names;
    };
    // The key codes in the file stay the same and only their names change. Code 21 is Y on a US
    // keyboard and Z on a German one, and 44 is the reverse. The French layout turns 44, 16 and 30
    // into W, A and Q. Code 157 is Ctrl in each case. Both spellings of the option, with a space
    // and with "=", are used.
    const std::vector<Case> cases = {
        {{}, {"Y", "Z", "Q", "A", "Ctrl"}},
        {{"--keyboard-layout", "de"}, {"Z", "Y", "Q", "A", "Ctrl"}},
        {{"--keyboard-layout=fr"}, {"Y", "W", "A", "Q", "Ctrl"}},
        {{"--keyboard-layout", "us(dvorak)"}, {"F", ";", "'", "A", "Ctrl"}},
        {{"--keyboard-layout", "us"}, {"Y", "Z", "Q", "A", "Ctrl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        // Drops the layout of the case before, so that a case without the option really shows the
        // default.
        keys::useUsKeyboardLayout();
        std::vector<std::string> args = {"--json"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult result = runOnFile("show", file, args);
        ASSERT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(keyNames(result), c.names);
    }
}

// "Z" has to be looked up in the German layout, where it is code 21. By the US names it would be
// 44, so the saved code shows which layout was used. The other two values of the row stay 7 and 0.
TEST_F(KeyboardLayoutOptionTest, SetFindsAKeyByTheLayoutsName)
{
    if (!m_available)
        GTEST_SKIP() << "this system names keys by its own active layout";
    ScratchFolder scratch;
    const auto file = writeKeyFile(scratch, "Games", file0508(Header, {{30, 7, 0}}));
    const RunResult result = runOnFile("set", file, {"1", "Z", "--keyboard-layout", "de"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("-> 21 (\"Z\")"), std::string::npos) << result.out;
    EXPECT_EQ(readBytes(file), file0508(Header, {{21, 7, 0}}));
}

TEST_F(KeyboardLayoutOptionTest, RefusesWhatNamesNoLayoutAndWritesNothing)
{
    ScratchFolder scratch;
    const Bytes original = file0508(Header, {{30, 7, 0}});
    const auto file = writeKeyFile(scratch, "Games", original);
    struct Case
    {
        std::vector<std::string> options;
        std::string message;
    };
    // Where names cannot follow another layout, a well-formed name is refused as such.
    const auto refused = [this](const std::string& layout) {
        // Names the message for the system at hand, so this test runs everywhere and needs no
        // skip.
        return m_available
                   ? "unknown keyboard layout \"" + layout + "\""
                   : std::string("option --keyboard-layout is not available on this system");
    };
    // "de+fr" is not a well-formed name, so its message is the same on every system, as are those
    // for a missing value and a repeated option.
    const std::vector<Case> cases = {
        {{"--keyboard-layout", "xx"}, refused("xx")},
        {{"--keyboard-layout=us(no-such-variant)"}, refused("us(no-such-variant)")},
        {{"--keyboard-layout", "de+fr"}, "unknown keyboard layout \"de+fr\""},
        {{"--keyboard-layout"}, "option --keyboard-layout needs a value"},
        {{"--keyboard-layout", "de", "--keyboard-layout=fr"},
         "option --keyboard-layout is given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        // Row and key are valid by themselves, which leaves the option as the one reason to
        // refuse.
        std::vector<std::string> args = {"1", "Z"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult result = runOnFile("set", file, args);
        expectError(result, "tovek-keys-cli set: " + c.message);
        // Compared after each case, so a write before the refusal is caught in the case that made
        // it.
        EXPECT_EQ(readBytes(file), original);
    }
    // After "--" it is an operand like any other.
    const RunResult operand = runOnFile("show", file, {"--", "--keyboard-layout=de"});
    // show takes one file, and the text after "--" counts as a second.
    expectError(operand, "too many operands");
}

TEST_F(KeyboardLayoutOptionTest, EveryCommandsHelpDescribesIt)
{
    // These are the commands that take a key file; the general help below has to mention the
    // option too.
    for (const std::string command : {"show", "set", "convert", "check"}) {
        const RunResult result = runCommand({command, "--help"});
        EXPECT_EQ(result.code, 0);
        EXPECT_NE(result.out.find("--keyboard-layout LAYOUT[(VARIANT)]"), std::string::npos)
            << command;
    }
    EXPECT_NE(runCommand({"--help"}).out.find("--keyboard-layout"), std::string::npos);
}

} // namespace
} // namespace tovek::cli
