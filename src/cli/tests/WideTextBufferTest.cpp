/*
 * Checks that UTF-8 bytes streamed through a WideTextBuffer reach its writer as whole UTF-16
 * characters, however flushes or a full buffer divide them. A recording Console stands in for the
 * real one, and what it collected is compared with document::fromUtf8 or with spelled-out text.
 * Where the complete text matters, the buffer lives in an inner scope, because a sequence still
 * unfinished after a flush is only settled when the buffer is destroyed.
 */
#include "cli/WideTextBuffer.h"

#include "document/Utf.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tovek::cli {
namespace {

// What a console was given, call by call.
struct Console
{
    std::vector<std::u16string> writes;
    bool fails = false;

    // The callback keeps a pointer to this Console, so the Console must outlive the buffer and
    // stay where it is.
    WideTextBuffer::Writer writer()
    {
        return [this](std::u16string_view text) {
            // Recorded before the result is returned, so a write that fails still shows up in
            // text().
            writes.emplace_back(text);
            return !fails;
        };
    }

    std::u16string text() const
    {
        std::u16string all;
        for (const std::u16string& write : writes)
            all += write;
        return all;
    }
};

// Two-, three- and four-byte sequences: a folder's name, a dash, a check mark, an emoji.
const std::string Text =
    "C:\\Spiele\\\xC3\x96lg\xC3\xB6tz \xE2\x80\x94 \xE2\x9C\x93 \xF0\x9F\x98\x80\n";

TEST(WideTextBufferTest, WritesWholeCharactersHoweverTheBytesAreFlushed)
{
    // Size 1 splits every multi-byte sequence, the emoji arriving over four flushes; size 5 is
    // longer than any sequence.
    for (std::size_t piece = 1; piece <= 5; ++piece) {
        SCOPED_TRACE(piece);
        Console console;
        {
            WideTextBuffer buffer(console.writer());
            std::ostream out(&buffer);
            for (std::size_t at = 0; at < Text.size(); at += piece)
                out << std::string_view(Text).substr(at, piece) << std::flush;
            EXPECT_TRUE(out.good());
        }
        EXPECT_EQ(console.text(), document::fromUtf8(Text));
        for (const std::u16string& write : console.writes) {
            EXPECT_EQ(write.find(u'\uFFFD'), std::u16string::npos) << "a character was cut";
            EXPECT_FALSE(write.empty());
            // A last unit in D800-DBFF is the first half of a surrogate pair whose second half
            // went into another write.
            EXPECT_FALSE(write.back() >= 0xD800 && write.back() < 0xDC00) << "a pair was cut";
        }
    }
}

TEST(WideTextBufferTest, ALongTextGoesOutInWholeCharactersAsTheBufferFills)
{
    // 3-byte characters across the buffer's end, at every offset.
    for (std::size_t ascii = 0; ascii < 3; ++ascii) {
        SCOPED_TRACE(ascii);
        std::string text(ascii, 'a');
        for (int i = 0; i < 5000; ++i)
            text += "\xE2\x80\x94";
        Console console;
        {
            WideTextBuffer buffer(console.writer());
            std::ostream out(&buffer);
            out << text;
            // Counted before the buffer is destroyed and without any flush, so these writes can
            // only come from the 15000 bytes overfilling it.
            EXPECT_GE(console.writes.size(), 3u) << "written only at the end";
        }
        EXPECT_EQ(console.text(), document::fromUtf8(text));
    }
}

TEST(WideTextBufferTest, MalformedAndUnfinishedSequencesBecomeReplacementCharacters)
{
    struct Case
    {
        std::string bytes;
        std::u16string text;
    };
    // The first literal is split after \xFF because a hex escape takes in every hex digit that
    // follows, and b is one.
    const Case cases[] = {
        {"a\xFF"
         "b",
         u"a\uFFFD"
         u"b"},
        {"a\x80", u"a\uFFFD"},
        {"\xC3\x96\xC3", u"\u00D6\uFFFD"}, // cut short at the end
        // One for each byte, as every text of the program is converted.
        {"\xE2\x80", u"\uFFFD\uFFFD"},
        {"\xF0\x9F\x98", u"\uFFFD\uFFFD\uFFFD"},
        {"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        Console console;
        {
            WideTextBuffer buffer(console.writer());
            std::ostream out(&buffer);
            out << c.bytes << std::flush;
        }
        EXPECT_EQ(console.text(), c.text);
    }
}

TEST(WideTextBufferTest, AFailedWriteFailsTheStream)
{
    Console console;
    console.fails = true;
    WideTextBuffer buffer(console.writer());
    std::ostream out(&buffer);
    out << "text" << std::flush;
    // A flush that reports failure makes the stream set badbit, which is how a caller learns of
    // the refused write.
    EXPECT_TRUE(out.bad());
    EXPECT_EQ(console.text(), u"text");
}

} // namespace
} // namespace tovek::cli
