// Built for Windows only: the system's keyboard services, with the US English layout
// active, must answer exactly as our own US tables do, because those tables are what
// every other system names keys with.

#include "keys/KeyNames.h"
#include "keys/TypedKeyNames.h"
#include "keys/UsKeyboardLayout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>

extern "C" __declspec(dllimport) void* __stdcall GetKeyboardLayout(unsigned long idThread);

namespace tovek::keys {
namespace {

bool usEnglishLayoutIsActive()
{
    const auto layout = reinterpret_cast<std::uintptr_t>(GetKeyboardLayout(0));
    return (layout & 0xFFFF) == 0x0409;
}

// Where wine's user32 is known to differ from Windows, our tables keep Windows' answer
// and wine's is accepted beside it.
struct KnownDifference
{
    unsigned virtualKey;
    unsigned wineScanCode;
};
constexpr std::array<KnownDifference, 1> wineDifferences = {{
    // Windows maps Pause back to the scan code after its 0xE1 prefix (0xE11D when asked
    // for the prefix too); wine does not look at the 0xE1 keys.
    {0x13, 0x00},
}};

bool isKnownWineAnswer(unsigned virtualKey, unsigned scanCode)
{
    return std::ranges::any_of(wineDifferences, [&](const KnownDifference& d) {
        return d.virtualKey == virtualKey && d.wineScanCode == scanCode;
    });
}

class User32Keyboard : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!usEnglishLayoutIsActive())
            GTEST_SKIP() << "the active keyboard layout is not US English";
    }

    const KeyboardServices& system = systemKeyboard();
    const UsKeyboardLayout us;
};

TEST_F(User32Keyboard, NamesEveryKeyCodeAsTheUsTablesDo)
{
    for (std::int32_t code = 0; code <= 255; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(keyName(code), keyName(code, us));
    }
}

TEST_F(User32Keyboard, MapsScanCodesAsTheUsTablesDo)
{
    for (const unsigned prefix : {0x0000u, 0xE000u, 0xE100u}) {
        for (unsigned scan = 0; scan <= 0xFF; ++scan) {
            const unsigned code = prefix | scan;
            EXPECT_EQ(system.virtualKeyOf(code), us.virtualKeyOf(code))
                << "scan code " << std::hex << code;
        }
    }
}

TEST_F(User32Keyboard, MapsVirtualKeysAsTheUsTablesDo)
{
    for (unsigned virtualKey = 0; virtualKey <= 0xFF; ++virtualKey) {
        const unsigned answer = system.scanCodeOf(virtualKey);
        if (isKnownWineAnswer(virtualKey, answer))
            continue;
        EXPECT_EQ(answer, us.scanCodeOf(virtualKey)) << "virtual key " << std::hex << virtualKey;
    }
}

TEST_F(User32Keyboard, NamesEveryScanCodeAsTheUsTablesDo)
{
    for (const bool extended : {false, true}) {
        for (unsigned scan = 0; scan <= 0x100; ++scan) {
            EXPECT_EQ(system.keyName(scan, extended), us.keyName(scan, extended))
                << "scan code " << std::hex << scan << (extended ? ", extended" : "");
        }
    }
}

// The names a player types, from the system's answers: the same as from the tables.
TEST_F(User32Keyboard, TakesAndPrintsTheNamesThePlayerTypesAsTheUsTablesDo)
{
    const TypedKeyNames systemNames(system);
    const TypedKeyNames usNames(us);
    for (std::uint32_t code = 0; code <= 255; ++code) {
        SCOPED_TRACE(code);
        const std::u16string& name = usNames.nameOf(code);
        EXPECT_EQ(systemNames.nameOf(code), name);
        if (!name.empty()) {
            EXPECT_EQ(systemNames.match(system.upperCase(name)).meant, code);
        }
    }
}

TEST_F(User32Keyboard, UpperCaseIsTheSystemsCapitals)
{
    EXPECT_EQ(system.upperCase(u"right ctrl"), u"RIGHT CTRL");
    EXPECT_EQ(system.upperCase(u"\u00F6\u00E9\u00E7\u0439\u03B1"),
              u"\u00D6\u00C9\u00C7\u0419\u0391");
    EXPECT_EQ(system.upperCase(u""), u"");
}

} // namespace
} // namespace tovek::keys
