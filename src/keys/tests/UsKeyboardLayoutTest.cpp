/*
 * Pins the fixed US keyboard tables down to literal values. Separate tests ask for the name of a
 * plain scan code, the name of an extended one, the virtual key of a scan code and the scan code
 * of a virtual key. A round trip then checks that the two mappings agree with each other. The last
 * test goes through the editor's keyName, which combines the mappings and so gives names that
 * differ from those in the tables. The tests share no state, and each builds its own layout.
 */
#include "keys/UsKeyboardLayout.h"

#include "keys/KeyNames.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace tovek::keys {
namespace {

// One scan code with the name expected for it; an empty name means that the code has no key or no
// name.
struct NameCase
{
    unsigned scan;
    std::u16string_view name;
};

TEST(UsKeyboardLayout, NamesPlainScanCodesAsWindowsDoes)
{
    // A name belongs to one scan code here, so the two Shift keys differ: 0x2A is "Shift" and 0x36
    // is "Right Shift".
    const NameCase cases[] = {
        {0x00, u""},        {0x01, u"Esc"},   {0x02, u"1"},         {0x0B, u"0"},
        {0x0C, u"-"},       {0x0D, u"="},     {0x0E, u"Backspace"}, {0x0F, u"Tab"},
        {0x10, u"Q"},       {0x1A, u"["},     {0x1B, u"]"},         {0x1C, u"Enter"},
        {0x1D, u"Ctrl"},    {0x1E, u"A"},     {0x27, u";"},         {0x28, u"'"},
        {0x29, u"`"},       {0x2A, u"Shift"}, {0x2B, u"\\"},        {0x2C, u"Z"},
        {0x33, u","},       {0x34, u"."},     {0x35, u"/"},         {0x36, u"Right Shift"},
        {0x37, u"Num *"},   {0x38, u"Alt"},   {0x39, u"Space"},     {0x3A, u"Caps Lock"},
        {0x3B, u"F1"},      {0x44, u"F10"},   {0x45, u"Pause"},     {0x46, u"Scroll Lock"},
        {0x47, u"Num 7"},   {0x48, u"Num 8"}, {0x4A, u"Num -"},     {0x4C, u"Num 5"},
        {0x4E, u"Num +"},   {0x4F, u"Num 1"}, {0x52, u"Num 0"},     {0x53, u"Num Del"},
        {0x54, u"Sys Req"}, {0x55, u""},      {0x56, u"\\"},        {0x57, u"F11"},
        {0x58, u"F12"},     {0x59, u""},      {0x5B, u""},          {0x64, u""},
        {0x73, u""},        {0x7B, u""},      {0x7C, u"F13"},       {0x7E, u"F15"},
        {0x7F, u"F16"},     {0x87, u"F24"},   {0x88, u""},          {0xFF, u""},
        {0x11E, u""}, // past the byte of a scan code: no key, not 0x1E
    };
    const UsKeyboardLayout us;
    for (const NameCase& c : cases) {
        // Adds the code to a failure's message, since the loop would otherwise report the same
        // source line for each row.
        SCOPED_TRACE(c.scan);
        EXPECT_EQ(us.keyName(c.scan, false), c.name);
    }
}

// The same scan code can be another key once it is extended: 0x1C turns from "Enter" into "Num
// Enter", and 0x47 from "Num 7" into "Home". Without an extended name the typed character is used
// (0x1E is still "A"), and a key with neither, such as 0x2A, gets an empty name.
TEST(UsKeyboardLayout, NamesExtendedKeysByTheirOwnNamesOrTheCharacterTheyType)
{
    const NameCase cases[] = {
        {0x1C, u"Num Enter"},
        {0x1D, u"Right Ctrl"},
        {0x35, u"Num /"},
        {0x37, u"Prnt Scrn"},
        {0x38, u"Right Alt"},
        {0x45, u"Num Lock"},
        {0x46, u"Break"},
        {0x47, u"Home"},
        {0x49, u"Page Up"},
        {0x51, u"Page Down"},
        {0x52, u"Insert"},
        {0x53, u"Delete"},
        {0x5B, u"Left Windows"},
        {0x5C, u"Right Windows"},
        {0x5D, u"Application"},
        {0x1E, u"A"},
        {0x4A, u"-"},
        {0x2A, u""},
        {0x3B, u""},
    };
    const UsKeyboardLayout us;
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.scan);
        EXPECT_EQ(us.keyName(c.scan, true), c.name);
    }
}

