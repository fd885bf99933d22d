#include "keys/UsKeyboardLayout.h"

#include "keys/KeyNames.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace tovek::keys {
namespace {

constexpr std::uint32_t extendedFlag = 1u << 24;
constexpr std::uint32_t mergeFlag = 1u << 25;

std::u16string nameOf(const KeyboardServices& keyboard, std::uint32_t lParam)
{
    std::array<char16_t, 256> buffer{};
    const int length =
        keyboard.GetKeyNameText(static_cast<std::int32_t>(lParam), buffer.data(), 256);
    EXPECT_EQ(static_cast<std::size_t>(length), std::u16string_view(buffer.data()).size());
    return std::u16string(buffer.data());
}

struct NameCase
{
    std::uint32_t lParam;
    std::u16string_view name;
};

TEST(UsKeyboardLayout, NamesPlainScanCodesAsWindowsDoes)
{
    const NameCase cases[] = {
        {0x00 << 16, u""},          {0x01 << 16, u"Esc"},
        {0x02 << 16, u"1"},         {0x0B << 16, u"0"},
        {0x0C << 16, u"-"},         {0x0D << 16, u"="},
        {0x0E << 16, u"Backspace"}, {0x0F << 16, u"Tab"},
        {0x10 << 16, u"Q"},         {0x1A << 16, u"["},
        {0x1B << 16, u"]"},         {0x1C << 16, u"Enter"},
        {0x1D << 16, u"Ctrl"},      {0x1E << 16, u"A"},
        {0x27 << 16, u";"},         {0x28 << 16, u"'"},
        {0x29 << 16, u"`"},         {0x2A << 16, u"Shift"},
        {0x2B << 16, u"\\"},        {0x2C << 16, u"Z"},
        {0x33 << 16, u","},         {0x34 << 16, u"."},
        {0x35 << 16, u"/"},         {0x36 << 16, u"Right Shift"},
        {0x37 << 16, u"Num *"},     {0x38 << 16, u"Alt"},
        {0x39 << 16, u"Space"},     {0x3A << 16, u"Caps Lock"},
        {0x3B << 16, u"F1"},        {0x44 << 16, u"F10"},
        {0x45 << 16, u"Pause"},     {0x46 << 16, u"Scroll Lock"},
        {0x47 << 16, u"Num 7"},     {0x48 << 16, u"Num 8"},
        {0x4A << 16, u"Num -"},     {0x4C << 16, u"Num 5"},
        {0x4E << 16, u"Num +"},     {0x4F << 16, u"Num 1"},
        {0x52 << 16, u"Num 0"},     {0x53 << 16, u"Num Del"},
        {0x54 << 16, u"Sys Req"},   {0x55 << 16, u""},
        {0x56 << 16, u"\\"},        {0x57 << 16, u"F11"},
        {0x58 << 16, u"F12"},       {0x59 << 16, u""},
        {0x5B << 16, u""},          {0x64 << 16, u""},
        {0x73 << 16, u""},          {0x7B << 16, u""},
        {0x7C << 16, u"F13"},       {0x7E << 16, u"F15"},
        {0x7F << 16, u"F16"},       {0x87u << 16, u"F24"},
        {0x88u << 16, u""},         {0xFFu << 16, u""},
    };
    const UsKeyboardLayout us;
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.lParam >> 16);
        EXPECT_EQ(nameOf(us, c.lParam), c.name);
    }
}

TEST(UsKeyboardLayout, NamesExtendedKeysByTheirOwnNamesOrTheCharacterTheyType)
{
    const NameCase cases[] = {
        {0x1C << 16 | extendedFlag, u"Num Enter"},
        {0x1D << 16 | extendedFlag, u"Right Ctrl"},
        {0x35 << 16 | extendedFlag, u"Num /"},
        {0x37 << 16 | extendedFlag, u"Prnt Scrn"},
        {0x38 << 16 | extendedFlag, u"Right Alt"},
        {0x45 << 16 | extendedFlag, u"Num Lock"},
        {0x46 << 16 | extendedFlag, u"Break"},
        {0x47 << 16 | extendedFlag, u"Home"},
        {0x49 << 16 | extendedFlag, u"Page Up"},
        {0x51 << 16 | extendedFlag, u"Page Down"},
        {0x52 << 16 | extendedFlag, u"Insert"},
        {0x53 << 16 | extendedFlag, u"Delete"},
        {0x5B << 16 | extendedFlag, u"Left Windows"},
        {0x5C << 16 | extendedFlag, u"Right Windows"},
        {0x5D << 16 | extendedFlag, u"Application"},
        {0x1E << 16 | extendedFlag, u"A"},
        {0x4A << 16 | extendedFlag, u"-"},
        {0x2A << 16 | extendedFlag, u""},
        {0x3B << 16 | extendedFlag, u""},
    };
    const UsKeyboardLayout us;
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.lParam >> 16);
        EXPECT_EQ(nameOf(us, c.lParam), c.name);
    }
}

