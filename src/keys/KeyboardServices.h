#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovek::keys {

// What the system's keyboard tells about keys: the virtual key of a scan code and back,
// and the name of a key. The Windows backend asks user32 with the active layout; on
// Linux the keys that type a character are named by the layout xkbcommon reads (the
// player's, or one chosen by name) and every other key from our own tables of the US
// English layout as Windows defines it, which alone name all keys where xkbcommon
// is not there.
class KeyboardServices
{
public:
    virtual ~KeyboardServices() = default;

    // The virtual key of a scan code, one for both keys of a left/right pair (both Ctrl
    // keys give Ctrl); 0 when there is none. `scan` is a plain scan code or one with an
    // 0xE0 or 0xE1 prefix in its high byte.
    virtual unsigned virtualKeyOf(unsigned scan) const = 0;

    // The plain scan code of a virtual key, without its prefix (the left key's for
    // Shift, Ctrl and Alt); 0 when there is none.
    virtual unsigned scanCodeOf(unsigned virtualKey) const = 0;

    // The name of the key with the plain scan code `scan`, of the extended key that
    // shares it when `extended`; empty when the key has none, as for any `scan` above
    // 0xFF. Left and right keys keep names of their own ("Right Shift").
    virtual std::u16string keyName(unsigned scan, bool extended) const = 0;

    // `text` in capitals as this layout writes them, the case in which key names are
    // compared ("ö" is "Ö" under a German layout, as the key is named). By default only
    // the letters a-z have capitals.
    virtual std::u16string upperCase(std::u16string_view text) const;
};

// The backend of the system the program runs on. The reference stays valid when the
// layout it names keys by changes.
const KeyboardServices& systemKeyboard();

// A keyboard layout as xkeyboard-config names it: "de", or "us" with variant "dvorak".
struct KeyboardLayoutName
{
    std::string layout;
    std::string variant; // empty: the layout's basic variant

    bool operator==(const KeyboardLayoutName&) const = default;
};

// "LAYOUT" or "LAYOUT(VARIANT)", as setxkbmap and the xkb files write it; nothing for
// any other text. Names hold letters, digits, "_" and "-" only.
std::optional<KeyboardLayoutName> parseKeyboardLayoutName(std::string_view text);

enum class LayoutChoice
{
    Done,
    UnknownLayout,
    // The system names keys by its own active layout (Windows).
    NotAvailable,
};

// From now on systemKeyboard() names keys by the layout `name`; when it is unknown,
// the names stay as they were.
LayoutChoice useKeyboardLayout(const KeyboardLayoutName& name);

// From now on systemKeyboard() names keys by the layout the player uses now: the X
// server's active keymap and group when `askXServer` and DISPLAY is set, else the
// XKB_DEFAULT_* variables, else the system's keyboard settings (/etc/default/keyboard),
// else the US tables. Until a program calls this or useKeyboardLayout, keys have
// their US names, so that tests do not depend on the machine. True when a name
// changed. Does nothing on Windows, where user32 always answers with the active layout.
bool followPlayerKeyboardLayout(bool askXServer);

// Reads the player's layout again, from where followPlayerKeyboardLayout (or, under
// Wayland, WaylandKeyboard::follow) read it, when that was the last choice; true when a
// name changed. Cheap enough for every time the
// program's window becomes active.
bool refreshPlayerKeyboardLayout();

// Back to the US names of every key.
void useUsKeyboardLayout();

} // namespace tovek::keys
