/*
 * Checks keyboard layouts read through xkb, from compiled characters up to the key names that are
 * printed and typed. Most tests take a keyboard from keyboardOf, which parses a layout's text, has
 * xkb supply the characters and keeps the result for the rest of the run, and then compare names,
 * codes and virtual keys. Others give text straight to the parsers of layout names and settings
 * files. The SystemKeyboardLayout tests change the one keyboard the whole program shares, steering
 * it through environment variables or by name, and put it back to US afterwards.
 */
#include "keys/KeyNames.h"
#include "keys/KeyboardServices.h"
#include "keys/LayoutKeyboard.h"
#include "keys/TypedKeyNames.h"
#include "keys/UsKeyboardLayout.h"
#include "keys/XkbKeymaps.h"
#include "support/ScopedVariable.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tovek::keys {
namespace {

using test::ScopedVariable;

std::string utf8(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate and the unit after it make one code point, and ++i consumes that second
        // unit. For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. One at the very end of
        // the text is encoded as it stands.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        // The ranges are those of UTF-8's one, two, three and four byte forms. Ü is 0xDC: 0xC0 | 3
        // = C3, then 0x80 | 0x1C = 9C.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Keymaps compiled from the xkeyboard-config files on this machine, once per layout.
const LayoutKeyboard& keyboardOf(std::string_view text)
{
    // std::map keeps references valid while other layouts are added, so callers may hold on to the
    // returned keyboard. std::less<> lets find take the string_view without building a string.
    static std::map<std::string, LayoutKeyboard, std::less<>> keyboards;
    const auto known = keyboards.find(text);
    if (known != keyboards.end())
        return known->second;
    const auto name = parseKeyboardLayoutName(text);
    EXPECT_TRUE(name.has_value()) << text;
    const auto characters = xkb::charactersOfLayout(*name);
    // A layout xkb does not know is still stored, with empty characters, so this failure is
    // reported only at its first use; later uses fail on the names instead.
    EXPECT_TRUE(characters.has_value()) << "xkb does not know " << text;
    return keyboards
        .emplace(std::string(text), LayoutKeyboard(characters.value_or(KeyCharacters{})))
        .first->second;
}

struct NameCase
{
    std::string_view layout;
    // Signed, because negative codes are among the cases.
    std::int32_t code;
    std::string_view name; // UTF-8
};

TEST(XkbLayout, NamesKeysByTheCharacterTheyTypeInTheLayout)
{
    // For the codes outside 0..127 at the end: -107 has the low 7 bits 0010101, which is 21, and
    // 1024 + 44 leaves 44. 128 + 53 gives "-", the character that the German layout has on key 53.
    const NameCase cases[] = {
        // The keys that swap or move between QWERTY, QWERTZ, AZERTY and Dvorak.
        {"us", 21, "Y"},
        {"us", 44, "Z"},
        {"de", 21, "Z"},
        {"de", 44, "Y"},
        {"fr", 16, "A"},
        {"fr", 30, "Q"},
        {"fr", 17, "Z"},
        {"fr", 44, "W"},
        {"fr", 39, "M"},
        {"fr", 50, ","},
        {"us(dvorak)", 16, "'"},
        {"us(dvorak)", 17, ","},
        {"us(dvorak)", 31, "O"},
        {"us(dvorak)", 39, "S"},
        {"us(dvorak)", 45, "Q"},
        {"us(dvorak)", 26, "/"},
        // Letters of the layout's own, as capitals; dead keys by their spacing mark.
        {"de", 26, "Ü"},
        {"de", 39, "Ö"},
        {"de", 40, "Ä"},
        {"de", 12, "ß"},
        {"de", 41, "^"},
        {"de", 13, "´"},
        {"fr", 3, "É"},
        {"fr", 2, "&"},
        {"ru", 16, "Й"},
        // The key between left Shift and Z on ISO keyboards.
        {"de", 86, "<"},
        // Keys that type no character, or have a name of their own, keep their names.
        {"de", 1, "Esc"},
        {"de", 14, "BkSp"},
        {"de", 15, "Tab"},
        {"de", 28, "Enter"},
        {"de", 29, "Ctrl"},
        {"de", 42, "Shift"},
        {"de", 55, "Num *"},
        {"de", 56, "Alt"},
        {"de", 57, "Space"},
        {"de", 58, "Caps Lock"},
        {"de", 59, "F1"},
        {"de", 69, "Pause"},
        {"de", 71, "Home"},
        {"de", 74, "Num -"},
        {"de", 83, "Del"},
        {"fr", 0, ""},
        {"fr", 87, "F11"},
        // Only the low 7 bits of a code name its key: 128..255, 256 and beyond, negative.
        {"de", 128 + 21, "Z"},
        {"de", 128 + 44, "Y"},
        {"de", 256 + 21, "Z"},
        {"de", 1024 + 44, "Y"},
        {"de", -107, "Z"},
        {"fr", 128 + 16, "A"},
        {"fr", 128 + 29, "Ctrl"},
        {"de", 128 + 53, "-"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout << " code " << c.code);
        // These names do not tell an extended key from its plain twin: 157 is "Ctrl" here, while
        // TypedKeyNames knows it as "Right Ctrl".
        EXPECT_EQ(utf8(keyName(c.code, keyboardOf(c.layout))), c.name);
    }
}

// xkb's "us" and our tables of Windows' US layout are two descriptions of one keyboard.
TEST(XkbLayout, UsNamesEveryKeyAsTheUsTablesDoButTheIsoKey)
{
    const UsKeyboardLayout tables;
    // 128 codes are enough for keyName, which looks at the low 7 bits only.
    for (std::int32_t code = 0; code < 128; ++code) {
        SCOPED_TRACE(code);
        const std::u16string expected = code == 86 ? u"<" : keyName(code, tables);
        EXPECT_EQ(keyName(code, keyboardOf("us")), expected);
        // The extended keys' own names ("Num /", "Help") are the tables' too.
        if (code != 86) {
            // Adding 128 gives the key's extended twin: 53 becomes 181, the "Num /" key.
            EXPECT_EQ(systemKeyName(code + 128, keyboardOf("us")),
                      systemKeyName(code + 128, tables));
        }
    }
}

TEST(XkbLayout, FindsKeysByTheLayoutsNamesInItsCapitals)
{
    struct Case
    {
        std::string_view layout;
        std::u16string_view name;
        // Empty when the name belongs to no key of the layout.
        std::optional<std::uint32_t> meant;
    };
    // Capitals and small letters find the same key. Extended keys have the plain code plus 128:
    // "Right Ctrl" is 29 + 128 = 157 and "Up" is 72 + 128 = 200. "[" finds nothing in German,
    // where it is typed only with AltGr.
    const Case cases[] = {
        {"de", u"Z", 21},
        {"de", u"y", 44},
        {"us", u"z", 44},
        {"de", u"Ü", 26},
        {"de", u"ü", 26},
        {"de", u"ö", 39},
        {"de", u"Ä", 40},
        {"de", u"ä", 40},
        {"de", u"ß", 12},
        {"fr", u"a", 16},
        {"fr", u"é", 3},
        {"fr", u"É", 3},
        {"fr", u"&", 2},
        {"ru", u"й", 16},
        {"ru", u"Й", 16},
        {"us(dvorak)", u"q", 45},
        {"de", u"Right Ctrl", 157},
        {"de", u"Ctrl", 29},
        {"de", u"Num /", 181},
        {"de", u"-", 53},
        {"de", u"Up", 200},
        {"fr", u"Left Shift", 42},
        {"de", u"[", std::nullopt},
        {"us", u"ö", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout << " " << utf8(c.name));
        const LayoutKeyboard& keyboard = keyboardOf(c.layout);
        EXPECT_EQ(TypedKeyNames(keyboard).match(c.name).meant, c.meant);
    }
}

TEST(XkbLayout, UpperCaseIsTheKeysymsCapital)
{
    struct Case
    {
        std::u16string_view text;
        std::u16string_view upper;
    };
    // The literals with the lone surrogate are in two pieces because a hex escape takes in every
    // hex digit that follows: written together, the b would become part of the number.
    const Case cases[] = {
        {u"abc xyz", u"ABC XYZ"},
        {u"öäü", u"ÖÄÜ"},
        {u"ÖÄÜ", u"ÖÄÜ"},
        {u"ß", u"ß"}, // no capital that xkb gives a character
        {u"éèçà", u"ÉÈÇÀ"},
        {u"йцук", u"ЙЦУК"},
        {u"αβ", u"ΑΒ"},
        {u"1/-=^´", u"1/-=^´"},
        {u"\U0001F600", u"\U0001F600"}, // past the 16 bits of one UTF-16 unit
        {u"a\xD800"
         u"b",
         u"A\xD800"
         u"B"}, // a lone surrogate stays
        {u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.text));
        EXPECT_EQ(xkb::upperCase(c.text), c.upper);
    }
}

// The names the command line prints are the names it takes: each one means its own code,
// on every layout, and every layout names the same keys, whatever their characters.
TEST(XkbLayout, EveryPrintedNameMeansItsCodeInEveryLayout)
{
    // Collects, in rising order, the codes that have a name in the layout, and checks on the way
    // that each name leads back to its code.
    const auto printedCodes = [](std::string_view layout) {
        const LayoutKeyboard& keyboard = keyboardOf(layout);
        const TypedKeyNames names(keyboard);
        std::vector<std::uint32_t> codes;
        for (std::uint32_t code = 0; code < 256; ++code) {
            SCOPED_TRACE(testing::Message() << layout << " code " << code);
            const std::u16string& name = names.nameOf(code);
            // Codes without a name are never printed, so there is nothing to read back.
            if (name.empty())
                continue;
            codes.push_back(code);
            EXPECT_EQ(names.match(name).meant, code) << utf8(name);
            // The name in capitals must mean the same key, so "Right Ctrl" may not collide with
            // another name once its case is gone.
            EXPECT_EQ(names.match(keyboard.upperCase(name)).meant, code) << utf8(name);
        }
        return codes;
    };
    const std::vector<std::uint32_t> us = printedCodes("us");
    // The US tables' keys and the ISO key beside left Shift ("<"), which they name "\\"
    // as the key 43 is named.
    EXPECT_EQ(us.size(), 118u);
    // Both lists rise, so comparing them as vectors also compares them as sets; a layout that
    // gains or loses a named key fails here.
    for (const std::string_view layout : {"de", "fr", "us(dvorak)", "ru", "ch"})
        EXPECT_EQ(printedCodes(layout), us) << layout;
}

// The names come from a round trip through virtual keys: every key the layout names by
// a character must have a virtual key of its own that leads back to it.
TEST(XkbLayout, EveryCharacterKeyHasAVirtualKeyOfItsOwnThatMapsBack)
{
    for (const std::string_view layout : {"us", "de", "fr", "us(dvorak)", "ru", "ch"}) {
        const LayoutKeyboard& keyboard = keyboardOf(layout);
        // Started afresh for each layout, since a virtual key has to be unique only within one.
        std::set<unsigned> virtualKeys;
        for (unsigned scan = 1; scan < 128; ++scan) {
            SCOPED_TRACE(testing::Message() << layout << " scan " << scan);
            // The keys the US tables name by their character.
            if (UsKeyboardLayout().keyName(scan, false).size() != 1)
                continue;
            // 0 stands for no virtual key.
            const unsigned virtualKey = keyboard.virtualKeyOf(scan);
            EXPECT_NE(virtualKey, 0u);
            const unsigned back = keyboard.scanCodeOf(virtualKey);
            // Compared by name and not by scan code, as the name is what the round trip has to
            // preserve.
            EXPECT_EQ(keyName(static_cast<std::int32_t>(back), keyboard),
                      keyName(static_cast<std::int32_t>(scan), keyboard));
            // insert reports false if an earlier key took this virtual key already. Two keys
            // sharing one could not both lead back to themselves, and one would get the other's
            // name.
            EXPECT_TRUE(virtualKeys.insert(virtualKey).second) << "virtual key " << virtualKey;
        }
    }
}

TEST(XkbLayout, KnowsNoLayoutThatXkeyboardConfigLacks)
{
    EXPECT_FALSE(xkb::charactersOfLayout({"no-such-layout", {}}));
    // A known layout with an unknown variant is refused as a whole; it does not fall back to the
    // plain layout.
    EXPECT_FALSE(xkb::charactersOfLayout({"us", "no-such-variant"}));
}

TEST(KeyboardLayoutName, ReadsLayoutAndVariant)
{
    struct Case
    {
        std::string_view text;
        std::optional<KeyboardLayoutName> name;
    };
    // Exactly one layout with at most one variant is taken. Empty parentheses, anything after the
    // closing one, blanks, and lists joined by "," or "+" give no name at all, rather than the
    // part that could be read.
    const Case cases[] = {
        {"de", KeyboardLayoutName{"de", ""}},
        {"us(dvorak)", KeyboardLayoutName{"us", "dvorak"}},
        {"de(nodeadkeys)", KeyboardLayoutName{"de", "nodeadkeys"}},
        {"gb(extd)", KeyboardLayoutName{"gb", "extd"}},
        {"us(dvorak-alt-intl)", KeyboardLayoutName{"us", "dvorak-alt-intl"}},
        {"", std::nullopt},
        {"us()", std::nullopt},
        {"(dvorak)", std::nullopt},
        {"us(dvorak", std::nullopt},
        {"us(dvorak)x", std::nullopt},
        {"us,de", std::nullopt},
        {"us+de", std::nullopt},
        {"../etc", std::nullopt},
        {"us (dvorak)", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseKeyboardLayoutName(c.text), c.name);
    }
}

TEST(KeyboardSettings, ReadsTheFirstLayoutAndVariant)
{
    struct Case
    {
        std::string_view what;
        std::string_view text;
        std::optional<KeyboardLayoutName> name;
    };
    // Layouts and variants pair up by position: in "us,de" with ",nodeadkeys" the first variant is
    // empty, so the result is plain us and the variant of de is not borrowed. Quotes are optional,
    // and a carriage return at a line's end is not part of the value. A value that is no layout
    // name counts as no setting.
    const Case cases[] = {
        {"Debian's file",
         "# KEYBOARD CONFIGURATION FILE\n\nXKBMODEL=\"pc105\"\nXKBLAYOUT=\"de\"\nXKBVARIANT=\"\"\n"
         "XKBOPTIONS=\"\"\n\nBACKSPACE=\"guess\"\n",
         KeyboardLayoutName{"de", ""}},
        {"two layouts", "XKBLAYOUT=\"fr,us\"\nXKBVARIANT=\"oss,dvorak\"\n",
         KeyboardLayoutName{"fr", "oss"}},
        {"second layout's variant only", "XKBLAYOUT=us,de\nXKBVARIANT=,nodeadkeys\n",
         KeyboardLayoutName{"us", ""}},
        {"single quotes, blanks, export", "  export XKBLAYOUT='ch'\r\nXKBVARIANT = 'fr'\n",
         KeyboardLayoutName{"ch", "fr"}},
        {"commented out", "#XKBLAYOUT=\"de\"\n", std::nullopt},
        {"no layout", "XKBMODEL=pc105\n", std::nullopt},
        {"not a name", "XKBLAYOUT=\"$(reboot)\"\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in{std::string(c.text)};
        EXPECT_EQ(xkb::readKeyboardSettings(in), c.name);
    }
}

TEST(KeyboardSettings, TakeTheVariablesBeforeTheSettingsFile)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "tovek-keys-test-keyboard";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before anything reads it.
    std::ofstream(file) << "XKBLAYOUT=\"de\"\n";
    // Held for the whole test, so that a variant set on the machine cannot be combined with the
    // layouts below.
    const ScopedVariable variant("XKB_DEFAULT_VARIANT", nullptr);
    {
        const ScopedVariable layout("XKB_DEFAULT_LAYOUT", nullptr);
        const auto characters = xkb::charactersOfSystemSettings(file);
        ASSERT_TRUE(characters);
        EXPECT_EQ((*characters)[21], U'Z');
        // With neither the variable nor the file there is no layout to take, and the result is
        // empty instead of a default.
        EXPECT_FALSE(xkb::charactersOfSystemSettings(file.string() + "-missing"));
    }
    {
        // The file still says German, so an A on key 16 can only come from the variable.
        const ScopedVariable layout("XKB_DEFAULT_LAYOUT", "fr");
        const auto characters = xkb::charactersOfSystemSettings(file);
        ASSERT_TRUE(characters);
        EXPECT_EQ((*characters)[16], U'A');
    }
    std::filesystem::remove(file);
}

// The program's own keyboard: US names until a layout is chosen.
class SystemKeyboardLayout : public testing::Test
{
protected:
    // googletest runs this after a failed assertion too, so the shared layout does not carry over
    // into the next test.
    void TearDown() override { useUsKeyboardLayout(); }
};

TEST_F(SystemKeyboardLayout, FollowsTheLayoutChosenByName)
{
    // Taken once, before any choice: the calls that use it below show that the same object follows
    // later changes of layout.
    const KeyboardServices& keyboard = systemKeyboard();
    EXPECT_EQ(keyName(21), u"Y");
    EXPECT_EQ(useKeyboardLayout({"de", {}}), LayoutChoice::Done);
    EXPECT_EQ(keyName(21, keyboard), u"Z");
    // A refused layout leaves the one before in use, so the names stay German.
    EXPECT_EQ(useKeyboardLayout({"xx-unknown", {}}), LayoutChoice::UnknownLayout);
    EXPECT_EQ(keyName(21), u"Z") << "an unknown layout changed the names";
    EXPECT_EQ(useKeyboardLayout({"us", "dvorak"}), LayoutChoice::Done);
    EXPECT_EQ(keyName(45), u"Q");
    useUsKeyboardLayout();
    EXPECT_EQ(keyName(21, keyboard), u"Y");
}

TEST_F(SystemKeyboardLayout, FollowsThePlayersLayoutAndTellsWhetherNamesChanged)
{
    const ScopedVariable variant("XKB_DEFAULT_VARIANT", nullptr);
    const ScopedVariable layout("XKB_DEFAULT_LAYOUT", "fr");
    EXPECT_TRUE(followPlayerKeyboardLayout(false));
    EXPECT_EQ(keyName(16), u"A");
    // The settings are the same as at the call before, so the names did not change and the answer
    // is false.
    EXPECT_FALSE(followPlayerKeyboardLayout(false));
    // Nested over the variable set above. The two are destroyed in reverse order, so "fr" comes
    // back first and then whatever was there before the test.
    const ScopedVariable german("XKB_DEFAULT_LAYOUT", "de");
    EXPECT_TRUE(followPlayerKeyboardLayout(false));
    EXPECT_EQ(keyName(16), u"Q");
    EXPECT_EQ(keyName(21), u"Z");
}

TEST_F(SystemKeyboardLayout, RefreshesOnlyWhileFollowingThePlayer)
{
    const ScopedVariable variant("XKB_DEFAULT_VARIANT", nullptr);
    const ScopedVariable layout("XKB_DEFAULT_LAYOUT", "de");
    // The variable already says German, yet refreshing neither reports a change nor renames key
    // 21, because nothing has asked to follow the player yet.
    EXPECT_FALSE(refreshPlayerKeyboardLayout()) << "US names until the program follows";
    EXPECT_EQ(keyName(21), u"Y");
    // Following takes up the German settings at once, which leaves nothing new for the refresh
    // after it.
    followPlayerKeyboardLayout(false);
    EXPECT_FALSE(refreshPlayerKeyboardLayout()) << "nothing changed";
    {
        const ScopedVariable french("XKB_DEFAULT_LAYOUT", "fr");
        EXPECT_TRUE(refreshPlayerKeyboardLayout());
        EXPECT_EQ(keyName(16), u"A");
        // A layout chosen by name ends the following.
        ASSERT_EQ(useKeyboardLayout({"us", "dvorak"}), LayoutChoice::Done);
    }
    // The inner variable is gone, so the settings say German again. A program still following
    // would change from Dvorak to German and answer true; false and the Q on key 45 show that it
    // stopped.
    EXPECT_FALSE(refreshPlayerKeyboardLayout());
    EXPECT_EQ(keyName(45), u"Q");
}

} // namespace
} // namespace tovek::keys
