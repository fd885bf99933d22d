/*
 * Checks the translation between native key codes and the program's own key codes, which are a
 * scan code plus 128 for an extended key. One table pairs the Linux input code of each ISO key
 * with its expected code, and the tests derive both native forms from it: a Windows scan code with
 * bit 0x100, and an X keycode, which is the Linux code plus 8. The forward tests read those native
 * forms, and the inverse test turns codes back into X keycodes. Further cases cover additional
 * keys, keycodes that give no key, and stray high bits. The tests share only constant tables, so
 * their order does not matter.
 */
#include "keys/NativeKeyCode.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <string_view>

namespace tovek::keys {
namespace {

// Rows are filled in by position, and both numbers are plain integers, so swapping the Linux code
// and the key code in a row would still compile.
struct Key
{
    // Only labels failure messages; no expectation depends on it.
    std::string_view name;
    std::uint32_t linuxInputCode;
    std::int32_t code; // what the Windows key message gives: scan code + 128 if extended
};

// Every key of a 105-key (ISO) PC keyboard, row by row.
constexpr Key isoKeyboard[] = {
    {"Esc", 1, 1},
    {"F1", 59, 59},
    {"F2", 60, 60},
    {"F3", 61, 61},
    {"F4", 62, 62},
    {"F5", 63, 63},
    {"F6", 64, 64},
    {"F7", 65, 65},
    {"F8", 66, 66},
    {"F9", 67, 67},
    {"F10", 68, 68},
    {"F11", 87, 87},
    {"F12", 88, 88},
    {"Print Screen", 99, 183},
    {"Scroll Lock", 70, 70},
    {"Pause", 119, 69},

    {"`", 41, 41},
    {"1", 2, 2},
    {"2", 3, 3},
    {"3", 4, 4},
    {"4", 5, 5},
    {"5", 6, 6},
    {"6", 7, 7},
    {"7", 8, 8},
    {"8", 9, 9},
    {"9", 10, 10},
    {"0", 11, 11},
    {"-", 12, 12},
    {"=", 13, 13},
    {"Backspace", 14, 14},
    {"Insert", 110, 210},
    {"Home", 102, 199},
    {"Page Up", 104, 201},
    {"Num Lock", 69, 197},
    {"Num /", 98, 181},
    {"Num *", 55, 55},
    {"Num -", 74, 74},

    {"Tab", 15, 15},
    {"Q", 16, 16},
    {"W", 17, 17},
    {"E", 18, 18},
    {"R", 19, 19},
    {"T", 20, 20},
    {"Y", 21, 21},
    {"U", 22, 22},
    {"I", 23, 23},
    {"O", 24, 24},
    {"P", 25, 25},
    {"[", 26, 26},
    {"]", 27, 27},
    {"Delete", 111, 211},
    {"End", 107, 207},
    {"Page Down", 109, 209},
    {"Num 7", 71, 71},
    {"Num 8", 72, 72},
    {"Num 9", 73, 73},
    {"Num +", 78, 78},

    {"Caps Lock", 58, 58},
    {"A", 30, 30},
    {"S", 31, 31},
    {"D", 32, 32},
    {"F", 33, 33},
    {"G", 34, 34},
    {"H", 35, 35},
    {"J", 36, 36},
    {"K", 37, 37},
    {"L", 38, 38},
    {";", 39, 39},
    {"'", 40, 40},
    {"#", 43, 43},
    {"Enter", 28, 28},
    {"Num 4", 75, 75},
    {"Num 5", 76, 76},
    {"Num 6", 77, 77},

    {"Left Shift", 42, 42},
    {"\\ (ISO)", 86, 86},
    {"Z", 44, 44},
    {"X", 45, 45},
    {"C", 46, 46},
    {"V", 47, 47},
    {"B", 48, 48},
    {"N", 49, 49},
    {"M", 50, 50},
    {",", 51, 51},
    {".", 52, 52},
    {"/", 53, 53},
    {"Right Shift", 54, 54},
    {"Up", 103, 200},
    {"Num 1", 79, 79},
    {"Num 2", 80, 80},
    {"Num 3", 81, 81},
    {"Num Enter", 96, 156},

    {"Left Ctrl", 29, 29},
    {"Left Windows", 125, 219},
    {"Left Alt", 56, 56},
    {"Space", 57, 57},
    {"AltGr", 100, 184},
    {"Right Windows", 126, 220},
    {"Menu", 127, 221},
    {"Right Ctrl", 97, 157},
    {"Left", 105, 203},
    {"Down", 108, 208},
    {"Right", 106, 205},
    {"Num 0", 82, 82},
    {"Num .", 83, 83},
};

// Qt's native scan code on Windows: the scan code byte, 0x100 for an extended key.
std::uint32_t windowsNativeScanCode(std::int32_t code)
{
    // Splits a code from 0 to 255 into its low seven bits and the extended bit: 183 gives 55
    // (0x37) and becomes 0x137. Codes from 256 up would not survive, since 284 would yield 0x11C,
    // the same as 156.
    const auto scan = static_cast<std::uint32_t>(code & 0x7F);
    return code >= 128 ? scan | 0x100 : scan;
}

TEST(KeyCodeFromNativeScanCode, GivesEveryIsoKeyboardKeyItsWindowsCodeOnEverySystem)
{
    // An accidentally dropped or added row would otherwise go unnoticed, because the loop below
    // checks whatever rows exist.
    ASSERT_EQ(std::size(isoKeyboard), 105u);
    std::set<std::int32_t> codes;
    for (const Key& key : isoKeyboard) {
        SCOPED_TRACE(key.name);
        codes.insert(key.code);
        EXPECT_EQ(
            keyCodeFromNativeScanCode(windowsNativeScanCode(key.code), NativeKeySource::Windows),
            key.code);
        EXPECT_EQ(keyCodeFromNativeScanCode(key.linuxInputCode + 8, NativeKeySource::X11),
                  key.code);
    }
    // The set swallows duplicates, so a smaller size means that two rows carry the same code and
    // those keys could not be told apart.
    EXPECT_EQ(codes.size(), 105u) << "two keys share a code";
}

TEST(KeyCodeFromNativeScanCode, GivesKeysBeyondTheIsoKeyboardTheirWindowsCodes)
{
    // Kept apart from the ISO table so that its count of 105 holds. Extended keys follow the same
    // sum here: Mute is 32 + 128 = 160.
    constexpr Key extraKeys[] = {
        {"F13", 183, 100},          {"F18", 188, 105},       {"F23", 193, 110},
        {"F24", 194, 118},          {"Num =", 117, 89},      {"Ro", 89, 115},
        {"Yen", 124, 125},          {"Henkan", 92, 121},     {"Muhenkan", 94, 123},
        {"Mute", 113, 160},         {"Volume Up", 115, 176}, {"Play/Pause", 164, 162},
        {"Browser Back", 158, 234},
    };
    for (const Key& key : extraKeys) {
        SCOPED_TRACE(key.name);
        EXPECT_EQ(keyCodeFromNativeScanCode(key.linuxInputCode + 8, NativeKeySource::X11),
                  key.code);
    }
}

TEST(KeyCodeFromNativeScanCode, GivesNoKeyForXKeycodesWithoutAWindowsScanCode)
{
    struct Case
    {
        std::string_view what;
        std::uint32_t xKeycode;
    };
    // Keycodes 0 and 7 lie below the offset of 8, where an unsigned subtraction would wrap round
    // to a huge number; the last case tests the opposite end.
    const Case cases[] = {
        {"below the X keycode range", 0},   {"below the X keycode range", 7},
        {"Linux reserved code 0", 8},       {"gap in the Linux numbering (84)", 84 + 8},
        {"Power (116)", 116 + 8},           {"Linux Fn key (0x1d0)", 0x1D0 + 8},
        {"beyond any keycode", 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Zero is the answer for "no key", which is why no real key may have code 0.
        EXPECT_EQ(keyCodeFromNativeScanCode(c.xKeycode, NativeKeySource::X11), 0);
    }
}

// The keycode a layout is asked about for a key code must be the key that sends it.
TEST(X11KeycodeFromKeyCode, IsTheInverseOfReadingAnXKeycode)
{
    // Counts the codes that have a keycode, since the loop skips the others and would pass even if
    // the function returned 0 throughout.
    int keys = 0;
    for (std::int32_t code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const std::uint32_t keycode = x11KeycodeFromKeyCode(code);
        if (keycode == 0)
            continue;
        ++keys;
        EXPECT_EQ(keyCodeFromNativeScanCode(keycode, NativeKeySource::X11), code);
    }
    // Every key of the ISO keyboard has one.
    for (const Key& key : isoKeyboard)
        EXPECT_EQ(x11KeycodeFromKeyCode(key.code), key.linuxInputCode + 8) << key.name;
    // A lower bound, because keys beyond the ISO keyboard may have keycodes too.
    EXPECT_GE(keys, 105);
    // Pause and Num Lock share scan code 0x45: plain is Pause, extended Num Lock.
    EXPECT_EQ(x11KeycodeFromKeyCode(69), 119u + 8);
    EXPECT_EQ(x11KeycodeFromKeyCode(197), 69u + 8);
    // Zero also means "no keycode": 84 is a code without a key, 128 is the extended mark on scan
    // code 0, and the last three fall outside 0 to 255.
    for (const std::int32_t none : {0, 84, 128, -1, 256, 0x7FFFFFFF})
        EXPECT_EQ(x11KeycodeFromKeyCode(none), 0u) << none;
}

TEST(KeyCodeFromNativeScanCode, ReadsOnlyTheScanCodeByteAndExtendedBitOnWindows)
{
    struct Case
    {
        std::uint32_t native;
        std::int32_t code;
    };
    // Scan codes of 128 and more (generated input) stay as they are: 128..255 plain,
    // 256..383 extended.
    const Case cases[] = {
        {0x000, 0},   {0x01D, 29},  {0x11D, 157}, {0x080, 128},      {0x0FF, 255},
        {0x180, 256}, {0x1FF, 383}, {0x21E, 30},  {0xFFFF011D, 157},
    };
    // For example, 0x21E keeps only 0x1E, which is 30, as bit 0x200 is ignored, while 0x180 is 128
    // + 128 = 256.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.native);
        EXPECT_EQ(keyCodeFromNativeScanCode(c.native, NativeKeySource::Windows), c.code);
    }
}

} // namespace
} // namespace tovek::keys
