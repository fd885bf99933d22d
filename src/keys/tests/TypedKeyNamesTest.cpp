#include "keys/TypedKeyNames.h"

#include "FakeKeyboard.h"
#include "keys/KeyNames.h"
#include "keys/UsKeyboardLayout.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovek::keys {
namespace {

using test::FakeKeyboard;

std::string ascii(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

// --- With the US English layout -----------------------------------------------------

TEST(TypedKeyNames, AUsNameMeansTheKeyThatCarriesItAloneOnItsCap)
{
    struct Case
    {
        std::u16string_view name;
        std::vector<std::uint32_t> codes; // every key of the name
        std::uint32_t meant;
    };
    const Case cases[] = {
        // Names of one key.
        {u"C", {46}, 46},
        {u"c", {46}, 46},
        {u"sPACE", {57}, 57},
        {u"Digit 1", {2}, 2},
        {u"digit 0", {11}, 11},
        {u"F12", {88}, 88},
        {u"Num 8", {72}, 72},
        {u"num enter", {156}, 156},
        {u"Right Ctrl", {157}, 157},
        {u"RIGHT ALT", {184}, 184},
        {u"Right Shift", {54}, 54},
        {u"Num /", {181}, 181},
        {u"Page Up", {201}, 201},
        {u"Delete", {211}, 211},
        {u"Left Windows", {219}, 219},
        {u"Prnt Scrn", {183}, 183},
        {u"Break", {198}, 198},
        // The left keys by a name of their own.
        {u"Left Ctrl", {29}, 29},
        {u"left alt", {56}, 56},
        {u"Left Shift", {42}, 42},
        // The grey arrow and navigation keys, not the numeric pad's.
        {u"Up", {72, 200}, 200},
        {u"Down", {80, 208}, 208},
        {u"left", {75, 203}, 203},
        {u"Right", {77, 205}, 205},
        {u"Home", {71, 199}, 199},
        {u"End", {79, 207}, 207},
        {u"PgUp", {73, 201}, 201},
        {u"PgDn", {81, 209}, 209},
        {u"Ins", {82, 210}, 210},
        {u"Del", {83, 211}, 211},
        // The main block's key, not the numeric pad's or the right one.
        {u"Enter", {28, 156}, 28},
        {u"Ctrl", {29, 157}, 29},
        {u"Alt", {56, 184}, 56},
        {u"/", {53, 181}, 53},
        {u"Num *", {55, 183}, 55},
        {u"Scroll Lock", {70, 198}, 70},
        // Of plain keys, the lowest scan code.
        {u"Shift", {42, 54}, 42},
        {u"Tab", {15, 124}, 15},
        {u"Num 5", {76, 89}, 76},
        {u"F13", {100, 124}, 100},
        {u"F15", {102, 126}, 102},
    };
    const UsKeyboardLayout us;
    const TypedKeyNames names{us};
    for (const Case& c : cases) {
        SCOPED_TRACE(ascii(c.name));
        const TypedKeyNames::Match match = names.match(c.name);
        EXPECT_EQ(match.codes, c.codes);
        EXPECT_EQ(match.meant, c.meant);
    }
}

TEST(TypedKeyNames, NamesNoKeyForATextNoKeyIsCalled)
{
    const UsKeyboardLayout us;
    const TypedKeyNames names{us};
    // "Q" extended (144) is no key of its own: it has the plain Q's name.
    // A number is a key code, which the command line reads before it asks for a name.
    for (const std::u16string_view name : {u"", u"Nokey", u"Ctrl ", u" Ctrl", u"RightCtrl",
                                           u"Left Enter", u"\t", u"Num", u"1", u"0", u"Digit"}) {
        SCOPED_TRACE(ascii(name));
        const TypedKeyNames::Match match = names.match(name);
        EXPECT_TRUE(match.codes.empty());
        EXPECT_FALSE(match.meant);
    }
    EXPECT_EQ(names.match(u"Q").codes, std::vector<std::uint32_t>{16});
}

TEST(TypedKeyNames, AKindTakesOnlyThePlainOrTheExtendedKeysOfAName)
{
    struct Case
    {
        std::u16string_view name;
        KeyKind kind;
        std::optional<std::uint32_t> meant;
    };
    const Case cases[] = {
        {u"Ctrl", KeyKind::Extended, 157},
        {u"Ctrl", KeyKind::Plain, 29},
        {u"Enter", KeyKind::Extended, 156},
        {u"Up", KeyKind::Plain, 72},
        {u"Up", KeyKind::Extended, 200},
        {u"Del", KeyKind::Plain, 83},
        {u"Shift", KeyKind::Plain, 42},
        {u"Shift", KeyKind::Extended, std::nullopt},
        {u"C", KeyKind::Plain, 46},
        {u"C", KeyKind::Extended, std::nullopt},
        {u"Right Ctrl", KeyKind::Plain, std::nullopt},
    };
    const UsKeyboardLayout us;
    const TypedKeyNames names{us};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << ascii(c.name) << " kind " << static_cast<int>(c.kind));
        const TypedKeyNames::Match match = names.match(c.name, c.kind);
        EXPECT_EQ(match.meant, c.meant);
        // The keys of other kinds are still told, for the message that lists them.
        EXPECT_EQ(match.codes, names.match(c.name).codes);
    }
}

