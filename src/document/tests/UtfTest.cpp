/*
 * Checks the conversions between UTF-16 and UTF-8 and the two ways of measuring UTF-8 text, in
 * code points and in terminal columns. Malformed input is never an error in these cases: the
 * conversions put U+FFFD in its place and carry on, and displayWidth gives each bad byte one
 * column. The round trip thus holds for well-formed text only.
 */
#include "document/Utf.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tovek::document {
namespace {

// U+FFFD, the replacement character, in UTF-8.
const std::string Fffd = "\xEF\xBF\xBD";

TEST(UtfTest, ToUtf8EncodesEveryLengthAndReplacesLoneSurrogates)
{
    struct Case
    {
        std::u16string in;
        std::string out;
    };
    // The single characters sit on both sides of each change in length: 7F and 80, 7FF and 800,
    // FFFF and 10000. A high surrogate followed by a pair is replaced alone, and the pair after it
    // still decodes. The literal before "b" is split because a hex escape would otherwise take in
    // the b as another digit.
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
        // PrintToString shows unprintable bytes as escapes, which keeps the trace readable.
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
    // Each bad byte gives one U+FFFD, not each bad sequence: the cut-off E2 82 gives two. After a
    // rejected lead byte, decoding resumes at the very next byte, so the x behind C3 survives.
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
    // Stops below the surrogates, since a lone one would come back as U+FFFD and break the
    // comparison. The step of 7 still reaches encodings of one, two and three bytes.
    for (char32_t c = 1; c < 0xD800; c += 7)
        all.push_back(static_cast<char16_t>(c));
    // Adds a four-byte character, the first code point after the surrogates, and U+FFFD itself,
    // which must pass as an ordinary character.
    all += u"\xD83C\xDFD2\xE000\xFFFD";
    EXPECT_EQ(fromUtf8(toUtf8(all)), all);
}

TEST(UtfTest, CodePointCountCountsCharactersNotBytes)
{
    EXPECT_EQ(codePointCount(""), 0u);
    EXPECT_EQ(codePointCount("Space"), 5u);
    EXPECT_EQ(codePointCount("\xC3\x84rger"), 5u);
    // Seven bytes, three for the first character and four for the second; the latter counts once
    // although UTF-16 needs two units for it.
    EXPECT_EQ(codePointCount("\xE2\x82\xAC\xF0\x9F\x8F\x92"), 2u);
}

TEST(UtfTest, DisplayWidthCountsTerminalColumns)
{
    struct Case
    {
        const char* name;
        std::string in;
        std::size_t width;
    };
    // Widths add up per code point: wide characters count 2, combining marks, controls and
    // zero-width characters 0, and the rest 1. "Cafe" with a combining acute has five code points
    // but four columns. In the Hangul jamo case the leading consonant counts 2 and the vowel and
    // final consonant 0, matching the composed syllable.
    const std::vector<Case> cases = {
        {"empty", "", 0},
        {"ASCII", "Space", 5},
        {"precomposed", "\xC3\x84rger", 5},
        {"combining acute", "Cafe\xCC\x81", 4},
        {"combining marks only", "\xCC\x81\xE2\x83\x9D", 0},
        {"katakana", "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0", 6}, // ゲーム
        {"katakana with a voicing mark", "\xE3\x82\xB1\xE3\x82\x99", 2},
        {"ideographs", "\xE5\x86\xB0\xE7\x90\x83", 4}, // 冰球
        {"fullwidth A", "\xEF\xBC\xA1", 2},
        {"halfwidth katakana", "\xEF\xBD\xB1", 1},
        {"Hangul syllable", "\xED\x95\x9C", 2},
        {"Hangul jamo", "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", 2},
        {"ideographic space", "\xE3\x80\x80", 2},
        {"last wide punctuation", "\xE3\x80\xBE", 2},
        {"half fill space after it", "\xE3\x80\xBF", 1},
        {"circled number (ambiguous)", "\xE3\x89\x88", 1},
        {"emoji", "\xF0\x9F\x8F\x92", 2},
        {"emoji in the BMP", "\xE2\x9A\xBD", 2},
        {"pictograph shown as text", "\xF0\x9F\x8C\xA1", 1},
        {"extension B ideograph", "\xF0\xA0\x80\x80", 2},
        {"zero-width space", "a\xE2\x80\x8B!", 2},
        {"variation selector", "a\xEF\xB8\x8F", 1},
        {"controls", "\t\x7F\xC2\x85", 0},
        {"byte that starts nothing", "a\xFF", 2},
        {"stray continuation byte", "\x80", 1},
        {"cut-off sequence", "\xE3\x82", 2},
        {"Latin-1 name", "caf\xE9", 4},
    };
    for (const Case& c : cases) {
        // The name identifies the case, as many of the inputs are invisible or hard to tell apart
        // when printed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(displayWidth(c.in), c.width);
    }
}

} // namespace
} // namespace tovek::document
