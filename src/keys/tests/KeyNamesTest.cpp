#include "keys/KeyNames.h"

#include "FakeKeyboard.h"
#include "keys/UsKeyboardLayout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tovek::keys {
namespace {

using test::FakeKeyboard;

constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();

// --- The extended mark --------------------------------------------------------------

TEST(ExtendedMark, IsYesExactlyForCodes128To255)
{
    struct Case
    {
        std::int32_t code;
        std::u16string_view mark;
    };
    const Case cases[] = {
        {0, u"N"},        {29, u"N"},
        {127, u"N"},      {128, u"Y"},
        {157, u"Y"},      {255, u"Y"},
        {256, u"N"},      {284, u"N"},
        {383, u"N"},      {-1, u"N"},
        {-128, u"N"},     {-129, u"N"},
        {int32Min, u"N"}, {int32Min + 128, u"N"},
        {int32Max, u"N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(extendedMark(static_cast<std::uint32_t>(c.code)), c.mark);
        EXPECT_EQ(isExtendedKeyCode(static_cast<std::uint32_t>(c.code)), c.mark == u"Y");
    }
}

// The capture tests the flag as a signed division; the list as an unsigned shift.
// They must agree wherever a code can come from, negative file words included.
TEST(ExtendedMark, AgreesWithTheCapturesSignedDivisionTest)
{
    const auto check = [](std::int32_t code) {
        const bool byDivision = code / 128 == 1;
        ASSERT_EQ(isExtendedKeyCode(static_cast<std::uint32_t>(code)), byDivision) << code;
    };
    for (std::int32_t code = -70000; code <= 70000; ++code)
        check(code);
    for (const std::int32_t code : {int32Min, int32Min + 1, int32Min + 128, int32Min + 255,
                                    int32Max, int32Max - 127, -255, -256})
        check(code);
}

// --- Which scan code is mapped ------------------------------------------------------

TEST(KeyName, MapsOnlyTheLowSevenBitsOfTheCode)
{
    struct Case
    {
        std::int32_t code;
        unsigned scan;
    };
    const Case cases[] = {
        {29, 29},  {157, 29},  {28, 28},      {284, 28},           {255, 127}, {383, 127},
        {-1, 127}, {-100, 28}, {int32Min, 0}, {int32Min | 30, 30}, {0, 0},     {int32Max, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        FakeKeyboard keyboard;
        keyName(c.code, keyboard);
        ASSERT_EQ(keyboard.scansMapped.size(), 1u);
        EXPECT_EQ(keyboard.scansMapped.front(), c.scan);
    }
}

// --- The key of a scan code --------------------------------------------------------

TEST(KeyFromScanCode, KeepsAVirtualKeyThatFitsInTheLowByteAndDropsAnyOther)
{
    struct Case
    {
        unsigned mapped;
        std::uint8_t virtualKey;
    };
    // 0x2041, 0x4041 and 0x8041 would read as Shift+A, Ctrl+A and Alt+A; bits above the
    // sixteen of a shortcut value are not looked at.
    const Case cases[] = {
        {0x00, 0},   {0x41, 0x41}, {0xFF, 0xFF}, {0x100, 0},      {0x141, 0},
        {0x2041, 0}, {0x4041, 0},  {0x8041, 0},  {0x10041, 0x41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapped);
        FakeKeyboard keyboard;
        keyboard.virtualKeyOfScan[5] = c.mapped;
        EXPECT_EQ(keyFromScanCode(5, keyboard), Key{c.virtualKey});
    }
}

// --- The naming rule ----------------------------------------------------------------

// A fake that maps scan code 7 to `virtualKey` and gives that key the system name
// "system name" through scan code 0x42.
FakeKeyboard keyboardWithVirtualKey(unsigned virtualKey)
{
    FakeKeyboard keyboard;
    keyboard.virtualKeyOfScan[7] = virtualKey;
    keyboard.scanOfVirtualKey[virtualKey] = 0x42;
    keyboard.nameOfKey[0x42] = u"system name";
    return keyboard;
}

constexpr std::u16string_view systemName = u"system name";

TEST(KeyName, NamesVirtualKeysByCaptionDigitLetterFunctionKeyOrSystemName)
{
    struct Case
    {
        unsigned virtualKey;
        std::u16string_view text;
    };
    const Case cases[] = {
        // the fifteen captions
        {0x08, u"BkSp"},
        {0x09, u"Tab"},
        {0x0D, u"Enter"},
        {0x1B, u"Esc"},
        {0x20, u"Space"},
        {0x21, u"PgUp"},
        {0x22, u"PgDn"},
        {0x23, u"End"},
        {0x24, u"Home"},
        {0x25, u"Left"},
        {0x26, u"Up"},
        {0x27, u"Right"},
        {0x28, u"Down"},
        {0x2D, u"Ins"},
        {0x2E, u"Del"},
        // digits and letters, with their ends
        {0x30, u"0"},
        {0x35, u"5"},
        {0x39, u"9"},
        {0x41, u"A"},
        {0x4D, u"M"},
        {0x5A, u"Z"},
        // numeric-pad digits read as the top row's
        {0x60, u"0"},
        {0x65, u"5"},
        {0x69, u"9"},
        // F1..F24
        {0x70, u"F1"},
        {0x79, u"F10"},
        {0x7A, u"F11"},
        {0x87, u"F24"},
        // just outside each range, and the gaps between the captions
        {0x00, systemName},
        {0x07, systemName},
        {0x0A, systemName},
        {0x0C, systemName},
        {0x1A, systemName},
        {0x1C, systemName},
        {0x1F, systemName},
        {0x29, systemName},
        {0x2A, systemName},
        {0x2B, systemName},
        {0x2C, systemName},
        {0x2F, systemName},
        {0x3A, systemName},
        {0x40, systemName},
        {0x5B, systemName},
        {0x5F, systemName},
        {0x6A, systemName},
        {0x6F, systemName},
        {0x88, systemName},
        {0x90, systemName},
        {0xA0, systemName},
        {0xFF, systemName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.virtualKey);
        EXPECT_EQ(keyName(7, keyboardWithVirtualKey(c.virtualKey)), c.text);
    }
}

// The keys on both sides of each end of the captions and ranges: a range that starts or
// ends one key off gives one of them the wrong kind of name. Names of the rule's own are
// made without asking the system.
TEST(KeyName, AsksTheSystemOnlyOutsideTheCaptionsAndRanges)
{
    enum class Source
    {
        Rule,
        System,
    };
    using enum Source;
    struct Case
    {
        unsigned virtualKey;
        Source source;
    };
    const Case cases[] = {
        {0x00, System},                                                 // no key
        {0x07, System}, {0x08, Rule},                                   // BkSp
        {0x09, Rule},   {0x0A, System},                                 // Tab
        {0x0C, System}, {0x0D, Rule},   {0x0E, System},                 // Enter
        {0x1A, System}, {0x1B, Rule},   {0x1C, System},                 // Esc
        {0x1F, System}, {0x20, Rule},                                   // Space ..
        {0x28, Rule},   {0x29, System},                                 // .. Down
        {0x2C, System}, {0x2D, Rule},                                   // Ins
        {0x2E, Rule},   {0x2F, System},                                 // Del
        {0x30, Rule},   {0x39, Rule},   {0x3A, System},                 // digits
        {0x40, System}, {0x41, Rule},   {0x5A, Rule},   {0x5B, System}, // letters
        {0x5F, System}, {0x60, Rule},   {0x69, Rule},   {0x6A, System}, // numeric pad
        {0x6F, System}, {0x70, Rule},   {0x87, Rule},   {0x88, System}, // F1..F24
        {0xFF, System},                                                 // the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vk " << std::hex << c.virtualKey);
        const FakeKeyboard keyboard = keyboardWithVirtualKey(c.virtualKey);
        const std::u16string name = keyName(7, keyboard);
        if (c.source == System) {
            EXPECT_EQ(name, systemName);
            EXPECT_EQ(keyboard.nameRequests.size(), 1u);
        } else {
            EXPECT_NE(name, systemName);
            EXPECT_FALSE(name.empty());
            EXPECT_TRUE(keyboard.nameRequests.empty());
        }
    }
}

TEST(KeyName, DigitsAndNumericPadDigitsReadTheSame)
{
    for (unsigned digit = 0; digit <= 9; ++digit) {
        SCOPED_TRACE(digit);
        const std::u16string expected(1, static_cast<char16_t>(u'0' + digit));
        EXPECT_EQ(keyName(7, keyboardWithVirtualKey(0x30 + digit)), expected);
        EXPECT_EQ(keyName(7, keyboardWithVirtualKey(0x60 + digit)), expected);
    }
}

// The names are spelled out rather than built with "F" + std::to_string(n): besides
// restating the rule under test, that concatenation trips GCC 12's -Wrestrict false
// positive (GCC bug 105329) in optimised builds.
TEST(KeyName, NumbersFunctionKeysWithoutLeadingZeros)
{
    const std::array<std::u16string_view, 24> names = {
        u"F1",  u"F2",  u"F3",  u"F4",  u"F5",  u"F6",  u"F7",  u"F8",
        u"F9",  u"F10", u"F11", u"F12", u"F13", u"F14", u"F15", u"F16",
        u"F17", u"F18", u"F19", u"F20", u"F21", u"F22", u"F23", u"F24",
    };
    for (unsigned n = 1; n <= names.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(keyName(7, keyboardWithVirtualKey(0x6F + n)), names[n - 1]);
    }
}

// --- Asking the system for a name ---------------------------------------------------

TEST(KeyName, AsksForTheNameOfThePlainScanCodeWithoutTheExtendedFlag)
{
    // Codes 29 and 157 differ only in the extended flag, and the right-hand keys would
    // show a flag passed on.
    for (const unsigned scan : {0x01u, 0x1Du, 0x36u, 0x38u, 0x45u, 0x7Fu, 0xFFu}) {
        for (const std::int32_t code : {29, 157}) {
            SCOPED_TRACE(testing::Message() << "scan " << scan << " code " << code);
            FakeKeyboard keyboard;
            keyboard.virtualKeyOfScan[29] = 0x11;
            keyboard.scanOfVirtualKey[0x11] = scan;
            keyboard.nameOfKey[scan] = u"Ctrl";
            EXPECT_EQ(keyName(code, keyboard), u"Ctrl");
            ASSERT_EQ(keyboard.nameRequests.size(), 1u);
            EXPECT_EQ(keyboard.nameRequests.front().scan, scan);
            EXPECT_FALSE(keyboard.nameRequests.front().extended);
        }
    }
}

TEST(KeyName, IsEmptyWhereTheSystemHasNoName)
{
    {
        SCOPED_TRACE("no scan code for the virtual key: the system is not even asked");
        FakeKeyboard keyboard;
        keyboard.virtualKeyOfScan[7] = 0x90;
        EXPECT_EQ(keyName(7, keyboard), u"");
        EXPECT_TRUE(keyboard.nameRequests.empty());
    }
    {
        SCOPED_TRACE("the system has no name for the key");
        FakeKeyboard keyboard;
        keyboard.virtualKeyOfScan[7] = 0x90;
        keyboard.scanOfVirtualKey[0x90] = 0x45;
        EXPECT_EQ(keyName(7, keyboard), u"");
        EXPECT_EQ(keyboard.nameRequests.size(), 1u);
    }
    {
        SCOPED_TRACE("no virtual key, and none of the system's keys for virtual key 0");
        FakeKeyboard keyboard;
        EXPECT_EQ(keyName(7, keyboard), u"");
    }
    {
        SCOPED_TRACE("no virtual key, but the system names virtual key 0");
        FakeKeyboard keyboard;
        keyboard.scanOfVirtualKey[0] = 0x30;
        keyboard.nameOfKey[0x30] = u"nothing";
        EXPECT_EQ(keyName(7, keyboard), u"nothing");
    }
}

TEST(KeyName, NeverPutsAModifierBeforeTheName)
{
    // A virtual key with what would be modifier bits is no key, so it cannot become
    // "Shift+A", "Ctrl+A" or "Alt+A".
    for (const unsigned virtualKey : {0x2041u, 0x4041u, 0x8041u, 0xE041u}) {
        SCOPED_TRACE(virtualKey);
        FakeKeyboard keyboard;
        keyboard.virtualKeyOfScan[30] = virtualKey;
        EXPECT_EQ(keyName(30, keyboard), u"");
    }

    const UsKeyboardLayout us;
    const auto checkNoPrefix = [&us](std::int32_t code) {
        const std::u16string name = keyName(code, us);
        for (const std::u16string_view prefix : {u"Shift+", u"Ctrl+", u"Alt+"})
            ASSERT_FALSE(name.starts_with(prefix)) << code;
    };
    for (std::int32_t code = -512; code <= 512; ++code)
        checkNoPrefix(code);
    for (const std::int32_t code : {int32Min, int32Min + 29, int32Max})
        checkNoPrefix(code);
}

// --- Nothing is kept between calls --------------------------------------------------

TEST(KeyName, AsksTheKeyboardAfreshOnEveryCall)
{
    FakeKeyboard keyboard = keyboardWithVirtualKey(0x41);
    EXPECT_EQ(keyName(7, keyboard), u"A");

    keyboard.virtualKeyOfScan[7] = 0x42;
    EXPECT_EQ(keyName(7, keyboard), u"B") << "another layout maps the scan code anew";

    keyboard.virtualKeyOfScan[7] = 0xBA;
    keyboard.scanOfVirtualKey[0xBA] = 0x27;
    keyboard.nameOfKey[0x27] = u";";
    EXPECT_EQ(keyName(7, keyboard), u";");

    keyboard.nameOfKey[0x27] = u"\u00F6";
    EXPECT_EQ(keyName(7, keyboard), u"\u00F6") << "the system renames the key";

    keyboard.scanOfVirtualKey.erase(0xBA);
    EXPECT_EQ(keyName(7, keyboard), u"") << "the key lost its scan code";
    EXPECT_EQ(keyboard.scansMapped.size(), 5u);
}

// --- With the US English layout -----------------------------------------------------

TEST(KeyName, UsLayoutEdgeCases)
{
    struct Case
    {
        std::int32_t code;
        std::u16string_view name;
        std::u16string_view mark;
    };
    const Case cases[] = {
        {29, u"Ctrl", u"N"},
        {157, u"Ctrl", u"Y"}, // left and right Ctrl
        {56, u"Alt", u"N"},
        {184, u"Alt", u"Y"}, // left and right Alt
        {28, u"Enter", u"N"},
        {156, u"Enter", u"Y"},  // Enter, numeric-pad Enter
        {284, u"Enter", u"N"},  // 28 + 256
        {-100, u"Enter", u"N"}, // low 7 bits: 28
        {int32Min | 30, u"A", u"N"},
        {-1, u"", u"N"}, // low 7 bits: 127
        {0, u"", u"N"},
        {127, u"", u"N"},
        {128, u"", u"Y"},
        {255, u"", u"Y"},
        {256, u"", u"N"},
        {69, u"Pause", u"N"},
        {197, u"Pause", u"Y"}, // Pause, Num Lock
    };
    const UsKeyboardLayout us;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(keyName(c.code, us), c.name);
        EXPECT_EQ(extendedMark(static_cast<std::uint32_t>(c.code)), c.mark);
    }
}

} // namespace
} // namespace tovek::keys
