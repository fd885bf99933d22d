#include "keys/UsKeyboardLayout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovek::keys {

namespace {

// Virtual-key codes as Windows numbers them; letters and digits are their own
// capital characters and are written as character literals below.
namespace vk {
constexpr std::uint8_t None = 0x00;
constexpr std::uint8_t Cancel = 0x03;
constexpr std::uint8_t Back = 0x08;
constexpr std::uint8_t Tab = 0x09;
constexpr std::uint8_t Clear = 0x0C;
constexpr std::uint8_t Return = 0x0D;
constexpr std::uint8_t Shift = 0x10;
constexpr std::uint8_t Control = 0x11;
constexpr std::uint8_t Menu = 0x12;
constexpr std::uint8_t Pause = 0x13;
constexpr std::uint8_t Capital = 0x14;
constexpr std::uint8_t Escape = 0x1B;
constexpr std::uint8_t Space = 0x20;
constexpr std::uint8_t Prior = 0x21;
constexpr std::uint8_t Next = 0x22;
constexpr std::uint8_t End = 0x23;
constexpr std::uint8_t Home = 0x24;
constexpr std::uint8_t Left = 0x25;
constexpr std::uint8_t Up = 0x26;
constexpr std::uint8_t Right = 0x27;
constexpr std::uint8_t Down = 0x28;
constexpr std::uint8_t Snapshot = 0x2C;
constexpr std::uint8_t Insert = 0x2D;
constexpr std::uint8_t Delete = 0x2E;
constexpr std::uint8_t Help = 0x2F;
constexpr std::uint8_t LeftWin = 0x5B;
constexpr std::uint8_t RightWin = 0x5C;
constexpr std::uint8_t Apps = 0x5D;
constexpr std::uint8_t Sleep = 0x5F;
constexpr std::uint8_t Numpad0 = 0x60;
constexpr std::uint8_t Numpad9 = 0x69;
constexpr std::uint8_t Multiply = 0x6A;
constexpr std::uint8_t Add = 0x6B;
constexpr std::uint8_t Subtract = 0x6D;
constexpr std::uint8_t Decimal = 0x6E;
constexpr std::uint8_t Divide = 0x6F;
constexpr std::uint8_t F1 = 0x70;
constexpr std::uint8_t F2 = 0x71;
constexpr std::uint8_t F3 = 0x72;
constexpr std::uint8_t F4 = 0x73;
constexpr std::uint8_t F5 = 0x74;
constexpr std::uint8_t F6 = 0x75;
constexpr std::uint8_t F7 = 0x76;
constexpr std::uint8_t F8 = 0x77;
constexpr std::uint8_t F9 = 0x78;
constexpr std::uint8_t F10 = 0x79;
constexpr std::uint8_t F11 = 0x7A;
constexpr std::uint8_t F12 = 0x7B;
constexpr std::uint8_t F13 = 0x7C;
constexpr std::uint8_t F14 = 0x7D;
constexpr std::uint8_t F15 = 0x7E;
constexpr std::uint8_t F16 = 0x7F;
constexpr std::uint8_t F17 = 0x80;
constexpr std::uint8_t F18 = 0x81;
constexpr std::uint8_t F19 = 0x82;
constexpr std::uint8_t F20 = 0x83;
constexpr std::uint8_t F21 = 0x84;
constexpr std::uint8_t F22 = 0x85;
constexpr std::uint8_t F23 = 0x86;
constexpr std::uint8_t F24 = 0x87;
constexpr std::uint8_t NumLock = 0x90;
constexpr std::uint8_t Scroll = 0x91;
constexpr std::uint8_t LeftShift = 0xA0;
constexpr std::uint8_t RightShift = 0xA1;
constexpr std::uint8_t LeftControl = 0xA2;
constexpr std::uint8_t RightControl = 0xA3;
constexpr std::uint8_t LeftMenu = 0xA4;
constexpr std::uint8_t RightMenu = 0xA5;
constexpr std::uint8_t BrowserBack = 0xA6;
constexpr std::uint8_t BrowserForward = 0xA7;
constexpr std::uint8_t BrowserRefresh = 0xA8;
constexpr std::uint8_t BrowserStop = 0xA9;
constexpr std::uint8_t BrowserSearch = 0xAA;
constexpr std::uint8_t BrowserFavorites = 0xAB;
constexpr std::uint8_t BrowserHome = 0xAC;
constexpr std::uint8_t VolumeMute = 0xAD;
constexpr std::uint8_t VolumeDown = 0xAE;
constexpr std::uint8_t VolumeUp = 0xAF;
constexpr std::uint8_t MediaNextTrack = 0xB0;
constexpr std::uint8_t MediaPrevTrack = 0xB1;
constexpr std::uint8_t MediaStop = 0xB2;
constexpr std::uint8_t MediaPlayPause = 0xB3;
constexpr std::uint8_t LaunchMail = 0xB4;
constexpr std::uint8_t LaunchMediaSelect = 0xB5;
constexpr std::uint8_t LaunchApp1 = 0xB6;
constexpr std::uint8_t LaunchApp2 = 0xB7;
constexpr std::uint8_t Semicolon = 0xBA;    // OEM_1
constexpr std::uint8_t Equals = 0xBB;       // OEM_PLUS
constexpr std::uint8_t Comma = 0xBC;        // OEM_COMMA
constexpr std::uint8_t Minus = 0xBD;        // OEM_MINUS
constexpr std::uint8_t Period = 0xBE;       // OEM_PERIOD
constexpr std::uint8_t Slash = 0xBF;        // OEM_2
constexpr std::uint8_t Grave = 0xC0;        // OEM_3
constexpr std::uint8_t AbntC1 = 0xC1;       // Brazilian "/?" key
constexpr std::uint8_t AbntC2 = 0xC2;       // Brazilian numeric-pad "."
constexpr std::uint8_t OpenBracket = 0xDB;  // OEM_4
constexpr std::uint8_t Backslash = 0xDC;    // OEM_5
constexpr std::uint8_t CloseBracket = 0xDD; // OEM_6
constexpr std::uint8_t Quote = 0xDE;        // OEM_7
constexpr std::uint8_t Oem102 = 0xE2;       // the extra key left of Z on ISO boards
constexpr std::uint8_t OemReset = 0xE9;
constexpr std::uint8_t OemJump = 0xEA;
constexpr std::uint8_t OemPa1 = 0xEB;
constexpr std::uint8_t OemPa3 = 0xED;
constexpr std::uint8_t OemWsCtrl = 0xEE;
constexpr std::uint8_t OemFinish = 0xF1;
constexpr std::uint8_t OemAuto = 0xF3;
constexpr std::uint8_t OemBackTab = 0xF5;
constexpr std::uint8_t EraseEof = 0xF9;
constexpr std::uint8_t Zoom = 0xFB;
} // namespace vk

// The virtual key of each plain scan code (no 0xE0/0xE1 prefix). Modifiers keep their
// left/right identity here; virtualKeyOf folds them. The numeric-pad keys give
// their navigation keys: Num Lock is applied when a key message is made, not here.
// Windows' US table ends at 0x7E, so 0x7F has no key either.
constexpr std::array<std::uint8_t, 128> plainVirtualKeys = {
    // 0x00
    vk::None, vk::Escape, '1', '2', '3', '4', '5', '6',
    // 0x08
    '7', '8', '9', '0', vk::Minus, vk::Equals, vk::Back, vk::Tab,
    // 0x10
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I',
    // 0x18
    'O', 'P', vk::OpenBracket, vk::CloseBracket, vk::Return, vk::LeftControl, 'A', 'S',
    // 0x20
    'D', 'F', 'G', 'H', 'J', 'K', 'L', vk::Semicolon,
    // 0x28
    vk::Quote, vk::Grave, vk::LeftShift, vk::Backslash, 'Z', 'X', 'C', 'V',
    // 0x30
    'B', 'N', 'M', vk::Comma, vk::Period, vk::Slash, vk::RightShift, vk::Multiply,
    // 0x38
    vk::LeftMenu, vk::Space, vk::Capital, vk::F1, vk::F2, vk::F3, vk::F4, vk::F5,
    // 0x40
    vk::F6, vk::F7, vk::F8, vk::F9, vk::F10, vk::NumLock, vk::Scroll, vk::Home,
    // 0x48
    vk::Up, vk::Prior, vk::Subtract, vk::Left, vk::Clear, vk::Right, vk::Add, vk::End,
    // 0x50
    vk::Down, vk::Next, vk::Insert, vk::Delete, vk::Snapshot, vk::None, vk::Oem102, vk::F11,
    // 0x58
    vk::F12, vk::Clear, vk::OemWsCtrl, vk::OemFinish, vk::OemJump, vk::EraseEof, vk::OemBackTab,
    vk::OemAuto,
    // 0x60
    vk::None, vk::None, vk::Zoom, vk::Help, vk::F13, vk::F14, vk::F15, vk::F16,
    // 0x68
    vk::F17, vk::F18, vk::F19, vk::F20, vk::F21, vk::F22, vk::F23, vk::OemPa3,
    // 0x70
    vk::None, vk::OemReset, vk::None, vk::AbntC1, vk::None, vk::None, vk::F24, vk::None,
    // 0x78
    vk::None, vk::None, vk::None, vk::OemPa1, vk::Tab, vk::None, vk::AbntC2, vk::None};

struct ScanKey
{
    std::uint8_t scan;
    std::uint8_t virtualKey;
};

// Keys whose scan code comes after an 0xE0 prefix.
constexpr std::array<ScanKey, 38> e0VirtualKeys = {{
    {0x10, vk::MediaPrevTrack},
    {0x19, vk::MediaNextTrack},
    {0x1C, vk::Return},
    {0x1D, vk::RightControl},
    {0x20, vk::VolumeMute},
    {0x21, vk::LaunchApp2},
    {0x22, vk::MediaPlayPause},
    {0x24, vk::MediaStop},
    {0x2E, vk::VolumeDown},
    {0x30, vk::VolumeUp},
    {0x32, vk::BrowserHome},
    {0x35, vk::Divide},
    {0x37, vk::Snapshot},
    {0x38, vk::RightMenu},
    {0x46, vk::Cancel},
    {0x47, vk::Home},
    {0x48, vk::Up},
    {0x49, vk::Prior},
    {0x4B, vk::Left},
    {0x4D, vk::Right},
    {0x4F, vk::End},
    {0x50, vk::Down},
    {0x51, vk::Next},
    {0x52, vk::Insert},
    {0x53, vk::Delete},
    {0x5B, vk::LeftWin},
    {0x5C, vk::RightWin},
    {0x5D, vk::Apps},
    {0x5F, vk::Sleep},
    {0x65, vk::BrowserSearch},
    {0x66, vk::BrowserFavorites},
    {0x67, vk::BrowserRefresh},
    {0x68, vk::BrowserStop},
    {0x69, vk::BrowserForward},
    {0x6A, vk::BrowserBack},
    {0x6B, vk::LaunchApp1},
    {0x6C, vk::LaunchMail},
    {0x6D, vk::LaunchMediaSelect},
}};

// Pause is the one key that sends an 0xE1 prefix (E1 1D 45).
constexpr std::array<ScanKey, 1> e1VirtualKeys = {{{0x1D, vk::Pause}}};

// The numeric-pad digits and the decimal point have no scan code of their own: they are
// the navigation keys read with Num Lock on, so they map back to those keys.
constexpr std::array<std::uint8_t, 10> numpadDigitScans = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                                           0x4C, 0x4D, 0x47, 0x48, 0x49};
constexpr std::uint8_t decimalScan = 0x53;

