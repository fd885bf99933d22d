/*
 * Tests the way of a setup, a list of actions and the keys they take, from text into a key file.
 * parseSetup reads the plain or the JSON form into entries that remember where they stood;
 * resolveSetup finds their rows in an open KeyDocument, giving key codes by row and a list of
 * skipped entries; withSetup puts those codes into the document's content. setupJsonText goes the
 * other way and writes a setup from a document. Most tests run tables of cases that expect either
 * a result or some words of an InputError.
 */
#include "document/Setup.h"

#include "document/InputError.h"
#include "document/KeyFileError.h"
#include "support/KeyFileImages.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

namespace tovek::document {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in SetupEntry's own
// namespace and not in the unnamed one below. It lets a failed comparison show entries as readable
// text.
void PrintTo(const SetupEntry& entry, std::ostream* os)
{
    *os << "{\"" << entry.target << "\", ";
    // The key is a name or a number. Text that looks like a number prints as key "57" and a true
    // number as code 57, so a mismatch of kind is visible.
    if (const auto* text = std::get_if<std::string>(&entry.key))
        *os << "key \"" << *text << "\"";
    else
        *os << "code " << std::get<std::uint32_t>(entry.key);
    *os << ", " << entry.origin << (entry.wholeName ? ", whole name}" : "}");
}

namespace {

using Entries = std::vector<SetupEntry>;

// The quotes belong to the name: parseSetup puts it at the head of its messages as given, and the
// expected words below count on that.
const std::string SetupName = "\"keys.txt\"";

struct SetupCase
{
    std::string name;
    // A std::string and not a char pointer, because one case holds NUL bytes and is built with its
    // length, 8.
    std::string text;
    std::variant<Entries, std::string> expected; // the entries, or an error's words
};

// Runs each text through parseSetup and checks the outcome against the kind the case expects:
// index 0 of the variant is a list of entries, index 1 words of the refusal. An exception other
// than InputError is not caught here and fails the test.
void expectSetups(const std::vector<SetupCase>& cases)
{
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const Entries entries = parseSetup(c.text, SetupName);
            // ASSERT leaves the whole function, so the std::get below is not reached with the
            // wrong alternative; the cases after this one do not run then.
            ASSERT_EQ(c.expected.index(), 0u) << "read, not refused";
            EXPECT_EQ(entries, std::get<Entries>(c.expected));
        } catch (const InputError& error) {
            const std::string message = error.what();
            ASSERT_EQ(c.expected.index(), 1u) << message;
            // The case gives a part of the message, so it may leave out the setup's name or the
            // parser's own wording.
            EXPECT_NE(message.find(std::get<std::string>(c.expected)), std::string::npos)
                << message;
            // A refusal has to fit on one line, even when the setup it tells of has several.
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

// In the text form the first "=" divides a line, blanks around both sides go, and "#" opens a
// comment unless a digit follows: "#F1 = 2" sets nothing, "#17=F" sets row 17. Keys stay strings
// here, even "57"; resolving turns them into codes. The entries leave out the last member,
// wholeName, so the start of an action's name will do.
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

// In the JSON form "action" goes before "row" and "scan_code" before "key". A row becomes the name
// "#3", as in the text form, and wholeName is set. The member that goes first is checked even when
// the other could stand in: "scan_code": "57" beside a good "key" is refused, and so is a null
// "action" beside a "row". Codes run up to 4294967295, the largest 32-bit number; one more is
// refused. Bindings are counted from 1 in messages.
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
        // The parser would keep one of two members of a name and drop the other unseen.
        {"two bindings arrays",
         R"({"bindings": [{"action": "F1", "key": "S"}], "bindings": [{"row": 2, "key": "T"}]})",
         "\"keys.txt\": the JSON object names \"bindings\" twice"},
        {"an action named twice in a binding",
         R"({"bindings": [{"row": 1, "key": "S"}, {"action": "F1", "key": "S", "action": "F2"}]})",
         "\"keys.txt\" binding 2: names \"action\" twice"},
        {"a member twice deeper down", R"({"file": {"x": 1, "x": 2}, "bindings": []})",
         "\"keys.txt\": an object in \"file\" names \"x\" twice"},
        {"the same names in two objects are no twice",
         R"({"bindings": [{"row": 1, "key": "S"}, {"row": 2, "key": "T"}]})",
         Entries{{"#1", std::string("S"), "binding 1", true},
                 {"#2", std::string("T"), "binding 2", true}}},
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

// What a setup does to a file of Tovek 2005 with rows "Pass/Switch", "Speed Burst",
// "F1", "F2", "Pass/Switch": the key each binding it names takes, what it passes over,
// and what it refuses.
TEST(SetupTest, EntriesAreFoundInTheDocument)
{
    KeyDocument file;
    // The document is opened from bytes without a path, which is why the messages below call it
    // "standard input". Its first and fifth records share action 0, which makes "Pass/Switch"
    // ambiguous.
    file.open(
        test::file0508(0x45415202, {{57, 0, 0}, {31, 0, 7}, {2, 0, 16}, {3, 0, 17}, {4, 0, 0}}),
        Edition::Tovek2005);
    struct ResolveCase
    {
        const char* name;
        std::string setup;
        // The map goes from a row counted from 0 to its new key code, while setups and messages
        // count rows from 1.
        std::variant<std::map<std::size_t, std::uint32_t>, std::string> expected;
        std::vector<SkippedSetupEntry> skipped = {};
    };
    // In the first case "speed" finds Speed Burst whatever its capitals, at index 1, and Space is
    // 57; F1 at index 2 takes the code 30 as written; "#5" is index 4, and Q is 16. An action the
    // file lacks is skipped, but a row it lacks is an error, and so is a second entry for a row
    // already set.
    const std::vector<ResolveCase> cases = {
        {"names, starts of names, rows; codes and key names", "speed = Space\nF1 = 30\n#5 = Q\n",
         std::map<std::size_t, std::uint32_t>{{1, 57}, {2, 30}, {4, 16}}},
        {"an action the file has no binding for is passed over",
         "Pause = P\nF2 = 3\n",
         std::map<std::size_t, std::uint32_t>{{3, 3}},
         {{"Pause", "line 1"}}},
        {"show --json's whole names are no starts of others",
         R"({"bindings": [{"action": "F", "scan_code": 5}, {"action": "F1", "scan_code": 6}]})",
         std::map<std::size_t, std::uint32_t>{{2, 6}},
         {{"F", "binding 1"}}},
        {"a row the file does not have", "#6 = Q\n",
         "\"keys.txt\" line 1: there is no row #6: the rows are 1 to 5 in standard input"},
        {"an action in two rows", "Pass/Switch = Q\n",
         "\"keys.txt\" line 1: \"Pass/Switch\" names \"Pass/Switch\", bound in 2 rows of "
         "standard input: give #1 or #5"},
        {"a key without a name", "F1 = Warp\n",
         "\"keys.txt\" line 1: KEY \"Warp\" is not a key code"},
        {"one binding set twice", "F1 = Q\n#3 = W\n",
         "\"keys.txt\" line 2: row 3 is set already, by line 1"},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Parsing and resolving share the try block, as both refuse with an InputError.
            const SetupResult result =
                resolveSetup(parseSetup(c.setup, SetupName), SetupName, file, Edition::Tovek2005);
            ASSERT_EQ(c.expected.index(), 0u) << "resolved, not refused";
            // The extra parentheses keep the comma of the template arguments from splitting the
            // macro's arguments.
            EXPECT_EQ(result.codes, (std::get<std::map<std::size_t, std::uint32_t>>(c.expected)));
            EXPECT_EQ(result.skipped, c.skipped);
            // The content takes the keys, and nothing else.
            KeyContent expected = file.content();
            for (const auto& [row, code] : result.codes)
                expected.bindings[row].keyCode = code;
            // The whole contents are compared, so a changed action, extra word or header would
            // show up too.
            EXPECT_EQ(withSetup(file, result), expected);
        } catch (const InputError& error) {
            ASSERT_EQ(c.expected.index(), 1u) << error.what();
            EXPECT_NE(std::string(error.what()).find(std::get<std::string>(c.expected)),
                      std::string::npos)
                << error.what();
        }
    }
}

// A setup written from a Tovek 2005 file (as the editor exports it and show --json prints
// it) reads back into a Tovek 09 file wherever the action names match.
TEST(SetupTest, WrittenSetupMovesToAnotherEdition)
{
    KeyDocument from;
    // Pass/Switch (Tovek 09 calls it otherwise), Pause, Speed Burst; keys Q, P, Right Ctrl.
    from.open(test::file0508(0x45415202, {{16, 0, 0}, {25, 0, 5}, {157, 0, 7}}),
              Edition::Tovek2005);
    const std::string text = setupJsonText(from, Edition::Tovek2005);
    // Parsed by the JSON library itself, so that the written form is checked apart from
    // parseSetup.
    const nlohmann::json written = nlohmann::json::parse(text);
    // No path to name: the document came from bytes.
    EXPECT_EQ(written["file"], nullptr);
    EXPECT_EQ(written["edition"], "Tovek 2005");
    EXPECT_EQ(written["layout"], "2005-08");
    EXPECT_EQ(written["bindings"].size(), 3u);
    EXPECT_EQ(written["bindings"][1]["action"], "Pause");
    EXPECT_EQ(written["bindings"][2]["scan_code"], 157);
    // Right Ctrl is an extended key: its code, 157, is 128 above the 29 of Ctrl.
    EXPECT_EQ(written["bindings"][2]["extended"], true);
    // A binding a line, as show --json prints it.
    EXPECT_NE(text.find("\n    {\"row\": 2, \"scan_code\": 25, "), std::string::npos) << text;

    // The same actions stand in another order here, so matching by row instead of by action would
    // give wrong keys.
    KeyDocument to;
    to.open(test::file09(0x45415202, 0, {{30, 0, 7}, {31, 0, 0}, {32, 0, 5}}), Edition::Tovek09);
    const SetupResult result =
        resolveSetup(parseSetup(text, "\"keys.json\""), "\"keys.json\"", to, Edition::Tovek09);
    // Speed Burst, third in the old file, is at index 0 here and takes 157; Pause, second there,
    // is at index 2 and takes 25. Index 1 is absent, so that binding keeps its key.
    EXPECT_EQ(result.codes, (std::map<std::size_t, std::uint32_t>{{0, 157}, {2, 25}}));
    EXPECT_EQ(result.skipped, (std::vector<SkippedSetupEntry>{{"Pass/Switch", "binding 1"}}));
    // As the command line tells it.
    EXPECT_EQ(skippedText(result.skipped.at(0), to),
              "skipped \"Pass/Switch\" (binding 1): standard input has no binding for it");
}

// Digits are read as a key code, not as the key that bears the digit; other text is looked up as a
// key's name.
TEST(SetupTest, KeysByCodeOrName)
{
    EXPECT_EQ(setupKeyCode("57"), 57u);
    // The largest 32-bit number is still a code. One more, in the table below, must be refused and
    // not wrap round to 0.
    EXPECT_EQ(setupKeyCode("4294967295"), 4294967295u);
    EXPECT_EQ(setupKeyCode("F7"), 65u);
    EXPECT_EQ(setupKeyCode("Right Ctrl"), 157u);
    // A name two keys have means the one a player means by it, as on the command line.
    EXPECT_EQ(setupKeyCode("Ctrl"), 29u);
    EXPECT_EQ(setupKeyCode("Up"), 200u);
    const struct
    {
        const char* text;
        const char* refusal;
    } refused[] = {
        {"4294967296", "KEY \"4294967296\" is not a key code: a decimal number"},
        {"Warp", "KEY \"Warp\" is not a key code (a decimal number from 0 to 4294967295) nor"},
        {"", "KEY \"\" is not a key code"},

    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        try {
            setupKeyCode(r.text);
            // Reached only when setupKeyCode returned instead of throwing.
            ADD_FAILURE() << "taken";
        } catch (const InputError& error) {
            EXPECT_NE(std::string(error.what()).find(r.refusal), std::string::npos) << error.what();
        }
    }
}

TEST(SetupTest, SizeIsBounded)
{
    // A megabyte of comment after one binding is still a setup; a byte more is not.
    const std::string binding = "Pause = P\n";
    // The binding is 10 characters and the last line end 1, so 1048565 "#" signs fill the text up
    // to exactly 1048576. No digit follows a "#", so the filling is one long comment and not a
    // row.
    std::string text = binding + std::string(MaxSetupSize - binding.size() - 1, '#') + "\n";
    // Makes sure the text sits right at the bound, without which the two checks below would prove
    // little.
    ASSERT_EQ(text.size(), MaxSetupSize);
    EXPECT_EQ(parseSetup(text, SetupName), (Entries{{"Pause", std::string("P"), "line 1"}}));

    // The added byte is just a blank line, so nothing but the size can be the cause of the
    // refusal.
    text += "\n";
    try {
        parseSetup(text, SetupName);
        ADD_FAILURE() << "a setup over the bound was read";
    } catch (const KeyFileError& error) {
        // The size is refused with a KeyFileError, unlike the faults in a setup's text above,
        // which come as InputError. The message gives the true size, one byte over the bound.
        EXPECT_STREQ(error.what(), "\"keys.txt\" is too large for a setup (1048577 bytes; a "
                                   "setup is at most 1 MB)");
    }
}

} // namespace
} // namespace tovek::document