TEST(TypedKeyNames, PrintsEachKeyByTheFirstOfItsNamesThatMeansIt)
{
    struct Case
    {
        std::uint32_t code;
        std::u16string_view name;
    };
    const Case cases[] = {
        // The list's name where it means the key...
        {1, u"Esc"},
        {2, u"Digit 1"},
        {11, u"Digit 0"},
        {14, u"BkSp"},
        {15, u"Tab"},
        {28, u"Enter"},
        {29, u"Ctrl"},
        {42, u"Shift"},
        {46, u"C"},
        {53, u"/"},
        {100, u"F13"},
        {199, u"Home"},
        {200, u"Up"},
        {201, u"PgUp"},
        {211, u"Del"},
        // ...else the system's own name.
        {54, u"Right Shift"},
        {71, u"Num 7"},
        {72, u"Num 8"},
        {83, u"Num Del"},
        {156, u"Num Enter"},
        {157, u"Right Ctrl"},
        {181, u"Num /"},
        {183, u"Prnt Scrn"},
        {184, u"Right Alt"},
        {198, u"Break"},
        {219, u"Left Windows"},
        // No name where every name means another key...
        {86, u""},  // "\\" is 43 (where the US layout has that key, the ISO key is no more)
        {89, u""},  // "Num 5" is 76
        {124, u""}, // "Tab" is 15 and "F13" 100
        {126, u""}, // "F15" is 102
        // ...where the extended code is no key of its own...
        {144, u""},
        {129, u""},
        {143, u""}, // whose system name is a control character
        {170, u""},
        // ...where no key is...
        {0, u""},
        {85, u""},
        {128, u""},
        // ...and from 256 on.
        {256, u""},
        {284, u""},
        {0xFFFFFFFF, u""},
    };
    const UsKeyboardLayout us;
    const TypedKeyNames names{us};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(names.nameOf(c.code), c.name);
    }
}

TEST(TypedKeyNames, EveryPrintedNameMeansItsCodeAndEveryKeyNamedInTheListHasOne)
{
    const UsKeyboardLayout us;
    const TypedKeyNames names{us};
    int printed = 0;
    for (std::uint32_t code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const std::u16string& name = names.nameOf(code);
        if (name.empty())
            continue;
        ++printed;
        EXPECT_EQ(names.match(name).meant, code);
    }
    // The plain keys the editor names, less 86, 89, 124 and 126, and the 19 extended
    // keys of their own.
    int named = 0;
    for (std::int32_t code = 0; code < 128; ++code)
        named += keyName(code, us).empty() ? 0 : 1;
    EXPECT_EQ(printed, named - 4 + 19);
}

TEST(TypedKeyNames, CompletesThePrintedNamesThatStartWithAText)
{
    struct Case
    {
        std::u16string_view prefix;
        std::vector<std::u16string> names;
    };
    const Case cases[] = {
        {u"right", {u"Right Shift", u"Right Ctrl", u"Right Alt", u"Right", u"Right Windows"}},
        {u"Num 8", {u"Num 8"}},
        {u"ent", {u"Enter"}},
        {u"left", {u"Left", u"Left Windows"}},
        {u"Page", {}}, // "Page Up" is taken, but "PgUp" is how it is printed
        {u"nokey", {}},
    };
    const UsKeyboardLayout us;
    const TypedKeyNames names{us};
    for (const Case& c : cases) {
        SCOPED_TRACE(ascii(c.prefix));
        EXPECT_EQ(names.namesStartingWith(c.prefix), c.names);
    }
    // Each printed name completes to itself, and no name is printed twice.
    const std::vector<std::u16string> all = names.namesStartingWith(u"");
    for (const std::u16string& name : all) {
        const std::vector<std::u16string> completed = names.namesStartingWith(name);
        EXPECT_EQ(std::count(completed.begin(), completed.end(), name), 1) << ascii(name);
    }
}

