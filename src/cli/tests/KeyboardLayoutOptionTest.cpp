/*
 * Runs the commands on small key files and checks that --keyboard-layout decides which names keys
 * are printed with and found by. Most tests write a file of known key codes, run a command on it,
 * then compare its output or the file's bytes with what the layout should give. The layout in use
 * is state shared through the keys services, so the fixture puts the US names back around each
 * test. Where the system cannot choose a layout, the tests that need one are skipped, while those
 * of refusals and help still run.
 */
#include "CliTestSupport.h"
#include "keys/KeyboardServices.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace tovek::cli {
namespace {

using namespace test;

// The names a show --json lists, in row order.
std::vector<std::string> keyNames(const RunResult& result)
{
    std::vector<std::string> names;
    const nlohmann::json json = nlohmann::json::parse(result.out);
    // A missing member makes at() throw, which fails the test instead of yielding a shorter list.
    for (const auto& binding : json.at("bindings"))
        names.push_back(binding.at("key").get<std::string>());
    return names;
}

// Learns before each test whether a layout can be chosen here, and leaves the US names in force
// both before and after it.
class KeyboardLayoutOptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The probe is itself a request for "de", so the US names must be set after it. Only
        // NotAvailable clears the flag: with any other answer the tests run, and a layout that is
        // not found shows as a failure rather than a skip.
        if (keys::useKeyboardLayout({"de", {}}) == keys::LayoutChoice::NotAvailable)
            m_available = false;
        keys::useUsKeyboardLayout();
    }
    // The next test starts with the US names, as the program does without the option.
    void TearDown() override { keys::useUsKeyboardLayout(); }

    // GoogleTest builds a new fixture object for each test, so this starts out true every time.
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
    // The codes stay the same and only the names move: code 44 is Z without the option, Y under
    // de, W under fr and ";" under us(dvorak). Both spellings of the option, with a blank and with
    // "=", are covered.
    const std::vector<Case> cases = {
        {{}, {"Y", "Z", "Q", "A", "Right Ctrl"}},
        {{"--keyboard-layout", "de"}, {"Z", "Y", "Q", "A", "Right Ctrl"}},
        {{"--keyboard-layout=fr"}, {"Y", "W", "A", "Q", "Right Ctrl"}},
        {{"--keyboard-layout", "us(dvorak)"}, {"F", ";", "'", "A", "Right Ctrl"}},
        {{"--keyboard-layout", "us"}, {"Y", "Z", "Q", "A", "Right Ctrl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        // Without this a case could pass or fail by the layout the case before it chose, rather
        // than by its own options.
        keys::useUsKeyboardLayout();
        std::vector<std::string> args = {"--json"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult result = runOnFile("show", file, args);
        ASSERT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(keyNames(result), c.names);
    }
}

TEST_F(KeyboardLayoutOptionTest, SetFindsAKeyByTheLayoutsName)
{
    if (!m_available)
        GTEST_SKIP() << "this system names keys by its own active layout";
    ScratchFolder scratch;
    const auto file = writeKeyFile(scratch, "Games", file0508(Header, {{30, 7, 0}}));
    // The option stands after the key but must already count when the key is looked up: Z is 21
    // under de and would be 44 under the US names.
    const RunResult result = runOnFile("set", file, {"1", "Z", "--keyboard-layout", "de"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("-> 21 (\"Z\")"), std::string::npos) << result.out;
    EXPECT_EQ(readBytes(file), file0508(Header, {{21, 7, 0}}));
}

// A name matches in the layout's capitals: small letters beyond a-z too.
TEST_F(KeyboardLayoutOptionTest, SetTakesANameInTheLayoutsSmallLetters)
{
    if (!m_available)
        GTEST_SKIP() << "this system names keys by its own active layout";
    struct Case
    {
        std::string layout;
        std::string key;
        std::uint32_t code;
        std::string printed;
    };
    // Small and capital letter lead to the same code, and the summary prints the capital for both.
    const std::vector<Case> cases = {
        {"de", "\u00F6", 39, "\u00D6"}, {"de", "\u00D6", 39, "\u00D6"},
        {"de", "\u00FC", 26, "\u00DC"}, {"de", "z", 21, "Z"},
        {"fr", "\u00E9", 3, "\u00C9"},  {"ru", "\u0439", 16, "\u0419"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout + " " + c.key);
        ScratchFolder scratch;
        const auto file = writeKeyFile(scratch, "Games", file0508(Header, {{30, 7, 0}}));
        const RunResult result =
            runOnFile("set", file, {"1", c.key, "--keyboard-layout", c.layout});
        ASSERT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(readBytes(file), file0508(Header, {{c.code, 7, 0}}));
        EXPECT_NE(result.out.find("(\"" + c.printed + "\")"), std::string::npos) << result.out;
    }
    // Under the US layout no key is called so.
    ScratchFolder scratch;
    const auto file = writeKeyFile(scratch, "Games", file0508(Header, {{30, 7, 0}}));
    // The layout is given outright because the last case of the loop chose "ru".
    expectError(runOnFile("set", file, {"1", "\u00F6", "--keyboard-layout", "us"}),
                "is not a key code (a decimal number from 0 to 4294967295) nor the name of a key");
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
        return m_available
                   ? "unknown keyboard layout \"" + layout + "\""
                   : std::string("option --keyboard-layout is not available on this system");
    };
    // The last three are wrong in form, so their messages are the same whether or not the system
    // can choose a layout.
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
        // A change that would succeed without the option: row 1 would go from 30 to 44. A command
        // that wrote before refusing would therefore fail the comparison of bytes.
        std::vector<std::string> args = {"1", "Z"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult result = runOnFile("set", file, args);
        expectError(result, "tovek-keys-cli set: " + c.message);
        EXPECT_EQ(readBytes(file), original);
    }
    // After "--" it is an operand like any other.
    const RunResult operand = runOnFile("show", file, {"--", "--keyboard-layout=de"});
    expectError(operand, "too many operands");
}

// The Key column of a text listing whose rows all have one action: what follows the
// action's column, less the code, index and extra columns.
std::vector<std::string> listedKeys(const RunResult& result)
{
    std::vector<std::string> keys;
    const std::vector<std::string> lines = linesOf(result.out);
    const auto header = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("Row  Extended");
    });
    // An empty list is no match for the names from the JSON listing, so a missing header fails in
    // the caller.
    if (header == lines.end())
        return keys;
    const std::size_t keyColumn = header->find("Key");
    for (auto line = header + 1; line != lines.end(); ++line) {
        // The min keeps substr from throwing on a line that ends before the Key column.
        std::string cell = line->substr(std::min(keyColumn, line->size()));
        // Names may hold blanks, so the three columns are taken off from the right, each of them
        // one word: "Right Ctrl  157  0  0" loses 0, 0 and 157, and the last trim leaves "Right
        // Ctrl". For a key without a name only blanks remain; find_last_not_of then gives npos,
        // npos + 1 is 0, and the cell becomes empty.
        for (int column = 0; column < 3; ++column)
            cell.erase(cell.find_last_not_of(' ') + 1).erase(cell.find_last_of(' ') + 1);
        keys.push_back(cell.erase(cell.find_last_not_of(' ') + 1));
    }
    return keys;
}

