#include "cli/Setup.h"

#include "CliTestSupport.h"
#include "cli/BindingSelector.h"
#include "cli/UsageError.h"
#include "document/ActionTables.h"
#include "document/KeyDocument.h"
#include "document/KeyFileError.h"
#include "document/Utf.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <variant>
#include <vector>

namespace tovek::cli {

void PrintTo(const SetupEntry& entry, std::ostream* os)
{
    *os << "{\"" << entry.target << "\", ";
    if (const auto* text = std::get_if<std::string>(&entry.key))
        *os << "key \"" << *text << "\"";
    else
        *os << "code " << std::get<std::uint32_t>(entry.key);
    *os << ", " << entry.origin << (entry.wholeName ? ", whole name}" : "}");
}

namespace {

using namespace test;
using Entries = std::vector<SetupEntry>;

const std::string SetupName = "\"keys.txt\"";

struct SetupCase
{
    std::string name;
    std::string text;
    std::variant<Entries, std::string> expected; // the entries, or an error's words
};

void expectSetups(const std::vector<SetupCase>& cases)
{
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const Entries entries = parseSetup(c.text, SetupName);
            ASSERT_EQ(c.expected.index(), 0u) << "read, not refused";
            EXPECT_EQ(entries, std::get<Entries>(c.expected));
        } catch (const UsageError& error) {
            const std::string message = error.what();
            ASSERT_EQ(c.expected.index(), 1u) << message;
            EXPECT_NE(message.find(std::get<std::string>(c.expected)), std::string::npos)
                << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

TEST(SetupTest, TextForm)
{
    expectSetups({
        {"one binding a line, a row by its number", "Speed Burst = Space\n#3 = 57\n",
         Entries{{"Speed Burst", std::string("Space"), "line 1"},
                 {"#3", std::string("57"), "line 2"}}},
        {"blanks dropped, inner ones kept; no line end at the end",
         "  Pass/Switch\t=\t Right Ctrl  \nM. Deke Up=Num 8",
         Entries{{"Pass/Switch", std::string("Right Ctrl"), "line 1"},
                 {"M. Deke Up", std::string("Num 8"), "line 2"}}},
        {"comments and blank lines count as lines but set nothing",
         "# my keys\n\n   \n#\n  # Speed Burst = S\n#F1 = 2\nF1 = 3\n",
         Entries{{"F1", std::string("3"), "line 7"}}},
        {"# and a digit is a row, not a comment", "#17=F\n  #2 = G\n",
         Entries{{"#17", std::string("F"), "line 1"}, {"#2", std::string("G"), "line 2"}}},
        {"byte order mark and CRLF",
         "\xEF\xBB\xBF"
         "Speed Burst = Space\r\n\r\nPause = P\r\n",
         Entries{{"Speed Burst", std::string("Space"), "line 1"},
                 {"Pause", std::string("P"), "line 3"}}},
        {"the first = divides: the key may be = or #", "Speed Burst = =\nPause==\nF1 = #\n",
         Entries{{"Speed Burst", std::string("="), "line 1"},
                 {"Pause", std::string("="), "line 2"},
                 {"F1", std::string("#"), "line 3"}}},
        {"a name that is not ASCII is kept as written", "Pause = \xC3\x96\n",
         Entries{{"Pause", std::string("\xC3\x96"), "line 1"}}},
        {"no =", "Speed Burst = Space\nPause P\n",
         "\"keys.txt\" line 2: no \"=\" between an action and a key"},
        {"no action", "\n = Space\n", "\"keys.txt\" line 2: no action left of \"=\""},
        {"no key", "Speed Burst =  \r\n", "\"keys.txt\" line 1: no key right of \"=\""},
        {"nothing but comments", "# nothing yet\r\n\r\n", "\"keys.txt\" lists no binding"},
        {"empty", "", "\"keys.txt\" lists no binding"},
        {"only a byte order mark", "\xEF\xBB\xBF", "\"keys.txt\" lists no binding"},
        {"a key file given as a setup", std::string("\x02RAE\0\0\0\0", 8),
         "\"keys.txt\" holds a NUL byte: a setup is text"},
    });
}

TEST(SetupTest, JsonForm)
{
    expectSetups({
        {"an action by its name or its row, a key by its code or its name",
         R"({"bindings": [{"action": "Speed Burst", "scan_code": 57},
                          {"row": 3, "key": "Space"}]})",
         Entries{{"Speed Burst", std::uint32_t{57}, "binding 1", true},
                 {"#3", std::string("Space"), "binding 2", true}}},
        {"the name before the row, the code before the key name; other members ignored",
         "\xEF\xBB\xBF \r\n\t{\"file\": null, \"bindings\": [{\"row\": 9, \"action\": \"F1\", "
         "\"key\": \"Ctrl\", \"scan_code\": 4294967295, \"extended\": \"?\"}]}",
         Entries{{"F1", std::uint32_t{4294967295u}, "binding 1", true}}},
        {"not JSON", "{\"bindings\": [", "\"keys.txt\" line 1: not valid JSON: "},
        {"a number too large", R"({"bindings": [], "x": 4E4444})",
         "\"keys.txt\": not valid JSON: a number is too large"},
        {"not JSON, on line 3", "{\n  \"bindings\": [\n    {\"action\": \"F1\" \"key\": \"S\"}\n]}",
         "\"keys.txt\" line 3: not valid JSON: syntax error"},
        {"more after the object", "{\"bindings\": []}\nPause = P\n",
         "\"keys.txt\" line 2: not valid JSON"},
        {"no bindings array", R"({"rows": []})",
         "\"keys.txt\": the JSON object has no \"bindings\" array"},
        {"bindings not an array", R"({"bindings": {"action": "F1"}})",
         "\"keys.txt\": the JSON object has no \"bindings\" array"},
        {"no bindings", R"({"bindings": []})", "\"keys.txt\" lists no binding"},
        {"a binding not an object", R"({"bindings": [{"action": "F1", "key": "S"}, [1]]})",
         "\"keys.txt\" binding 2: is not a JSON object"},
        {"action a number", R"({"bindings": [{"action": 5, "key": "S"}]})",
         "\"keys.txt\" binding 1: \"action\" is not a string"},
        {"action null", R"({"bindings": [{"action": null, "row": 1, "key": "S"}]})",
         "binding 1: \"action\" is not a string"},
        {"action empty", R"({"bindings": [{"action": "", "key": "S"}]})",
         "binding 1: \"action\" is empty"},
        {"row 0", R"({"bindings": [{"row": 0, "key": "S"}]})",
         "binding 1: \"row\" is not a row number"},
        {"row negative", R"({"bindings": [{"row": -1, "key": "S"}]})",
         "binding 1: \"row\" is not a row number"},
        {"row fractional", R"({"bindings": [{"row": 1.5, "key": "S"}]})",
         "binding 1: \"row\" is not a row number"},
        {"row a string", R"({"bindings": [{"row": "1", "key": "S"}]})",
         "binding 1: \"row\" is not a row number"},
        {"neither action nor row", R"({"bindings": [{"key": "S"}]})",
         "binding 1: has neither \"action\" nor \"row\""},
        {"scan code negative", R"({"bindings": [{"row": 1, "scan_code": -1}]})",
         "binding 1: \"scan_code\" is not a key code (a number from 0 to 4294967295)"},
        {"scan code too large", R"({"bindings": [{"row": 1, "scan_code": 4294967296}]})",
         "binding 1: \"scan_code\" is not a key code"},
        {"scan code a string, even beside a key name",
         R"({"bindings": [{"row": 1, "scan_code": "57", "key": "Space"}]})",
         "binding 1: \"scan_code\" is not a key code"},
        {"key a number", R"({"bindings": [{"row": 1, "key": 57}]})",
         "binding 1: \"key\" is not a string"},
        {"key empty", R"({"bindings": [{"row": 1, "key": ""}]})", "binding 1: \"key\" is empty"},
        {"neither scan code nor key", R"({"bindings": [{"row": 1}]})",
         "binding 1: has neither \"scan_code\" nor \"key\""},
    });
}

