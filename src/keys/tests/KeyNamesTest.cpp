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

TEST(ScanCodeToText, MapsOnlyTheLowSevenBitsOfTheCode)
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
        scanCodeToText(c.code, keyboard);
        ASSERT_EQ(keyboard.scansMapped.size(), 1u);
        EXPECT_EQ(keyboard.scansMapped.front(), c.scan);
    }
}

// --- scanCodeToShortCut -------------------------------------------------------------

TEST(ScanCodeToShortCut, KeepsAVirtualKeyThatFitsInTheLowByteAndDropsAnyOther)
{
    struct Case
    {
        unsigned virtualKey;
        TShortCut shortCut;
    };
    // 0x2041, 0x4041 and 0x8041 would read as Shift+A, Ctrl+A and Alt+A.
    const Case cases[] = {
        {0x00, 0},  {0x41, 0x41}, {0xFF, 0xFF}, {0x100, 0},
        {0x141, 0}, {0x2041, 0},  {0x4041, 0},  {0x8041, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.virtualKey);
        FakeKeyboard keyboard;
        keyboard.virtualKeyOfScan[5] = c.virtualKey;
        EXPECT_EQ(scanCodeToShortCut(5, keyboard), c.shortCut);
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

TEST(ScanCodeToText, NamesVirtualKeysByCaptionDigitLetterFunctionKeyOrSystemName)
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
        EXPECT_EQ(scanCodeToText(7, keyboardWithVirtualKey(c.virtualKey)), c.text);
    }
}

TEST(ScanCodeToText, GivesTheSystemNameToEveryVirtualKeyOutsideTheCaptionRanges)
{
    const auto captioned = [](unsigned v) {
        constexpr std::array<unsigned, 15> captions = {0x08, 0x09, 0x0D, 0x1B, 0x20,
                                                       0x21, 0x22, 0x23, 0x24, 0x25,
                                                       0x26, 0x27, 0x28, 0x2D, 0x2E};
        return std::ranges::find(captions, v) != captions.end() || (v >= 0x30 && v <= 0x39) ||
               (v >= 0x41 && v <= 0x5A) || (v >= 0x60 && v <= 0x69) || (v >= 0x70 && v <= 0x87);
    };
    int systemNamed = 0;
    for (unsigned v = 0; v <= 0xFF; ++v) {
        if (captioned(v))
            continue;
        ++systemNamed;
        EXPECT_EQ(scanCodeToText(7, keyboardWithVirtualKey(v)), systemName) << "vk " << v;
    }
    EXPECT_EQ(systemNamed, 256 - 15 - 10 - 26 - 10 - 24);
}

TEST(ScanCodeToText, DigitsAndNumericPadDigitsReadTheSame)
{
    for (unsigned digit = 0; digit <= 9; ++digit) {
        SCOPED_TRACE(digit);
        const std::u16string expected(1, static_cast<char16_t>(u'0' + digit));
        EXPECT_EQ(scanCodeToText(7, keyboardWithVirtualKey(0x30 + digit)), expected);
        EXPECT_EQ(scanCodeToText(7, keyboardWithVirtualKey(0x60 + digit)), expected);
    }
}

// The names are spelled out rather than built with "F" + std::to_string(n): besides
// restating the rule under test, that concatenation trips GCC 12's -Wrestrict false
// positive (GCC bug 105329) in optimised builds.
TEST(ScanCodeToText, NumbersFunctionKeysWithoutLeadingZeros)
{
    const std::array<std::u16string_view, 24> names = {
        u"F1",  u"F2",  u"F3",  u"F4",  u"F5",  u"F6",  u"F7",  u"F8",
        u"F9",  u"F10", u"F11", u"F12", u"F13", u"F14", u"F15", u"F16",
        u"F17", u"F18", u"F19", u"F20", u"F21", u"F22", u"F23", u"F24",
    };
    for (unsigned n = 1; n <= names.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(scanCodeToText(7, keyboardWithVirtualKey(0x6F + n)), names[n - 1]);
    }
}