TEST(UsKeyboardLayout, MergeFlagNamesRightModifiersLikeLeftOnes)
{
    const NameCase cases[] = {
        {0x36 << 16 | mergeFlag, u"Shift"},
        {0x2A << 16 | mergeFlag, u"Shift"},
        {0x1D << 16 | mergeFlag | extendedFlag, u"Ctrl"},
        {0x38 << 16 | mergeFlag | extendedFlag, u"Alt"},
        {0x1C << 16 | mergeFlag | extendedFlag, u"Num Enter"},
        {0x36 << 16, u"Right Shift"},
    };
    const UsKeyboardLayout us;
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.lParam);
        EXPECT_EQ(nameOf(us, c.lParam), c.name);
    }
}

TEST(UsKeyboardLayout, IgnoresTheOtherBitsOfAKeyMessage)
{
    // Repeat count, context code, previous state and transition bits of a key-up.
    const UsKeyboardLayout us;
    EXPECT_EQ(nameOf(us, 0xC01E0001u), u"A");
    EXPECT_EQ(nameOf(us, 0xE1380001u), u"Right Alt");
}

TEST(UsKeyboardLayout, CutsTheNameToTheBuffer)
{
    struct Case
    {
        int size;
        int written;
        std::u16string_view text;
    };
    const Case cases[] = {{15, 9, u"Caps Lock"},
                          {10, 9, u"Caps Lock"},
                          {9, 8, u"Caps Loc"},
                          {4, 3, u"Cap"},
                          {1, 0, u""}};
    const UsKeyboardLayout us;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::array<char16_t, 16> buffer;
        buffer.fill(u'#');
        EXPECT_EQ(us.GetKeyNameText(0x3A << 16, buffer.data(), c.size), c.written);
        EXPECT_EQ(std::u16string_view(buffer.data()), c.text);
        EXPECT_EQ(buffer[static_cast<std::size_t>(c.size)], u'#') << "wrote past the buffer";
    }
    std::array<char16_t, 1> untouched = {u'#'};
    EXPECT_EQ(us.GetKeyNameText(0x3A << 16, untouched.data(), 0), 0);
    EXPECT_EQ(untouched[0], u'#');
    EXPECT_EQ(us.GetKeyNameText(0x3A << 16, nullptr, 256), 0);
}

struct MapCase
{
    unsigned code;
    unsigned result;
};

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
        EXPECT_EQ(us.MapVirtualKey(c.code, KeyboardServices::MAPVK_VSC_TO_VK), c.result);
    }
}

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
        EXPECT_EQ(us.MapVirtualKey(c.code, KeyboardServices::MAPVK_VK_TO_VSC), c.result);
    }
}

TEST(UsKeyboardLayout, EveryKeyMapsBackToAScanCodeOfTheSameVirtualKey)
{
    const UsKeyboardLayout us;
    int keys = 0;
    for (unsigned scan = 0; scan < 128; ++scan) {
        const unsigned virtualKey = us.MapVirtualKey(scan, KeyboardServices::MAPVK_VSC_TO_VK);
        if (virtualKey == 0)
            continue;
        ++keys;
        const unsigned back = us.MapVirtualKey(virtualKey, KeyboardServices::MAPVK_VK_TO_VSC);
        EXPECT_NE(back, 0u) << scan;
        EXPECT_EQ(us.MapVirtualKey(back, KeyboardServices::MAPVK_VSC_TO_VK), virtualKey) << scan;
    }
    EXPECT_EQ(keys, 114);
}

TEST(UsKeyboardLayout, HasNoOtherMapTypes)
{
    const UsKeyboardLayout us;
    for (const unsigned mapType : {2u, 3u, 4u, 99u})
        EXPECT_EQ(us.MapVirtualKey(0x1E, mapType), 0u) << mapType;
}

// What the editor shows for each key code, from end to end.
TEST(UsKeyboardLayout, KeyNamesOfTheEditor)
{
    struct Case
    {
        std::int32_t code;
        std::u16string_view name;
    };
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
        EXPECT_EQ(scanCodeToText(c.code, us), c.name);
    }
}

} // namespace
} // namespace tovek::keys
