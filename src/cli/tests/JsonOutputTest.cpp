#include "cli/JsonOutput.h"

#include "document/Utf.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace tovek::cli {
namespace {

std::string written(const JsonValue& value, int openLevels)
{
    std::ostringstream out;
    writeJson(value, openLevels, out);
    return out.str();
}

// A listing as the commands print one: members on lines of their own down to the depth
// asked for, each deeper object or array on one line; members in the order added.
TEST(JsonOutputTest, OpensObjectsAndArraysDownToTheDepthAsked)
{
    const JsonValue value = {{"z", 1},
                             {"list", {{{"row", 1}, {"rows", {1, 2}}}, {{"row", 2}}}},
                             {"none", JsonValue::array()},
                             {"empty", JsonValue::object()},
                             {"a", nullptr}};
    struct Case
    {
        int openLevels;
        std::string text;
    };
    const std::vector<Case> cases = {
        {0, R"({"z": 1, "list": [{"row": 1, "rows": [1, 2]}, {"row": 2}], "none": [], )"
            R"("empty": {}, "a": null})"
            "\n"},
        {1, "{\n"
            "  \"z\": 1,\n"
            "  \"list\": [{\"row\": 1, \"rows\": [1, 2]}, {\"row\": 2}],\n"
            "  \"none\": [],\n"
            "  \"empty\": {},\n"
            "  \"a\": null\n"
            "}\n"},
        {2, "{\n"
            "  \"z\": 1,\n"
            "  \"list\": [\n"
            "    {\"row\": 1, \"rows\": [1, 2]},\n"
            "    {\"row\": 2}\n"
            "  ],\n"
            "  \"none\": [],\n"
            "  \"empty\": {},\n"
            "  \"a\": null\n"
            "}\n"},
        {4, "{\n"
            "  \"z\": 1,\n"
            "  \"list\": [\n"
            "    {\n"
            "      \"row\": 1,\n"
            "      \"rows\": [\n"
            "        1,\n"
            "        2\n"
            "      ]\n"
            "    },\n"
            "    {\n"
            "      \"row\": 2\n"
            "    }\n"
            "  ],\n"
            "  \"none\": [],\n"
            "  \"empty\": {},\n"
            "  \"a\": null\n"
            "}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.openLevels);
        EXPECT_EQ(written(value, c.openLevels), c.text);
        EXPECT_EQ(JsonValue::parse(c.text), value);
    }
    // Only the separators between values gain a blank, not those inside strings.
    const JsonValue strings = {{"a\"b,c:d", "x\\"}, {"e", {"\\", ",", ":"}}};
    EXPECT_EQ(written(strings, 0), R"({"a\"b,c:d": "x\\", "e": ["\\", ",", ":"]})"
                                   "\n");
    EXPECT_EQ(JsonValue::parse(written(strings, 0)), strings);
    EXPECT_EQ(written(4294967295u, 2), "4294967295\n");
    EXPECT_EQ(written("Pause", 2), "\"Pause\"\n");
}

TEST(JsonOutputTest, StringsAreEscapedAndWellFormed)
{
    struct Case
    {
        std::string in; // UTF-8, or bytes as a Linux file name holds them
        std::string out;
    };
    const std::vector<Case> cases = {
        {"", R"("")"},
        {"a\"b\\c/", R"("a\"b\\c/")"},
        {"With Puck - Pass\rWithout Puck - Switch", R"("With Puck - Pass\rWithout Puck - Switch")"},
        {"\t\n", R"("\t\n")"},
        {std::string(1, '\0') + "\x01\x1F\x7F", "\"\\u0000\\u0001\\u001f\x7F\""},
        {"\xC3\x84\xF0\x9F\x8F\x92", "\"\xC3\x84\xF0\x9F\x8F\x92\""},
        // Each byte that starts no well-formed sequence is one U+FFFD.
        {"a\xFF!", "\"a\xEF\xBF\xBD!\""},
        {"\xE2\x82(", "\"\xEF\xBF\xBD\xEF\xBF\xBD(\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(written(jsonText(c.in), 0), c.out + "\n");
    }
    // A lone surrogate of a UTF-16 text is U+FFFD too; every character comes back from a
    // strict parser.
    EXPECT_EQ(jsonText(std::u16string(1, u'\xD83C')), "\xEF\xBF\xBD");
    std::u16string all;
    for (char16_t c = 0; c < 0x100; ++c)
        all.push_back(c);
    all += u"\u2028\uFFFF\xD83C\xDFD2";
    EXPECT_EQ(nlohmann::json::parse(written(jsonText(all), 0)).get<std::string>(),
              document::toUtf8(all));
}

} // namespace
} // namespace tovek::cli