// --- Asking the system for a name ---------------------------------------------------

TEST(ScanCodeToText, AsksForTheNameWithThePlainScanCodeAndA256CharacterBuffer)
{
    // The right-hand keys prove that neither the extended nor the merge flag is passed on.
    for (const unsigned scan : {0x01u, 0x1Du, 0x36u, 0x38u, 0x45u, 0x7Fu, 0xFFu}) {
        for (const std::int32_t code : {29, 157}) {
            SCOPED_TRACE(testing::Message() << "scan " << scan << " code " << code);
            FakeKeyboard keyboard;
            keyboard.virtualKeyOfScan[29] = 0x11;
            keyboard.scanOfVirtualKey[0x11] = scan;
            keyboard.nameOfKey[scan] = u"Ctrl";
            EXPECT_EQ(scanCodeToText(code, keyboard), u"Ctrl");
            ASSERT_EQ(keyboard.nameRequests.size(), 1u);
            const FakeKeyboard::NameRequest request = keyboard.nameRequests.front();
            EXPECT_EQ(request.lParam, static_cast<std::int32_t>(scan << 16));
            EXPECT_EQ(request.lParam & (1 << 24), 0);
            EXPECT_EQ(request.lParam & (1 << 25), 0);
            EXPECT_EQ(request.size, 256);
        }
    }
}

TEST(ScanCodeToText, IsEmptyWhereTheSystemHasNoName)
{
    {
        SCOPED_TRACE("no scan code for the virtual key: the system is not even asked");
        FakeKeyboard keyboard;
        keyboard.virtualKeyOfScan[7] = 0x90;
        EXPECT_EQ(scanCodeToText(7, keyboard), u"");
        EXPECT_TRUE(keyboard.nameRequests.empty());
    }
    {
        SCOPED_TRACE("the name call fails, whatever it left in the buffer");
        FakeKeyboard keyboard;
        keyboard.virtualKeyOfScan[7] = 0x90;
        keyboard.scanOfVirtualKey[0x90] = 0x45;
        EXPECT_EQ(scanCodeToText(7, keyboard), u"");
        EXPECT_EQ(keyboard.nameRequests.size(), 1u);
    }
    {
        SCOPED_TRACE("no virtual key, and none of the system's keys for virtual key 0");
        FakeKeyboard keyboard;
        EXPECT_EQ(scanCodeToText(7, keyboard), u"");
    }
    {
        SCOPED_TRACE("no virtual key, but the system names virtual key 0");
        FakeKeyboard keyboard;
        keyboard.scanOfVirtualKey[0] = 0x30;
        keyboard.nameOfKey[0x30] = u"nothing";
        EXPECT_EQ(scanCodeToText(7, keyboard), u"nothing");
    }
}

