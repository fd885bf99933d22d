// Built for Windows only: the system's keyboard services, with the US English layout
// active, must answer exactly as our own US tables do, because those tables are what
// every other system names keys with.

#include "keys/KeyNames.h"
#include "keys/UsKeyboardLayout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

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
    unsigned mapType;
    unsigned code;
    unsigned wineAnswer;
};
constexpr std::array<KnownDifference, 1> wineDifferences = {{
    // Windows maps Pause back to the scan code after its 0xE1 prefix (0xE11D with
    // MAPVK_VK_TO_VSC_EX); wine does not look at the 0xE1 keys.
    {KeyboardServices::MAPVK_VK_TO_VSC, 0x13, 0x00},
}};

bool isKnownWineAnswer(unsigned mapType, unsigned code, unsigned answer)
{
    return std::ranges::any_of(wineDifferences, [&](const KnownDifference& d) {
        return d.mapType == mapType && d.code == code && d.wineAnswer == answer;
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
        EXPECT_EQ(scanCodeToText(code), scanCodeToText(code, us));
    }
}

TEST_F(User32Keyboard, MapsScanCodesAsTheUsTablesDo)
{
    for (const unsigned prefix : {0x0000u, 0xE000u, 0xE100u}) {
        for (unsigned scan = 0; scan <= 0xFF; ++scan) {
            const unsigned code = prefix | scan;
            EXPECT_EQ(system.MapVirtualKey(code, KeyboardServices::MAPVK_VSC_TO_VK),
                      us.MapVirtualKey(code, KeyboardServices::MAPVK_VSC_TO_VK))
                << "scan code " << std::hex << code;
        }
    }
}

TEST_F(User32Keyboard, MapsVirtualKeysAsTheUsTablesDo)
{
    constexpr unsigned mapType = KeyboardServices::MAPVK_VK_TO_VSC;
    for (unsigned virtualKey = 0; virtualKey <= 0xFF; ++virtualKey) {
        const unsigned answer = system.MapVirtualKey(virtualKey, mapType);
        if (isKnownWineAnswer(mapType, virtualKey, answer))
            continue;
        EXPECT_EQ(answer, us.MapVirtualKey(virtualKey, mapType))
            << "virtual key " << std::hex << virtualKey;
    }
}

TEST_F(User32Keyboard, NamesEveryScanCodeAsTheUsTablesDo)
{
    const auto nameOf = [](const KeyboardServices& keyboard, std::uint32_t lParam) {
        std::array<char16_t, 256> buffer{};
        keyboard.GetKeyNameText(static_cast<std::int32_t>(lParam), buffer.data(), 256);
        return std::u16string(buffer.data());
    };
    for (const std::uint32_t flags : {0u, 1u << 24, 1u << 25, 3u << 24}) {
        for (std::uint32_t scan = 0; scan <= 0xFF; ++scan) {
            const std::uint32_t lParam = scan << 16 | flags;
            EXPECT_EQ(nameOf(system, lParam), nameOf(us, lParam))
                << "lParam " << std::hex << lParam;
        }
    }
}

} // namespace
} // namespace tovek::keys
