#include "cli/Json.h"

#include "MiniJson.h"
#include "document/Utf.h"

#include <gtest/gtest.h>
#include <stdexcept>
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
        EXPECT_EQ(JsonQuoted(c.in), c.out);
    }
}

TEST(JsonQuotedTest, EveryCharacterComesBackFromAStrictParser)
{
    std::u16string all;
    for (char16_t c = 0; c < 0x100; ++c)
        all.push_back(c);
    all += u"\u2028\uFFFF\xD83C\xDFD2";
    EXPECT_EQ(test::ParseJson(JsonQuoted(all)).asString(), document::ToUtf8(all));
}

TEST(MiniJsonTest, ReadsValuesOfEveryKind)
{
    const test::JsonValue value = test::ParseJson(
        R"( {"n": 4294967295, "s": "a\"\\\/\b\f\n\r\t\u00c4\ud83c\udfd2", "t": true,)"
        R"( "f": false, "z": null, "a": [1, [], {}], "o": {"x": -1.5e3}} )");
    EXPECT_EQ(value["n"].asUnsigned(), 4294967295u);
    EXPECT_EQ(value["s"].asString(), "a\"\\/\b\f\n\r\t\xC3\x84\xF0\x9F\x8F\x92");
    EXPECT_TRUE(value["t"].asBool());
    EXPECT_FALSE(value["f"].asBool());
    EXPECT_TRUE(value["z"].isNull());
    ASSERT_EQ(value["a"].asArray().size(), 3u);
    EXPECT_TRUE(value["a"].asArray()[1].isArray());
    EXPECT_TRUE(value["o"]["x"].isNumber());
    EXPECT_THROW(value["o"]["x"].asUnsigned(), std::runtime_error);
    EXPECT_THROW(value["missing"], std::runtime_error);
}

TEST(MiniJsonTest, RefusesWhatJsonRefuses)
{
    const std::vector<std::string> bad = {
        "",         "{",         "[1,]",        R"({"a": 1,})", "[1 2]",        "01",
        "1.",       "-",         "tru",         "{} x",         "{'a': 1}",     "\"\x01\"",
        "\"a\nb\"", R"("\x41")", R"("\ud800")", R"("\udc00")",  "\"\xC0\x80\"", "\"\xED\xA0\x80\"",
        "\"\xFF\"",
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_THROW(test::ParseJson(text), std::runtime_error);
    }
}

TEST(MiniJsonTest, AMemberGivenTwiceCannotBeLookedUp)
{
    EXPECT_THROW(test::ParseJson(R"({"a": 1, "a": 2})")["a"], std::runtime_error);
}

} // namespace
} // namespace tovek::cli