// --- The rule, on a keyboard of the test's own --------------------------------------

// A plain key 0x10 and its extended twin 0x90 that the system calls "Twin" and "Other
// twin", both "Caps" in the list (virtual key 0x14, whose system name is 0x10's).
FakeKeyboard twinKeyboard(unsigned extendedVirtualKey)
{
    FakeKeyboard keyboard;
    keyboard.virtualKeyOfScan[0x10] = 0x14;
    keyboard.virtualKeyOfScan[0xE010] = extendedVirtualKey;
    keyboard.scanOfVirtualKey[0x14] = 0x10;
    keyboard.nameOfKey[0x10] = u"Twin";
    keyboard.nameOfExtendedKey[0x10] = u"Other twin";
    return keyboard;
}

TEST(TypedKeyNames, AnExtendedKeyIsMeantByASharedNameWhereItsVirtualKeyIsANavigationKey)
{
    struct Case
    {
        unsigned extendedVirtualKey;
        std::uint32_t meant;
    };
    const Case cases[] = {
        {0x20, 0x10}, {0x21, 0x90}, {0x24, 0x90}, {0x28, 0x90}, {0x29, 0x10},
        {0x2C, 0x10}, {0x2D, 0x90}, {0x2E, 0x90}, {0x2F, 0x10}, {0x14, 0x10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "virtual key " << std::hex << c.extendedVirtualKey);
        const FakeKeyboard keyboard = twinKeyboard(c.extendedVirtualKey);
        const TypedKeyNames names{keyboard};
        // "Twin" is the plain key's system name and the list's name of both.
        EXPECT_EQ(names.match(u"Twin").codes, (std::vector<std::uint32_t>{0x10, 0x90}));
        EXPECT_EQ(names.match(u"Twin").meant, c.meant);
        EXPECT_EQ(names.match(u"Other twin").meant, 0x90u);
        EXPECT_EQ(names.nameOf(c.meant), u"Twin");
        EXPECT_EQ(names.nameOf(c.meant == 0x10 ? 0x90 : 0x10),
                  c.meant == 0x10 ? u"Other twin" : u"");
    }
}

TEST(TypedKeyNames, AnExtendedCodeIsAKeyOnlyWhereTheSystemMapsAndNamesItApart)
{
    {
        SCOPED_TRACE("no virtual key after the prefix");
        const FakeKeyboard keyboard = twinKeyboard(0);
        const TypedKeyNames names{keyboard};
        EXPECT_EQ(names.match(u"Twin").codes, std::vector<std::uint32_t>{0x10});
        EXPECT_TRUE(names.match(u"Other twin").codes.empty());
    }
    {
        SCOPED_TRACE("the plain key's name");
        FakeKeyboard keyboard = twinKeyboard(0x24);
        keyboard.nameOfExtendedKey[0x10] = u"Twin";
        const TypedKeyNames names{keyboard};
        EXPECT_EQ(names.match(u"Twin").codes, std::vector<std::uint32_t>{0x10});
        EXPECT_EQ(names.nameOf(0x90), u"");
    }
}

TEST(TypedKeyNames, ComparesNamesInTheKeyboardsCapitals)
{
    FakeKeyboard keyboard;
    keyboard.virtualKeyOfScan[0x27] = 0xBA;
    keyboard.scanOfVirtualKey[0xBA] = 0x27;
    keyboard.nameOfKey[0x27] = u"\u00D6";     // Ö
    keyboard.capitals[u'\u00F6'] = u'\u00D6'; // ö
    const TypedKeyNames names{keyboard};
    EXPECT_EQ(names.match(u"\u00D6").meant, 0x27u);
    EXPECT_EQ(names.match(u"\u00F6").meant, 0x27u);
    EXPECT_EQ(names.namesStartingWith(u"\u00F6"), std::vector<std::u16string>{u"\u00D6"});

    // Capitals the keyboard does not make are not guessed: "ü" is not "Ü" here.
    keyboard.nameOfKey[0x27] = u"\u00DC";
    const TypedKeyNames other{keyboard};
    EXPECT_EQ(other.match(u"\u00DC").meant, 0x27u);
    EXPECT_FALSE(other.match(u"\u00FC").meant);
}

} // namespace
} // namespace tovek::keys