struct ScanName
{
    std::uint8_t scan;
    std::u16string_view name;
};

// Names of keys that type no character, or whose character is not their name.
// 0x7C..0x87 name F13..F24 although most of those scan codes belong to other keys;
// that is how Windows names them.
constexpr std::array<ScanName, 53> plainNames = {{
    {0x01, u"Esc"},     {0x0E, u"Backspace"}, {0x0F, u"Tab"},         {0x1C, u"Enter"},
    {0x1D, u"Ctrl"},    {0x2A, u"Shift"},     {0x36, u"Right Shift"}, {0x37, u"Num *"},
    {0x38, u"Alt"},     {0x39, u"Space"},     {0x3A, u"Caps Lock"},   {0x3B, u"F1"},
    {0x3C, u"F2"},      {0x3D, u"F3"},        {0x3E, u"F4"},          {0x3F, u"F5"},
    {0x40, u"F6"},      {0x41, u"F7"},        {0x42, u"F8"},          {0x43, u"F9"},
    {0x44, u"F10"},     {0x45, u"Pause"},     {0x46, u"Scroll Lock"}, {0x47, u"Num 7"},
    {0x48, u"Num 8"},   {0x49, u"Num 9"},     {0x4A, u"Num -"},       {0x4B, u"Num 4"},
    {0x4C, u"Num 5"},   {0x4D, u"Num 6"},     {0x4E, u"Num +"},       {0x4F, u"Num 1"},
    {0x50, u"Num 2"},   {0x51, u"Num 3"},     {0x52, u"Num 0"},       {0x53, u"Num Del"},
    {0x54, u"Sys Req"}, {0x57, u"F11"},       {0x58, u"F12"},         {0x7C, u"F13"},
    {0x7D, u"F14"},     {0x7E, u"F15"},       {0x7F, u"F16"},         {0x80, u"F17"},
    {0x81, u"F18"},     {0x82, u"F19"},       {0x83, u"F20"},         {0x84, u"F21"},
    {0x85, u"F22"},     {0x86, u"F23"},       {0x87, u"F24"},
}};