TEST(SetupTest, SizeIsBounded)
{
    // A megabyte of comment after one binding is still a setup; a byte more is not.
    const std::string binding = "Pause = P\n";
    std::string text = binding + std::string(MaxSetupSize - binding.size() - 1, '#') + "\n";
    ASSERT_EQ(text.size(), MaxSetupSize);
    EXPECT_EQ(parseSetup(text, SetupName), (Entries{{"Pause", std::string("P"), "line 1"}}));

    text += "\n";
    try {
        parseSetup(text, SetupName);
        ADD_FAILURE() << "a setup over the bound was read";
    } catch (const document::KeyFileError& error) {
        EXPECT_STREQ(error.what(), "\"keys.txt\" is too large for a setup (1048577 bytes; a "
                                   "setup is at most 1 MB)");
    }
}

// What show --json prints of a file reads back as a setup that sets every binding to the
// key it has, and each binding's action names its own row.
TEST(SetupTest, ShowJsonReadsBack)
{
    // The key codes include one with its top bit set and an extended one, and an action
    // index the edition does not know: the codes must come back exactly, not by name.
    const Records records = {
        {31, 0, 0}, {157, 7, 7}, {0x8000001Fu, 0, 16}, {200, 0, 25}, {57, 0, 99}, {28, 0, 29},
    };
    const Bytes bytes = file0508(Header, records);
    const RunResult shown =
        runCommand({"show", "--json", "--edition", "2005", "-"},
                   std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    ASSERT_EQ(shown.code, 0) << shown.err;

    const Entries entries = parseSetup(shown.out, "standard input");
    Entries expected;
    const document::ActionTable& actions = document::actionTableFor(document::Edition::Tovek2005);
    for (std::size_t i = 0; i < records.size(); ++i)
        expected.push_back(
            {document::toUtf8(document::actionNameText(actions, records[i].actionIndex)),
             records[i].keyCode, "binding " + std::to_string(i + 1), true});
    EXPECT_EQ(entries, expected);

    document::KeyDocument file;
    file.open(bytes, document::Edition::Tovek2005);
    const BindingSelector selector(file, document::Edition::Tovek2005);
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(selector.row(entries[i].target), i) << entries[i].target;
}

} // namespace
} // namespace tovek::cli
