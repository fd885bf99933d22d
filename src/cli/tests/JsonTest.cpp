/*
 * Checks that jsonQuoted turns UTF-16 text into a quoted UTF-8 JSON string, by exact output and by
 * a round trip through nlohmann::json.
 */
#include "cli/Json.h"

#include "document/Utf.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tovek::cli {
namespace {

TEST(JsonQuotedTest, EscapesQuotesBackslashesAndControlCharacters)
{
    struct Case
    {
        std::u16string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {u"", R"("")"},
        {u"Pause", R"("Pause")"},
        {u"a\"b", R"("a\"b")"},
        {u"a\\b", R"("a\\b")"},
        {u"/", R"("/")"},
        {u"With Puck - Pass\rWithout Puck - Switch",
         R"("With Puck - Pass\rWithout Puck - Switch")"},
        {u"\n", R"("\u000a")"},
        {u"\t", R"("\u0009")"},
        {std::u16string(1, u'\0'), R"("\u0000")"},
        {u"\x01\x1F", R"("\u0001\u001f")"},
        {u"\x20\x7F", "\" \x7F\""},
        {u"\u00C4", "\"\xC3\x84\""},
        {u"\xD83C\xDFD2", "\"\xF0\x9F\x8F\x92\""},
        {u"\xD83C", "\"\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(jsonQuoted(c.in), c.out);
    }
}

TEST(JsonQuotedTest, EveryCharacterComesBackFromAStrictParser)
{
    std::u16string all;
    // Covers the 256 code units from 0 to 0xFF.
    for (char16_t c = 0; c < 0x100; ++c)
        all.push_back(c);
    all += u"\u2028\uFFFF\xD83C\xDFD2";
    EXPECT_EQ(nlohmann::json::parse(jsonQuoted(all)).get<std::string>(), document::toUtf8(all));
}

} // namespace
} // namespace tovek::cli
