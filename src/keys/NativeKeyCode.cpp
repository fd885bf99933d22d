#include "keys/NativeKeyCode.h"

#include <algorithm>
#include <array>

namespace tovek::keys {

namespace {

constexpr std::uint32_t windowsExtendedBit = 0x100;
constexpr std::int32_t extendedKeyCode = 128;

// X keycodes are the Linux input codes moved up by 8 (the X protocol reserves 0..7).
constexpr std::uint32_t xKeycodeOffset = 8;

// Linux numbered the keys of the original PC keyboard by their set-1 scan codes, so
// input codes 1..83 are those scan codes, with one exception below (Num Lock).
constexpr unsigned lastPcKeyboardCode = 83;

struct LinuxKey
{
    unsigned inputCode;
    // The set-1 scan code as Windows puts it in the key message: 0xE0 in the high byte
    // for an extended key.
    unsigned scanCode;
};

// Everything that does not follow the rule above. The Windows quirks of the key message
// are kept on purpose: Num Lock arrives extended and Pause plain, both as 0x45, and
// Print Screen as the extended numeric-pad "*".
constexpr std::array<LinuxKey, 62> linuxKeys = {{
    {69, 0xE045},  // Num Lock
    {86, 0x56},    // the ISO key between left Shift and Z
    {87, 0x57},    // F11
    {88, 0x58},    // F12
    {89, 0x73},    // Ro (Japanese), Brazilian "/?"
    {92, 0x79},    // Henkan
    {93, 0x70},    // Katakana/Hiragana
    {94, 0x7B},    // Muhenkan
    {95, 0x5C},    // numeric-pad Japanese comma
    {96, 0xE01C},  // numeric-pad Enter
    {97, 0xE01D},  // right Ctrl
    {98, 0xE035},  // numeric-pad /
    {99, 0xE037},  // Print Screen
    {100, 0xE038}, // right Alt (AltGr)
    {102, 0xE047}, // Home
    {103, 0xE048}, // Up
    {104, 0xE049}, // Page Up
    {105, 0xE04B}, // Left
    {106, 0xE04D}, // Right
    {107, 0xE04F}, // End
    {108, 0xE050}, // Down
    {109, 0xE051}, // Page Down
    {110, 0xE052}, // Insert
    {111, 0xE053}, // Delete
    {113, 0xE020}, // Mute
    {114, 0xE02E}, // Volume Down
    {115, 0xE030}, // Volume Up
    {117, 0x59},   // numeric-pad =
    {119, 0x45},   // Pause
    {121, 0x7E},   // numeric-pad comma (Brazilian ".")
    {124, 0x7D},   // Yen
    {125, 0xE05B}, // left Windows
    {126, 0xE05C}, // right Windows
    {127, 0xE05D}, // Menu
    {128, 0xE068}, // Browser Stop
    {140, 0xE021}, // Calculator
    {142, 0xE05F}, // Sleep
    {155, 0xE06C}, // Mail
    {156, 0xE066}, // Browser Favorites
    {157, 0xE06B}, // My Computer
    {158, 0xE06A}, // Browser Back
    {159, 0xE069}, // Browser Forward
    {163, 0xE019}, // Next Track
    {164, 0xE022}, // Play/Pause
    {165, 0xE010}, // Previous Track
    {166, 0xE024}, // Stop (media)
    {172, 0xE032}, // Browser Home
    {173, 0xE067}, // Browser Refresh
    {183, 0x64},   // F13
    {184, 0x65},   // F14
    {185, 0x66},   // F15
    {186, 0x67},   // F16
    {187, 0x68},   // F17
    {188, 0x69},   // F18
    {189, 0x6A},   // F19
    {190, 0x6B},   // F20
    {191, 0x6C},   // F21
    {192, 0x6D},   // F22
    {193, 0x6E},   // F23
    {194, 0x76},   // F24
    {217, 0xE065}, // Browser Search
    {226, 0xE06D}, // Media Select
}};

std::int32_t fromScanCode(unsigned scanCode)
{
    const auto code = static_cast<std::int32_t>(scanCode & 0xFF);
    return (scanCode >> 8) == 0xE0 ? code + extendedKeyCode : code;
}

std::int32_t fromLinuxInputCode(unsigned inputCode)
{
    const auto entry = std::ranges::find(linuxKeys, inputCode, &LinuxKey::inputCode);
    if (entry != linuxKeys.end())
        return fromScanCode(entry->scanCode);
    if (inputCode >= 1 && inputCode <= lastPcKeyboardCode)
        return static_cast<std::int32_t>(inputCode);
    // A key Windows has no scan code for (Fn-row extras, power keys, gaps in the
    // numbering). 0 is no key at all: no keyboard sends scan code 0, its name is empty
    // and the game binds nothing to it, which is better than passing the key off as
    // some other key that happens to share the number.
    return 0;
}

unsigned linuxInputCodeOf(unsigned scanCode)
{
    const auto entry = std::ranges::find(linuxKeys, scanCode, &LinuxKey::scanCode);
    if (entry != linuxKeys.end())
        return entry->inputCode;
    // Plain 0x45 is listed above (Pause), so input code 69 never stands for it here.
    if (scanCode >= 1 && scanCode <= lastPcKeyboardCode)
        return scanCode;
    return 0;
}

} // namespace

std::uint32_t x11KeycodeFromKeyCode(std::int32_t code)
{
    if (code < 0 || code >= 2 * extendedKeyCode)
        return 0;
    const auto scan = static_cast<unsigned>(code & (extendedKeyCode - 1));
    const unsigned scanCode = code >= extendedKeyCode ? 0xE000 | scan : scan;
    const unsigned inputCode = linuxInputCodeOf(scanCode);
    return inputCode == 0 ? 0 : inputCode + xKeycodeOffset;
}

std::int32_t keyCodeFromNativeScanCode(std::uint32_t nativeScanCode, NativeKeySource source)
{
    switch (source) {
    case NativeKeySource::Windows: {
        // Only the scan code byte and the extended bit; Qt keeps nothing else there.
        const auto scan = static_cast<std::int32_t>(nativeScanCode & 0xFF);
        return (nativeScanCode & windowsExtendedBit) != 0 ? scan + extendedKeyCode : scan;
    }
    case NativeKeySource::X11:
        if (nativeScanCode < xKeycodeOffset)
            return 0;
        return fromLinuxInputCode(nativeScanCode - xKeycodeOffset);
    }
    return 0;
}

} // namespace tovek::keys