// Every name show prints, apply's text form and set take back as the same code, for every
// code from 0 to 255, in the layouts players have.
TEST_F(KeyboardLayoutOptionTest, EveryNameShowPrintsIsTakenBackAsItsCode)
{
    if (!m_available)
        GTEST_SKIP() << "this system names keys by its own active layout";
    Records records;
    // One row per code in rising order, so a name's index in the listing is its code.
    for (std::uint32_t code = 0; code < 256; ++code)
        records.push_back({code, 0, 0});
    for (const std::string layout : {"us", "de", "fr"}) {
        SCOPED_TRACE(layout);
        ScratchFolder scratch;
        const auto file = writeKeyFile(scratch, "Tovek08", file0508(Header, records));
        const RunResult text = runOnFile("show", file, {"--keyboard-layout", layout});
        const RunResult json = runOnFile("show", file, {"--json", "--keyboard-layout", layout});
        ASSERT_EQ(text.code, 0) << text.err;
        ASSERT_EQ(json.code, 0) << json.err;
        const std::vector<std::string> names = keyNames(json);
        ASSERT_EQ(listedKeys(text), names);
        // The loops below index names by code up to 255, so the test must stop here if the size
        // differs.
        ASSERT_EQ(names.size(), 256u);

        // All the named keys at once, through a setup, onto a file of Esc keys...
        // (Streams rather than "+": GCC 12's -Wrestrict misreads some concatenations.)
        std::ostringstream setup;
        Records expected;
        for (std::uint32_t code = 0; code < 256; ++code) {
            const std::string& name = names[code];
            // A code without a name gets no line, so its row keeps the Esc code, 1. Under de, code
            // 21 gives "#22 = Z", as rows count from 1.
            if (!name.empty())
                setup << '#' << code + 1 << " = " << name << '\n';
            expected.push_back({name.empty() ? 1 : code, 0, 0});
        }
        const auto target =
            writeKeyFile(scratch, "Other/Tovek08", file0508(Header, Records(256, {1, 0, 0})));
        const RunResult applied =
            runCommand({"apply", pathArg(target), "-", "--keyboard-layout", layout}, setup.str());
        ASSERT_EQ(applied.code, 0) << applied.err;
        EXPECT_EQ(readBytes(target), file0508(Header, expected));

        // ...and each one through set, whose summary names the key as show does.
        std::size_t named = 0;
        for (std::uint32_t code = 0; code < 256; ++code) {
            if (names[code].empty())
                continue;
            ++named;
            SCOPED_TRACE(names[code]);
            const RunResult set = runOnFile(
                "set", target, {"1", names[code], "--keyboard-layout", layout, "--no-backup"});
            ASSERT_EQ(set.code, 0) << set.err;
            std::ostringstream change;
            change << "-> " << code << " (\"" << names[code] << "\")";
            EXPECT_NE(set.out.find(change.str()), std::string::npos) << set.out;
            // Each run changes row 1 again, on top of the run before, so the other rows must still
            // be as apply left them.
            Records now = expected;
            now.front().keyCode = code;
            EXPECT_EQ(readBytes(target), file0508(Header, now));
        }
        // Every layout names the same keys.
        EXPECT_EQ(named, 118u);
    }
}

TEST_F(KeyboardLayoutOptionTest, EveryCommandsHelpDescribesIt)
{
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
