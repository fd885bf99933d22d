#include "document/Utf.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tovek::document {
namespace {

const std::string Fffd = "\xEF\xBF\xBD";

TEST(UtfTest, ToUtf8EncodesEveryLengthAndReplacesLoneSurrogates)
{
    struct Case
    {
        std::u16string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {u"", ""},
        {u"Pass/Switch", "Pass/Switch"},
        {u"\u007F", "\x7F"},
        {u"\u0080", "\xC2\x80"},
        {u"\u00C4", "\xC3\x84"},
        {u"\u07FF", "\xDF\xBF"},
        {u"\u0800", "\xE0\xA0\x80"},
        {u"\u20AC", "\xE2\x82\xAC"},
        {u"\uFFFF", "\xEF\xBF\xBF"},
        // U+1F3D2 as its surrogate pair, and the first and last supplementary points.
        {u"\xD83C\xDFD2", "\xF0\x9F\x8F\x92"},
        {u"\xD800\xDC00", "\xF0\x90\x80\x80"},
        {u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
        {u"a\xD83C", "a" + Fffd},
        {u"\xDFD2"
         u"b",
         Fffd + "b"},
        {u"\xD83C"
         u"x",
         Fffd + "x"},
        {u"\xD83C\xD83C\xDFD2", Fffd + "\xF0\x9F\x8F\x92"},
        {u"\xDFD2\xD83C", Fffd + Fffd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.out));
        EXPECT_EQ(toUtf8(c.in), c.out);
    }
}

TEST(UtfTest, FromUtf8DecodesWellFormedTextAndReplacesEveryBadByte)
{
    struct Case
    {
        std::string in;
        std::u16string out;
    };
    const std::vector<Case> cases = {
        {"", u""},
        {"user.log", u"user.log"},
        {"\xC3\x84", u"\u00C4"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x8F\x92", u"\xD83C\xDFD2"},
        {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"\xFF", u"\xFFFD"},
        {"\x80", u"\xFFFD"},
        {"\xC3", u"\xFFFD"},
        {"\xC3x", u"\xFFFDx"},
        {"\xE2\x82", u"\xFFFD\xFFFD"},
        {"\xC0\x80", u"\xFFFD\xFFFD"},                                     // overlong NUL
        {"\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD"},                           // overlong "/"
        {"\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},                           // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},                 // above U+10FFFF
        {"/home/p/\xE9t\xE9/user.log", u"/home/p/\xFFFDt\xFFFD/user.log"}, // Latin-1 name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.in));
        EXPECT_EQ(fromUtf8(c.in), c.out);
    }
}

TEST(UtfTest, WellFormedTextSurvivesTheRoundTrip)
{
    std::u16string all;
    for (char32_t c = 1; c < 0xD800; c += 7)
        all.push_back(static_cast<char16_t>(c));
    all += u"\xD83C\xDFD2\xE000\xFFFD";
    EXPECT_EQ(fromUtf8(toUtf8(all)), all);
}

TEST(UtfTest, CodePointCountCountsCharactersNotBytes)
{
    EXPECT_EQ(codePointCount(""), 0u);
    EXPECT_EQ(codePointCount("Space"), 5u);
    EXPECT_EQ(codePointCount("\xC3\x84rger"), 5u);
    EXPECT_EQ(codePointCount("\xE2\x82\xAC\xF0\x9F\x8F\x92"), 2u);
}

} // namespace
} // namespace tovek::document