// Names asked for with the extended flag set. "<00>" for 0x54 is what Windows says too.
constexpr std::array<ScanName, 22> extendedNames = {{
    {0x1C, u"Num Enter"},   {0x1D, u"Right Ctrl"},   {0x35, u"Num /"},
    {0x37, u"Prnt Scrn"},   {0x38, u"Right Alt"},    {0x45, u"Num Lock"},
    {0x46, u"Break"},       {0x47, u"Home"},         {0x48, u"Up"},
    {0x49, u"Page Up"},     {0x4B, u"Left"},         {0x4D, u"Right"},
    {0x4F, u"End"},         {0x50, u"Down"},         {0x51, u"Page Down"},
    {0x52, u"Insert"},      {0x53, u"Delete"},       {0x54, u"<00>"},
    {0x56, u"Help"},        {0x5B, u"Left Windows"}, {0x5C, u"Right Windows"},
    {0x5D, u"Application"},
}};

// The character a virtual key types without modifiers, letters as capitals; a key
// without a name of its own is named by it. 0 when the key types nothing.
char16_t characterOf(std::uint8_t virtualKey)
{
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return virtualKey;
    if (virtualKey >= vk::Numpad0 && virtualKey <= vk::Numpad9)
        return static_cast<char16_t>(u'0' + (virtualKey - vk::Numpad0));
    switch (virtualKey) {
    case vk::Cancel:
        return 0x03;
    case vk::Back:
        return 0x08;
    case vk::Tab:
        return 0x09;
    case vk::Return:
        return 0x0D;
    case vk::Escape:
        return 0x1B;
    case vk::Space:
        return u' ';
    case vk::Multiply:
        return u'*';
    case vk::Add:
        return u'+';
    case vk::Subtract:
        return u'-';
    case vk::Decimal:
        return u'.';
    case vk::Divide:
        return u'/';
    case vk::Semicolon:
        return u';';
    case vk::Equals:
        return u'=';
    case vk::Comma:
        return u',';
    case vk::Minus:
        return u'-';
    case vk::Period:
        return u'.';
    case vk::Slash:
        return u'/';
    case vk::Grave:
        return u'`';
    case vk::OpenBracket:
        return u'[';
    case vk::Backslash:
    case vk::Oem102:
        return u'\\';
    case vk::CloseBracket:
        return u']';
    case vk::Quote:
        return u'\'';
    default:
        return 0;
    }
}