// Serves both directions: code is a scan code in the first test that uses it and a virtual key in
// the second. A result of 0 means there is no counterpart.
struct MapCase
{
    unsigned code;
    unsigned result;
};

// Both Shift keys, 0x2A and 0x36, give 0x10, and both Ctrl keys, 0x1D and 0xE01D, give 0x11. A
// prefix stays part of the code and can change the answer: 0x35 gives 0xBF, but 0xE035 gives 0x6F.
TEST(UsKeyboardLayout, MapsScanCodesToVirtualKeysWithoutTellingLeftFromRight)
{
    const MapCase cases[] = {
        {0x00, 0x00},
        {0x01, 0x1B},
        {0x02, 0x31},
        {0x0B, 0x30},
        {0x0E, 0x08},
        {0x1C, 0x0D},
        {0x1D, 0x11},
        {0x1E, 0x41},
        {0x2A, 0x10},
        {0x36, 0x10},
        {0x35, 0xBF},
        {0x37, 0x6A},
        {0x38, 0x12},
        {0x3A, 0x14},
        {0x3B, 0x70},
        {0x45, 0x90},
        {0x46, 0x91},
        {0x47, 0x24},
        {0x4A, 0x6D},
        {0x4C, 0x0C},
        {0x52, 0x2D},
        {0x53, 0x2E},
        {0x54, 0x2C},
        {0x55, 0x00},
        {0x56, 0xE2},
        {0x57, 0x7A},
        {0x58, 0x7B},
        {0x59, 0x0C},
        {0x5B, 0xF1},
        {0x63, 0x2F},
        {0x64, 0x7C},
        {0x6E, 0x86},
        {0x76, 0x87},
        {0x7C, 0x09},
        {0x7E, 0xC2},
        {0x7F, 0x00},
        {0x80, 0x00},
        {0xFF, 0x00},
        // with an 0xE0 or 0xE1 prefix
        {0xE01C, 0x0D},
        {0xE01D, 0x11},
        {0xE035, 0x6F},
        {0xE037, 0x2C},
        {0xE038, 0x12},
        {0xE046, 0x03},
        {0xE047, 0x24},
        {0xE053, 0x2E},
        {0xE05B, 0x5B},
        {0xE05D, 0x5D},
        {0xE02A, 0x00},
        {0xE01E, 0x00},
        {0xE11D, 0x13},
        {0xE145, 0x00},
    };
    const UsKeyboardLayout us;
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(us.virtualKeyOf(c.code), c.result);
    }
}

// The result carries no prefix even where the key has one: 0x5B comes back as 0x5B, not 0xE05B,
// and 0xA3 gives the same 0x1D as 0xA2. Codes beyond a byte are not cut down to one: 0x141 gives
// 0, not the 0x1E of 0x41.
TEST(UsKeyboardLayout, MapsVirtualKeysToTheirPlainLeftHandScanCode)
{
    const MapCase cases[] = {
        {0x00, 0x00}, {0x03, 0x46}, {0x09, 0x0F}, {0x0C, 0x4C}, {0x0D, 0x1C}, {0x10, 0x2A},
        {0x11, 0x1D}, {0x12, 0x38}, {0x13, 0x1D}, {0x1B, 0x01}, {0x24, 0x47}, {0x2C, 0x54},
        {0x2E, 0x53}, {0x41, 0x1E}, {0x5B, 0x5B}, {0x5D, 0x5D}, {0x60, 0x52}, {0x65, 0x4C},
        {0x69, 0x49}, {0x6C, 0x00}, {0x6E, 0x53}, {0x6F, 0x35}, {0x70, 0x3B}, {0x7C, 0x64},
        {0x87, 0x76}, {0x90, 0x45}, {0xA0, 0x2A}, {0xA1, 0x36}, {0xA2, 0x1D}, {0xA3, 0x1D},
        {0xA4, 0x38}, {0xA5, 0x38}, {0xAD, 0x20}, {0xE2, 0x56}, {0xFF, 0x00}, {0x141, 0x00},
    };
    const UsKeyboardLayout us;
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(us.scanCodeOf(c.code), c.result);
    }
}

