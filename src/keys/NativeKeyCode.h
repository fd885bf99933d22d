#pragma once

#include <cstdint>

namespace tovek::keys {

// Where a key event's native scan code comes from, which decides how to read it.
enum class NativeKeySource
{
    // The key message's lParam bits 16..24: the scan code, and 0x100 for an extended key.
    Windows,
    // An X keycode (X11, and XWayland/Wayland through xkb): the Linux input code + 8.
    X11,
};

#ifdef _WIN32
inline constexpr NativeKeySource SystemNativeKeySource = NativeKeySource::Windows;
#else
inline constexpr NativeKeySource SystemNativeKeySource = NativeKeySource::X11;
#endif

// The key code (scan code + 128 when extended) that a Windows key message would carry
// for the key behind `nativeScanCode`, so that a binding captured on any system means
// the same physical key in the game. 0 for a key that has no Windows scan code.
std::int32_t keyCodeFromNativeScanCode(std::uint32_t nativeScanCode, NativeKeySource source);

// The X keycode of the key that carries key code `code` (scan code, + 128 when extended):
// the inverse of keyCodeFromNativeScanCode for X11. 0 for a code no Linux key sends.
std::uint32_t x11KeycodeFromKeyCode(std::int32_t code);

} // namespace tovek::keys