// A scan code's virtual key does not tell left from right.
std::uint8_t withoutSide(std::uint8_t virtualKey)
{
    switch (virtualKey) {
    case vk::LeftShift:
    case vk::RightShift:
        return vk::Shift;
    case vk::LeftControl:
    case vk::RightControl:
        return vk::Control;
    case vk::LeftMenu:
    case vk::RightMenu:
        return vk::Menu;
    default:
        return virtualKey;
    }
}

template <std::size_t N>
std::optional<std::uint8_t> findVirtualKey(const std::array<ScanKey, N>& table, unsigned scan)
{
    const auto entry = std::ranges::find(table, scan, &ScanKey::scan);
    if (entry == table.end())
        return std::nullopt;
    return entry->virtualKey;
}

template <std::size_t N>
std::optional<std::uint8_t> findScan(const std::array<ScanKey, N>& table, unsigned virtualKey)
{
    const auto entry = std::ranges::find(table, virtualKey, &ScanKey::virtualKey);
    if (entry == table.end())
        return std::nullopt;
    return entry->scan;
}

template <std::size_t N>
std::u16string_view findName(const std::array<ScanName, N>& table, unsigned scan)
{
    const auto entry = std::ranges::find(table, scan, &ScanName::scan);
    return entry == table.end() ? std::u16string_view{} : entry->name;
}