// Compares virtual keys and not scan codes, because several scan codes may share a virtual key:
// 0x36 gives 0x10, which leads back to 0x2A, and 0x2A gives 0x10 again.
TEST(UsKeyboardLayout, EveryKeyMapsBackToAScanCodeOfTheSameVirtualKey)
{
    const UsKeyboardLayout us;
    int keys = 0;
    for (unsigned scan = 0; scan < 128; ++scan) {
        const unsigned virtualKey = us.virtualKeyOf(scan);
        if (virtualKey == 0)
            continue;
        ++keys;
        const unsigned back = us.scanCodeOf(virtualKey);
        EXPECT_NE(back, 0u) << scan;
        EXPECT_EQ(us.virtualKeyOf(back), virtualKey) << scan;
    }
    // Scan codes without a virtual key are skipped above, so a key that vanished from the table
    // would pass unnoticed without this count.
    EXPECT_EQ(keys, 114);
}

// What the editor shows for each key code, from end to end.
TEST(UsKeyboardLayout, KeyNamesOfTheEditor)
{
    struct Case
    {
        std::int32_t code;
        std::u16string_view name;
    };
    // A name is found by way of the virtual key, which merges keys that the tables tell apart.
    // Code 54 (0x36) becomes 0x10, then scan code 0x2A, hence "Shift" and not "Right Shift"; code
    // 89 (0x59) becomes 0x0C, then 0x4C, hence "Num 5". Some names are also shorter than the
    // table's, as "BkSp" is for "Backspace".
    const Case cases[] = {
        {0, u""},
        {1, u"Esc"},
        {2, u"1"},
        {12, u"-"},
        {14, u"BkSp"},
        {15, u"Tab"},
        {26, u"["},
        {28, u"Enter"},
        {29, u"Ctrl"},
        {30, u"A"},
        {41, u"`"},
        {42, u"Shift"},
        {43, u"\\"},
        {54, u"Shift"},
        {55, u"Num *"},
        {56, u"Alt"},
        {57, u"Space"},
        {58, u"Caps Lock"},
        {59, u"F1"},
        {68, u"F10"},
        {69, u"Pause"},
        {70, u"Scroll Lock"},
        {71, u"Home"},
        {72, u"Up"},
        {73, u"PgUp"},
        {74, u"Num -"},
        {75, u"Left"},
        {76, u"Num 5"},
        {77, u"Right"},
        {78, u"Num +"},
        {79, u"End"},
        {80, u"Down"},
        {81, u"PgDn"},
        {82, u"Ins"},
        {83, u"Del"},
        {84, u"Sys Req"},
        {85, u""},
        {86, u"\\"},
        {87, u"F11"},
        {88, u"F12"},
        {89, u"Num 5"},
        {91, u""},
        {99, u""},
        {100, u"F13"},
        {110, u"F23"},
        {115, u""},
        {118, u"F24"},
        {124, u"Tab"},
        {126, u"F15"},
        {127, u""},
        // extended keys: the flag is dropped before naming
        {156, u"Enter"},
        {157, u"Ctrl"},
        {181, u"/"},
        {183, u"Num *"},
        {184, u"Alt"},
        {197, u"Pause"},
        {199, u"Home"},
        {210, u"Ins"},
        {211, u"Del"},
        {219, u""},
        {221, u""},
    };
    const UsKeyboardLayout us;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(keyName(c.code, us), c.name);
    }
}

} // namespace
} // namespace tovek::keys
