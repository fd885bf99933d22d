/*
 * Checks with GoogleTest how a KeyDocument reads, converts, edits and saves key files in two byte
 * layouts. Images of files are built from known words, read into a document, and compared with its
 * fields, its toBytes output or the file on disk. A file of n records takes 8 + 12n bytes in the
 * 2005-08 layout (header, records, one trailer word) and 16 + 12n in the 09 layout, which adds a
 * Rookie Mode word and a second trailer word; the expected counts rest on these sums. Later tests
 * go through open and save and follow the name, modified mark and fit that these change. The tests
 * share constants and helpers, but no documents.
 */
#include "document/KeyDocument.h"

#include "document/DuplicateKeys.h"
#include "document/FileAccess.h"
#include "document/KeyFileError.h"
#include "support/KeyFileImages.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace tovek::document {
namespace {

using test::Bytes;
using test::counting;
using test::file0508;
using test::file09;
using test::octets;
using test::operator+;
using test::Records;
using test::wordBytes;

constexpr FileLayout L0508 = FileLayout::Layout2005to08;
constexpr FileLayout L09 = FileLayout::Layout09;

// Not the default header, so that a document that ignored the file would show it.
constexpr std::uint32_t Header = 0x0BADF00D;

// Extra and ActionIndex hold values no edition defines, so that any attempt to
// interpret or tidy them up shows in the bytes written back.
const Records ThreeRecords = {
    {0x1E, 0xDEADBEEF, 0},
    {0xC8, 0xFFFFFFFF, 27},
    {0x39, 7, 0xFFFFFFFE},
};

// A document that has already read another file, so that every field the next read
// must set is visibly overwritten.
KeyDocument usedDocument()
{
    KeyDocument document;
    // Rookie Mode is left on here, so a case that expects it off, such as a 2005-08 file, which
    // has no word for it, passes only if the next read resets it.
    document.read(file09(0x11111111, 1, {}), L09);
    return document;
}

KeyDocument readDocument(const Bytes& bytes, FileLayout layout)
{
    KeyDocument document = usedDocument();
    document.read(bytes, layout);
    return document;
}

// --- Files read and written in the layout they were made in ---------------------------

struct RoundTripCase
{
    const char* name;
    FileLayout layout;
    bool rookie;
    Records records;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// RoundTripCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

// The 2005-08 layout has no place for Rookie Mode, so c.rookie is left out of that image. Cases in
// that layout must therefore keep rookie false, which is what the document reports after reading
// one.
Bytes imageOf(const RoundTripCase& c)
{
    return c.layout == L09 ? file09(Header, c.rookie ? 1 : 0, c.records)
                           : file0508(Header, c.records);
}

class RoundTrip : public testing::TestWithParam<RoundTripCase>
{};

// Checking the fields as well as the bytes matters: a read and a write that made the same mistake,
// such as swapping two words, would still give back the same image.
TEST_P(RoundTrip, ReadsEveryFieldAndWritesTheSameBytes)
{
    const RoundTripCase& c = GetParam();
    const Bytes image = imageOf(c);

    const KeyDocument document = readDocument(image, c.layout);
    EXPECT_EQ(document.header(), Header);
    EXPECT_EQ(document.rookieMode(), c.rookie);
    EXPECT_EQ(document.bindings(), c.records);
    EXPECT_EQ(document.toBytes(c.layout), image);
}

// The file is saved over itself, so the final comparison sees what saveAs left on disk. Longer old
// contents or an altered byte would show as a difference from the image.
TEST_P(RoundTrip, SurvivesTheTripThroughDisk)
{
    const RoundTripCase& c = GetParam();
    const Bytes image = imageOf(c);
    const test::ScratchFolder folder;
    const auto fileName = folder / "user.log";
    test::writeBytes(fileName, image);

    KeyDocument document = usedDocument();
    document.read(loadWholeFile(fileName), c.layout);
    document.saveAs(fileName, c.layout);
    EXPECT_EQ(loadWholeFile(fileName), image);
}

// The last argument turns each case's name into part of the test's name. GoogleTest requires these
// names to be unique and made of letters and digits, so a new case needs a name of that form.
INSTANTIATE_TEST_SUITE_P(
    KeyDocument, RoundTrip,
    testing::Values(RoundTripCase{"Layout0508ThreeRecords", L0508, false, ThreeRecords},
                    RoundTripCase{"Layout0508OneRecord", L0508, false, {{0x81, 0, 30}}},
                    RoundTripCase{"Layout09RookieOn", L09, true, ThreeRecords},
                    RoundTripCase{"Layout09RookieOff", L09, false, ThreeRecords},
                    RoundTripCase{"Layout09NoRecords", L09, true, {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The header's least significant byte comes first: 0x45415202 is written as 02 52 41 45. With no
// records, what remains is one zero trailer word in the 2005-08 layout (8 bytes), and the Rookie
// Mode word and two zero trailer words in the 09 layout (16 bytes). The 1 in the second word shows
// that a new document starts with Rookie Mode on.
TEST(KeyDocument, NewDocumentWritesTheDefaultHeaderInFileByteOrder)
{
    const KeyDocument document;
    EXPECT_EQ(document.toBytes(L0508), octets({0x02, 0x52, 0x41, 0x45, 0, 0, 0, 0}));
    EXPECT_EQ(document.toBytes(L09), octets({0x02, 0x52, 0x41, 0x45, 0, 0, 0, 0, //
                                             1, 0, 0, 0, 0, 0, 0, 0}));
}

// --- Bytes after the last whole record ---------------------------------------------

TEST(KeyDocument, FewerThanTwelveTrailingBytesAreIgnoredAndDroppedOnSave)
{
    // The trailer words hold odd values: the save must put the layout's own back.
    const Bytes image0508 = file0508(Header, ThreeRecords, 0x7A7A7A7A);
    const Bytes image09 = file09(Header, 1, ThreeRecords, 0x7A7A7A7A, 0x7B7B7B7B);
    // Eleven is the most that can be left over: with three records the count is (36 + k) / 12,
    // which stays 3 up to k = 11 and becomes 4 at k = 12.
    for (std::size_t k = 1; k <= 11; ++k) {
        SCOPED_TRACE("trailing bytes: " + std::to_string(k));
        const KeyDocument doc0508 = readDocument(image0508 + counting(k, 0x10), L0508);
        EXPECT_EQ(doc0508.bindings(), ThreeRecords);
        EXPECT_EQ(doc0508.toBytes(L0508), file0508(Header, ThreeRecords));

        const KeyDocument doc09 = readDocument(image09 + counting(k, 0x10), L09);
        EXPECT_EQ(doc09.bindings(), ThreeRecords);
        EXPECT_EQ(doc09.toBytes(L09), file09(Header, 1, ThreeRecords));
    }
}

// The reader has no mark for where the records end; it goes by the file's size alone. With enough
// bytes appended, the old trailer words are therefore taken for the start of another record, and
// extraRecords lists what comes of it.
struct LongTrailerCase
{
    FileLayout layout;
    std::size_t trailingBytes;
    Records extraRecords; // read from the trailer words and the bytes after them
};

TEST(KeyDocument, TwelveOrMoreTrailingBytesAreReadAsFurtherRecords)
{
    const Records one = {ThreeRecords[0]};
    // The appended bytes count up from 0x10, so four of them read as 0x13121110. With 12 of them
    // after one 2005-08 record the file has 32 bytes and (32 - 8) / 12 = 2 records: the second is
    // the trailer word and the first 8 appended bytes, and the last 4 fall where a trailer would
    // be. With 23 the count is still 2, with 24 it is 3. In the 09 layout two trailer words come
    // first, leaving room for just one appended word in the extra record.
    const LongTrailerCase cases[] = {
        {L0508, 12, {{0x7A7A7A7A, 0x13121110, 0x17161514}}},
        {L0508, 23, {{0x7A7A7A7A, 0x13121110, 0x17161514}}},
        {L0508, 24, {{0x7A7A7A7A, 0x13121110, 0x17161514}, {0x1B1A1918, 0x1F1E1D1C, 0x23222120}}},
        {L09, 12, {{0x7A7A7A7A, 0x7B7B7B7B, 0x13121110}}},
    };
    for (const LongTrailerCase& c : cases) {
        SCOPED_TRACE("09 layout: " + std::to_string(c.layout == L09) +
                     ", trailing bytes: " + std::to_string(c.trailingBytes));
        // The parentheses around the conditional are needed: + binds tighter than ?:, so without
        // them the extra bytes would be appended to the 2005-08 image alone.
        const Bytes image = (c.layout == L09 ? file09(Header, 1, one, 0x7A7A7A7A, 0x7B7B7B7B)
                                             : file0508(Header, one, 0x7A7A7A7A)) +
                            counting(c.trailingBytes, 0x10);
        Records expected = one;
        expected.insert(expected.end(), c.extraRecords.begin(), c.extraRecords.end());

        const KeyDocument document = readDocument(image, c.layout);
        EXPECT_EQ(document.bindings(), expected);
        // What was read as a record is written as one, followed by a fresh trailer, so the saved
        // file differs from the image that was read.
        EXPECT_EQ(document.toBytes(c.layout),
                  c.layout == L09 ? file09(Header, 1, expected) : file0508(Header, expected));
    }
}

// --- Files too short for a record --------------------------------------------------

TEST(KeyDocument, ShortFilesYieldNoRecordsAndOnlyTinyFilesIn09LayoutFail)
{
    // 27 is one byte short of the smallest 09 file with a record, 16 + 12 = 28. The 2005-08 layout
    // reaches its first record at 8 + 12 = 20 bytes and its second at 32, beyond this range.
    for (std::size_t size = 0; size <= 27; ++size) {
        SCOPED_TRACE("file size: " + std::to_string(size));
        const Bytes image = counting(size, 0xA0);

        const KeyDocument doc0508 = readDocument(image, L0508);
        EXPECT_EQ(doc0508.bindings().size(), size < 20 ? 0u : 1u);

        // This document is built apart from the read, not by readDocument, so that it can still be
        // inspected after the read has thrown.
        KeyDocument doc09 = usedDocument();
        // Up to 4 bytes the 09 count is -1, for example (4 - 16) / 12, and that is the number in
        // the message. From 5 bytes on the division truncates to 0, and the file reads as one
        // without records.
        if (size <= 4) {
            try {
                doc09.read(image, L09);
                ADD_FAILURE() << "a file without room for the fixed words must fail";
            } catch (const KeyFileError& error) {
                EXPECT_STREQ(error.what(), "List capacity out of bounds (-1)");
            }
        } else {
            EXPECT_NO_THROW(doc09.read(image, L09));
        }
        // This holds for the sizes that fail too: a read that throws leaves no records behind.
        EXPECT_TRUE(doc09.bindings().empty());
    }
}

struct PartialWordCase
{
    Bytes file;
    FileLayout layout;
    std::uint32_t header;
    bool rookie;
};

// The header and the Rookie Mode word of a short file are read from the bytes there
// are, the missing ones counting as zero, even when the read then fails: the editor
// shows the Rookie Mode of such a file.
TEST(KeyDocument, ShortFilesReadMissingBytesOfTheFixedWordsAsZero)
{
    // Bytes fill a word from its low end, so 02 52 41 gives 0x00415202. Rookie Mode is on when the
    // completed word equals 1: the single byte 01 is enough, while 00 01 makes 0x100 and 01 00 00
    // 01 makes 0x01000001, which both read as off.
    const PartialWordCase cases[] = {
        {{}, L0508, 0, false},
        {octets({0x02, 0x52, 0x41}), L0508, 0x415202, false},
        {{}, L09, 0, false},
        {octets({0x02}), L09, 0x02, false},
        {octets({0x02, 0x52, 0x41, 0x45}), L09, 0x45415202, false},
        {octets({0x02, 0x52, 0x41, 0x45, 0x01}), L09, 0x45415202, true},
        {octets({0x02, 0x52, 0x41, 0x45, 0x01, 0, 0}), L09, 0x45415202, true},
        {octets({0x02, 0x52, 0x41, 0x45, 0x00, 0x01}), L09, 0x45415202, false},
        {octets({0x02, 0x52, 0x41, 0x45, 0x01, 0, 0, 0x01}), L09, 0x45415202, false},
    };
    for (const PartialWordCase& c : cases) {
        SCOPED_TRACE("09 layout: " + std::to_string(c.layout == L09) +
                     ", file size: " + std::to_string(c.file.size()));
        KeyDocument document = usedDocument();
        // The exception is swallowed because the fixed words are checked whether or not the read
        // fails; they have to be set before the count is rejected.
        try {
            document.read(c.file, c.layout);
        } catch (const KeyFileError&) {
            // Only the 0 to 4 byte files of the 09 layout fail; the previous test checks it.
        }
        EXPECT_EQ(document.header(), c.header);
        EXPECT_EQ(document.rookieMode(), c.rookie);
        EXPECT_TRUE(document.bindings().empty());
    }
}

struct RecordCountCase
{
    std::int64_t size;
    FileLayout layout;
    std::int32_t count;
};

TEST(RecordCount, TruncatesTowardZeroAndWrapsToThirtyTwoBits)
{
    // The shifts are done on 64-bit values because 1 << 32 would be undefined for a 32-bit int.
    constexpr std::int64_t TwoTo31 = std::int64_t{1} << 31;
    constexpr std::int64_t TwoTo32 = std::int64_t{1} << 32;
    // The count is the size less 8 or 16, divided by 12 and then cut to 32 bits. So 8 + 12 * 2^31
    // gives 2^31, which wraps to the lowest int32, and 2^32 + 5 wraps to 5. In the 09 layout 2^32
    // - 1 wraps to -1, the same count as that of an empty file.
    const RecordCountCase cases[] = {
        {0, L0508, 0},
        {19, L0508, 0},
        {20, L0508, 1},
        {8 + 12 * 5 + 11, L0508, 5},
        {0, L09, -1},
        {4, L09, -1},
        // -11 / 12 truncates to 0: a floor division would make these files fail.
        {5, L09, 0},
        {15, L09, 0},
        {27, L09, 0},
        {28, L09, 1},
        {8 + 12 * (TwoTo31 - 1), L0508, std::numeric_limits<std::int32_t>::max()},
        {8 + 12 * TwoTo31, L0508, std::numeric_limits<std::int32_t>::min()},
        {8 + 12 * (TwoTo32 + 5), L0508, 5},
        {16 + 12 * (TwoTo32 - 1), L09, -1},
    };
    for (const RecordCountCase& c : cases) {
        SCOPED_TRACE("09 layout: " + std::to_string(c.layout == L09) +
                     ", size: " + std::to_string(c.size));
        EXPECT_EQ(recordCount(c.size, c.layout), c.count);
    }
}

// --- Reading in one layout what was written in the other ---------------------------

TEST(KeyDocument, File09ReadInLayout0508ShiftsRecordsByOneWord)
{
    // The 09 image has 16 + 36 = 52 bytes, and (52 - 8) / 12 is 3 with 8 bytes to spare. The
    // number of records therefore comes out right although each one starts a word too early, so
    // the count alone does not reveal the wrong layout.
    const KeyDocument document = readDocument(file09(Header, 1, ThreeRecords), L0508);

    // The first record starts with the Rookie Mode word; the last ActionIndex and
    // the trailer are left over.
    const Records shifted = {
        {1, 0x1E, 0xDEADBEEF},
        {0, 0xC8, 0xFFFFFFFF},
        {27, 0x39, 7},
    };
    EXPECT_EQ(document.header(), Header);
    EXPECT_FALSE(document.rookieMode());
    EXPECT_EQ(document.bindings(), shifted);
    EXPECT_EQ(document.toBytes(L0508), file0508(Header, shifted));
}

struct File0508In09Case
{
    Records written;
    bool rookie;
    Records read;
};

// With n records the file has 8 + 12n bytes, and the 09 layout counts (12n - 8) / 12, which is n -
// 1 for n of 1 or more. The first record's keyCode is taken as the Rookie Mode word: 1 turns the
// mode on, 0x1E leaves it off. For {1, 2, 3}, {4, 5, 6} the words after that 1 are 2, 3, 4, and
// they form the only record.
TEST(KeyDocument, File0508ReadInLayout09LosesOneRecordToTheRookieWord)
{
    const File0508In09Case cases[] = {
        {{{1, 2, 3}}, true, {}},
        {{{0x1E, 2, 3}}, false, {}},
        {{{1, 2, 3}, {4, 5, 6}}, true, {{2, 3, 4}}},
        {ThreeRecords, false, {{0xDEADBEEF, 0, 0xC8}, {0xFFFFFFFF, 27, 0x39}}},
    };
    for (const File0508In09Case& c : cases) {
        SCOPED_TRACE("records written: " + std::to_string(c.written.size()) +
                     ", first scan code: " + std::to_string(c.written[0].keyCode));
        const KeyDocument document = readDocument(file0508(Header, c.written), L09);
        EXPECT_EQ(document.header(), Header);
        EXPECT_EQ(document.rookieMode(), c.rookie);
        EXPECT_EQ(document.bindings(), c.read);
    }
}

// Bindings and header carry over in both directions, but Rookie Mode does not. Reading a 2005-08
// file turns it off, so converting to 09 writes 0 until it is set, and converting from 09 to
// 2005-08 drops it.
TEST(KeyDocument, SavingInTheOtherLayoutConvertsTheFile)
{
    KeyDocument old = readDocument(file0508(Header, ThreeRecords), L0508);
    EXPECT_EQ(old.toBytes(L09), file09(Header, 0, ThreeRecords));
    old.setRookieMode(true); // the player ticked the box after reading
    EXPECT_EQ(old.toBytes(L09), file09(Header, 1, ThreeRecords));

    const KeyDocument new09 = readDocument(file09(Header, 1, ThreeRecords), L09);
    EXPECT_EQ(new09.toBytes(L0508), file0508(Header, ThreeRecords));
}

// The whole word is compared with 1, not its low byte or whether it is nonzero; 0x01000001, with a
// low byte of 1, is the case that tells these apart. Saving writes 0 for such a word, so the
// original value does not survive a round trip.
TEST(KeyDocument, RookieWordsOtherThanZeroAndOneReadAsOffAndAreWrittenAsZero)
{
    for (const std::uint32_t word : {2u, 0x100u, 0x01000001u, 0xFFFFFFFFu}) {
        SCOPED_TRACE("Rookie Mode word: " + std::to_string(word));
        const KeyDocument document = readDocument(file09(Header, word, ThreeRecords), L09);
        EXPECT_FALSE(document.rookieMode());
        EXPECT_EQ(document.toBytes(L09), file09(Header, 0, ThreeRecords));
    }
}

// --- Changes and Open ------------------------------------------------------------------

TEST(KeyDocumentChanges, MarkTheDocumentModifiedUntilASaveSucceeds)
{
    const test::ScratchFolder folder;
    KeyDocument document;
    document.read(file0508(Header, ThreeRecords), L0508);
    EXPECT_FALSE(document.isModified());

    // Record 0 already uses 0x1E, so this change also creates a shared key: records 0 and 2 form
    // the one group expected below. Only the key code is replaced; the record's other two words
    // stay.
    document.setKeyCode(2, 0x1E);
    EXPECT_TRUE(document.isModified());
    EXPECT_EQ(document.binding(2), (KeyBinding{0x1E, 7, 0xFFFFFFFE}));
    EXPECT_EQ(sharedKeyGroups(document.bindings()),
              (std::vector<std::vector<std::size_t>>{{0, 2}}));

    // A failed save keeps the mark, and the name it was given.
    EXPECT_THROW(document.saveAs(folder / "missing" / "user.log", L0508), KeyFileError);
    EXPECT_TRUE(document.isModified());
    EXPECT_EQ(document.fileName(), folder / "missing" / "user.log");

    // A successful save clears the mark and makes this the current name, which the later
    // save(L09), given no name, writes to.
    document.saveAs(folder / "user.log", L0508);
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(loadWholeFile(folder / "user.log"),
              file0508(Header, {ThreeRecords[0], ThreeRecords[1], {0x1E, 7, 0xFFFFFFFE}}));

    // The same code again and Rookie Mode count as changes too.
    document.setKeyCode(0, 0x1E);
    EXPECT_TRUE(document.isModified());
    // Saving again clears the mark set by setKeyCode, so that the next check depends on
    // setRookieMode alone.
    document.save(L09);
    document.setRookieMode(true);
    EXPECT_TRUE(document.isModified());
    EXPECT_TRUE(document.rookieMode());
}

TEST(KeyDocumentOpen, RecognisesTheEditionAndReadsInTheChosenOnesLayout)
{
    const test::ScratchFolder folder;
    const auto fileName = folder / "tovek09" / "user.log";
    test::writeBytes(fileName, file09(Header, 1, ThreeRecords));

    KeyDocument document;
    // This sets the modified mark before any file is read, which lets the test see that open does
    // not clear it.
    document.setRookieMode(true);
    std::optional<Edition> told;
    // The callback is given the edition that open recognised and returns the one to read as.
    // Returning its argument accepts the recognition; the second open below ignores it and forces
    // another edition.
    const OpenedFile asRecognised = document.open(fileName, [&told](std::optional<Edition> r) {
        told = r;
        return r;
    });
    EXPECT_EQ(told, Edition::Tovek09);
    EXPECT_EQ(asRecognised.edition, Edition::Tovek09);
    EXPECT_TRUE(asRecognised.recognised);
    EXPECT_EQ(asRecognised.fit, fitOf(file09(Header, 1, ThreeRecords), L09));
    EXPECT_EQ(document.bindings(), ThreeRecords);
    EXPECT_TRUE(document.rookieMode());
    EXPECT_TRUE(document.isModified()); // Open leaves the mark as it was

    const OpenedFile chosen =
        document.open(fileName, [](std::optional<Edition>) { return Edition::Tovek08; });
    EXPECT_EQ(chosen.edition, Edition::Tovek08);
    EXPECT_EQ(document.bindingCount(), ThreeRecords.size()); // the 09 words shift the records
    // The 1 is the file's Rookie Mode word, taken as the first word of record 0 in the 2005-08
    // layout.
    EXPECT_EQ(document.binding(0).keyCode, 1u);
    EXPECT_FALSE(document.rookieMode());
}

// A successful open comes before each failing one, so the document holds three records that the
// failure has to remove. The failures differ in kind: one file does not exist, the other exists
// but is too short for the 09 layout.
TEST(KeyDocumentOpen, AFailedOpenLeavesAnEmptyDocumentWithTheNewName)
{
    const test::ScratchFolder folder;
    test::writeBytes(folder / "Tovek08" / "user.log", file0508(Header, ThreeRecords));
    test::writeBytes(folder / "Tovek09" / "short.log", octets({1, 2, 3}));
    const auto asRecognised = [](std::optional<Edition> r) {
        return r;
    };

    KeyDocument document;
    document.open(folder / "Tovek08" / "user.log", asRecognised);
    EXPECT_THROW(document.open(folder / "Tovek09" / "missing.log", asRecognised), KeyFileError);
    EXPECT_EQ(document.bindingCount(), 0u);
    EXPECT_EQ(document.fileName(), folder / "Tovek09" / "missing.log");

    document.open(folder / "Tovek08" / "user.log", asRecognised);
    try {
        document.open(folder / "Tovek09" / "short.log", asRecognised);
        ADD_FAILURE() << "a 3-byte file read in the 09 layout";
    } catch (const KeyFileTooShortError& error) {
        EXPECT_STREQ(error.what(), "List capacity out of bounds (-1)");
        // The exception carries the fit of the rejected file, so a caller can still report its
        // size and layout after the document has been emptied.
        EXPECT_EQ(error.fit(), fitOf(octets({1, 2, 3}), L09));
        EXPECT_EQ(error.fit().size, 3u);
    }
    EXPECT_EQ(document.bindingCount(), 0u);
}

// The document first gets a name and an unsaved change from a real file. Opening bytes must then
// replace the records and clear the name, or a later save could go to the earlier file. With no
// path, nothing is recognised and the caller's edition decides the layout.
TEST(KeyDocumentOpen, BytesWithoutANameAreReadAsTheGivenEdition)
{
    const test::ScratchFolder folder;
    test::writeBytes(folder / "Tovek08" / "user.log", file0508(Header, ThreeRecords));
    KeyDocument document;
    document.open(folder / "Tovek08" / "user.log",
                  [](std::optional<Edition>) { return Edition::Tovek08; });
    document.setKeyCode(0, 0x2C);

    const OpenedFile opened = document.open(file09(Header, 1, ThreeRecords), Edition::Tovek09);
    EXPECT_EQ(opened.edition, Edition::Tovek09);
    EXPECT_FALSE(opened.recognised);
    EXPECT_EQ(opened.fit, fitOf(file09(Header, 1, ThreeRecords), L09));
    EXPECT_EQ(document.bindings(), ThreeRecords);
    EXPECT_TRUE(document.rookieMode());
    EXPECT_TRUE(document.fileName().empty());

    EXPECT_THROW(document.open(octets({1, 2, 3}), Edition::Tovek09), KeyFileTooShortError);
    EXPECT_EQ(document.bindingCount(), 0u);
}

// --- Open reads from the file what a read of its bytes reads ------------------------

struct OpenedState
{
    std::vector<KeyBinding> bindings;
    std::uint32_t header;
    bool rookie;
    KeyFileFit fit;

    friend bool operator==(const OpenedState&, const OpenedState&) = default;
};

// Also checks that the fit kept by the document is the one open returned, so the comparison of two
// states covers both sources of it.
OpenedState stateOf(const KeyDocument& document, const OpenedFile& opened)
{
    EXPECT_EQ(document.fit(), opened.fit);
    return {document.bindings(), document.header(), document.rookieMode(), opened.fit};
}

// Every size from empty to a few records past the fixed words, in both layouts: Open of
// a file gives what a read of its bytes gives.
TEST(KeyDocumentOpen, AFileOpenedEqualsItsBytesRead)
{
    const test::ScratchFolder folder;
    const auto fileName = folder / "user.log";
    for (const FileLayout layout : {L0508, L09}) {
        const Edition edition = layout == L09 ? Edition::Tovek09 : Edition::Tovek06;
        // 60 bytes allow up to (60 - 8) / 12 = 4 records in the 2005-08 layout and 3 in the 09
        // layout, and the range passes through every remainder in between.
        for (std::size_t size = 0; size <= 60; ++size) {
            SCOPED_TRACE(std::string(layoutName(layout)) + ", " + std::to_string(size) + " bytes");
            const Bytes bytes = counting(size);
            test::writeBytes(fileName, bytes);

            KeyDocument fromFile = usedDocument();
            // Stays empty when open throws for a file that is too short, which is how the two ways
            // of opening are compared on failure. Another type of exception is not caught and
            // fails the test.
            std::optional<OpenedFile> openedFile;
            try {
                openedFile = fromFile.open(fileName, [edition](auto) { return edition; });
            } catch (const KeyFileTooShortError&) {
            }
            KeyDocument fromBytes = usedDocument();
            std::optional<OpenedFile> openedBytes;
            try {
                openedBytes = fromBytes.open(bytes, edition);
            } catch (const KeyFileTooShortError&) {
            }
            ASSERT_EQ(openedFile.has_value(), openedBytes.has_value());
            EXPECT_EQ(fromFile.header(), fromBytes.header());
            // After a failure on both sides there is no OpenedFile to compare, so only the header,
            // checked above, is held to be equal.
            if (openedFile) {
                EXPECT_EQ(stateOf(fromFile, *openedFile), stateOf(fromBytes, *openedBytes));
            }
        }
    }
}

// --- What a save asks about ----------------------------------------------------------

// The fit is that of the file as last read or written: a save writes what its layout
// writes, so once saved a document fits the layout it was saved in.
TEST(KeyDocumentFit, FollowsTheFileAsLastReadOrWritten)
{
    const test::ScratchFolder folder;
    const auto fileName = folder / "Games" / "user.log";
    const Bytes file = file09(Header, 1, ThreeRecords);
    test::writeBytes(fileName, file);

    KeyDocument document;
    EXPECT_EQ(document.fit().fit, Fit::Fits) << "no file read";
    // Returning no edition makes open fall back to the 2005-08 layout. The file has 52 bytes: 52 -
    // 16 is a multiple of 12 but 52 - 8 is not, hence FitsOtherLayout.
    document.open(fileName, [](auto) { return std::optional<Edition>(); });
    EXPECT_EQ(document.fit().fit, Fit::FitsOtherLayout);
    EXPECT_EQ(document.fit().text(),
              "size, 52 bytes, fits the 09 layout, not the 2005-08 layout it was read in");
    // The save writes the three shifted records in 8 + 36 = 44 bytes, a size that fits the layout,
    // so the complaint goes away although the bindings are still the misread ones.
    document.save(L0508);
    EXPECT_EQ(document.fit(), fitOf(file0508(Header, ThreeRecords), L0508));
    EXPECT_EQ(document.fit().text(), "");

    // Three more bytes make 55, and neither 55 - 8 = 47 nor 55 - 16 = 39 is a multiple of 12.
    document.open(file + counting(3), Edition::Tovek09);
    EXPECT_EQ(document.fit().fit, Fit::FitsNeither);
    EXPECT_THROW(document.open(octets({1, 2, 3}), Edition::Tovek09), KeyFileTooShortError);
    EXPECT_EQ(document.fit().fit, Fit::Fits) << "nothing read that could be saved";
}

// Whether the file on disk is still the one read or last saved is told by its bytes and
// its identity, not by its time stamp alone.
TEST(KeyDocumentChangedOnDisk, ComparesTheBytesAndTheFile)
{
    // The other version, theirs, swaps the first two records and so has the same length. Once the
    // time stamp is set back too, only the contents can give the change away.
    const Bytes read = file0508(Header, ThreeRecords);
    const Bytes theirs = file0508(Header, {ThreeRecords[1], ThreeRecords[0], ThreeRecords[2]});
    const struct
    {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; one with a
        // capture would not convert to it.
        void (*change)(const std::filesystem::path& fileName, const Bytes& theirs);
        bool changed;
    } cases[] = {
        {"untouched", [](const auto&, const Bytes&) {}, false},
        {"the same bytes written again, a newer time stamp",
         [](const auto& fileName, const Bytes&) {
             test::writeBytes(fileName, test::readBytes(fileName));
             std::filesystem::last_write_time(fileName, std::filesystem::last_write_time(fileName) +
                                                            std::chrono::hours(1));
         },
         false},
        {"rewritten in place with the time stamp set back",
         [](const auto& fileName, const Bytes& bytes) {
             const auto stamp = std::filesystem::last_write_time(fileName);
             test::writeBytes(fileName, bytes);
             std::filesystem::last_write_time(fileName, stamp);
         },
         true},
        {"cut short",
         [](const auto& fileName, const Bytes&) { std::filesystem::resize_file(fileName, 8); },
         true},
        {"removed", [](const auto& fileName, const Bytes&) { std::filesystem::remove(fileName); },
         false},
        {"a folder now",
         [](const auto& fileName, const Bytes&) {
             std::filesystem::remove(fileName);
             std::filesystem::create_directory(fileName);
         },
         true},
#ifndef _WIN32
        {"replaced by a copy of the same bytes",
         [](const auto& fileName, const Bytes&) {
             // The bytes match here, but the rename puts a different file under the old name, so
             // only the file's identity can tell.
             const auto copy = fileName.parent_path() / "copy.log";
             test::writeBytes(copy, test::readBytes(fileName));
             std::filesystem::rename(copy, fileName);
         },
         true},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ScratchFolder folder;
        const auto fileName = folder / "Tovek08" / "user.log";
        test::writeBytes(fileName, read);
        KeyDocument document;
        document.open(fileName, [](auto r) { return r; });
        c.change(fileName, theirs);
        EXPECT_EQ(document.changedOnDisk(), c.changed);
    }

    // What Save wrote is what the file is compared with afterwards.
    const test::ScratchFolder folder;
    const auto fileName = folder / "Tovek08" / "user.log";
    test::writeBytes(fileName, read);
    KeyDocument document;
    document.open(fileName, [](auto r) { return r; });
    document.setKeyCode(0, 0x2C);
    document.save(L0508);
    EXPECT_FALSE(document.changedOnDisk());
    const auto stamp = std::filesystem::last_write_time(fileName);
    // These are the bytes first opened, with the saved file's time stamp put back. They must count
    // as a change, since the save replaced them as the reference.
    test::writeBytes(fileName, read);
    std::filesystem::last_write_time(fileName, stamp);
    EXPECT_TRUE(document.changedOnDisk());

    KeyDocument unnamed;
    unnamed.open(read, Edition::Tovek08);
    EXPECT_FALSE(unnamed.changedOnDisk()) << "no file to compare with";
}

} // namespace
} // namespace tovek::document