TEST(ScanCodeToText, TakesTheNameUpToTheFirstNulAndUpTo255Characters)
{
    struct Case
    {
        std::u16string name;
        std::u16string text;
    };
    const std::u16string longest(255, u'x');
    const Case cases[] = {
        {std::u16string(u"Ab\0cd", 5), u"Ab"},
        {longest, longest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        FakeKeyboard keyboard = keyboardWithVirtualKey(0x90);
        keyboard.nameOfKey[0x42] = c.name;
        EXPECT_EQ(scanCodeToText(7, keyboard), c.text);
    }
}

TEST(ScanCodeToText, NeverPutsAModifierBeforeTheName)
{
    // A virtual key with what would be modifier bits is no key, so it cannot become
    // "Shift+A", "Ctrl+A" or "Alt+A".
    for (const unsigned virtualKey : {0x2041u, 0x4041u, 0x8041u, 0xE041u}) {
        SCOPED_TRACE(virtualKey);
        FakeKeyboard keyboard;
        keyboard.virtualKeyOfScan[30] = virtualKey;
        EXPECT_EQ(scanCodeToText(30, keyboard), u"");
    }

    const UsKeyboardLayout us;
    const auto checkNoPrefix = [&us](std::int32_t code) {
        const std::u16string name = scanCodeToText(code, us);
        for (const std::u16string_view prefix : {u"Shift+", u"Ctrl+", u"Alt+"})
            ASSERT_FALSE(name.starts_with(prefix)) << code;
    };
    for (std::int32_t code = -512; code <= 512; ++code)
        checkNoPrefix(code);
    for (const std::int32_t code : {int32Min, int32Min + 29, int32Max})
        checkNoPrefix(code);
}

// --- Nothing is kept between calls --------------------------------------------------

TEST(ScanCodeToText, AsksTheKeyboardAfreshOnEveryCall)
{
    FakeKeyboard keyboard = keyboardWithVirtualKey(0x41);
    EXPECT_EQ(scanCodeToText(7, keyboard), u"A");

    keyboard.virtualKeyOfScan[7] = 0x42;
    EXPECT_EQ(scanCodeToText(7, keyboard), u"B") << "another layout maps the scan code anew";

    keyboard.virtualKeyOfScan[7] = 0xBA;
    keyboard.scanOfVirtualKey[0xBA] = 0x27;
    keyboard.nameOfKey[0x27] = u";";
    EXPECT_EQ(scanCodeToText(7, keyboard), u";");

    keyboard.nameOfKey[0x27] = u"\u00F6";
    EXPECT_EQ(scanCodeToText(7, keyboard), u"\u00F6") << "the system renames the key";

    keyboard.scanOfVirtualKey.erase(0xBA);
    EXPECT_EQ(scanCodeToText(7, keyboard), u"") << "the key lost its scan code";
    EXPECT_EQ(keyboard.scansMapped.size(), 5u);
}

// --- With the US English layout -----------------------------------------------------

TEST(ScanCodeToText, UsLayoutEdgeCases)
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
        EXPECT_EQ(scanCodeToText(c.code, us), c.name);
        EXPECT_EQ(extendedMark(static_cast<std::uint32_t>(c.code)), c.mark);
    }
}

// --- Key codes by name -------------------------------------------------------------

TEST(KeyCodesNamed, FindsTheCodesOfANameAsListedOrAsTheSystemCallsTheKey)
{
    struct Case
    {
        std::u16string_view name;
        std::vector<std::uint32_t> codes;
    };
    const Case cases[] = {
        {u"C", {46}},
        {u"c", {46}},
        {u"Space", {57}},
        {u"sPACE", {57}},
        {u"F12", {88}},
        {u"1", {2}},
        // The list's name of both keys that share a scan code...
        {u"Ctrl", {29, 157}},
        {u"Alt", {56, 184}},
        {u"Enter", {28, 156}},
        {u"/", {53, 181}},
        {u"Up", {72, 200}},
        {u"Home", {71, 199}},
        {u"Del", {83, 211}},
        // ...and the left and right Shift, which the list names alike though neither
        // is extended...
        {u"Shift", {42, 54}},
        // ...while the system's own names tell them apart.
        {u"Right Ctrl", {157}},
        {u"right alt", {184}},
        {u"Num Enter", {156}},
        {u"Num /", {181}},
        {u"Num 8", {72}},
        {u"Right Shift", {54}},
        {u"Page Up", {201}},
        // An extended code the system names like its plain twin is no key of its own.
        {u"Q", {16}},
        {u"", {}},
        {u"Nokey", {}},
        {u"Ctrl ", {}},
    };
    const UsKeyboardLayout us;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        EXPECT_EQ(keyCodesNamed(c.name, us), c.codes);
    }
}

TEST(KeyCodesNamed, EveryNamedCodeCarriesItsName)
{
    const UsKeyboardLayout us;
    for (std::uint32_t code = 0; code < 128; ++code) {
        const std::u16string name = scanCodeToText(static_cast<std::int32_t>(code), us);
        if (name.empty())
            continue;
        const std::vector<std::uint32_t> codes = keyCodesNamed(name, us);
        EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
    }
}

} // namespace
} // namespace tovek::keys