unsigned virtualKeyOfScan(unsigned code)
{
    const unsigned prefix = code >> 8;
    const unsigned scan = code & 0xFF;
    if (prefix == 0)
        return scan < plainVirtualKeys.size() ? plainVirtualKeys[scan] : vk::None;
    if (prefix == 0xE0)
        return findVirtualKey(e0VirtualKeys, scan).value_or(vk::None);
    if (prefix == 0xE1)
        return findVirtualKey(e1VirtualKeys, scan).value_or(vk::None);
    return vk::None;
}

unsigned scanOfVirtualKey(unsigned virtualKey)
{
    if (virtualKey == vk::None || virtualKey > 0xFF)
        return 0;
    // A key that does not tell left from right answers with the left one.
    switch (virtualKey) {
    case vk::Shift:
        virtualKey = vk::LeftShift;
        break;
    case vk::Control:
        virtualKey = vk::LeftControl;
        break;
    case vk::Menu:
        virtualKey = vk::LeftMenu;
        break;
    default:
        break;
    }
    if (virtualKey >= vk::Numpad0 && virtualKey <= vk::Numpad9)
        return numpadDigitScans[virtualKey - vk::Numpad0];
    if (virtualKey == vk::Decimal)
        return decimalScan;
    // Several scan codes can give one key (Tab, Clear); the lowest wins.
    const auto plain = std::ranges::find(plainVirtualKeys, virtualKey);
    if (plain != plainVirtualKeys.end())
        return static_cast<unsigned>(plain - plainVirtualKeys.begin());
    // The prefix is not part of this answer.
    if (const auto scan = findScan(e0VirtualKeys, virtualKey))
        return *scan;
    return findScan(e1VirtualKeys, virtualKey).value_or(0);
}

} // namespace

unsigned UsKeyboardLayout::virtualKeyOf(unsigned scan) const
{
    return withoutSide(static_cast<std::uint8_t>(virtualKeyOfScan(scan)));
}

unsigned UsKeyboardLayout::scanCodeOf(unsigned virtualKey) const
{
    return scanOfVirtualKey(virtualKey);
}

std::u16string UsKeyboardLayout::keyName(unsigned scan, bool extended) const
{
    const std::u16string_view name =
        extended ? findName(extendedNames, scan) : findName(plainNames, scan);
    if (!name.empty())
        return std::u16string(name);
    // Keys without a name are called by the character they type, whatever the extended
    // flag says.
    const char16_t character =
        characterOf(scan < plainVirtualKeys.size() ? plainVirtualKeys[scan] : vk::None);
    return character != 0 ? std::u16string(1, character) : std::u16string();
}

} // namespace tovek::keys
