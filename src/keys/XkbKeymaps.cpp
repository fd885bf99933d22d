#include "keys/XkbKeymaps.h"

#include "keys/NativeKeyCode.h"
#include "keys/XkbHandles.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace tovek::keys::xkb {

namespace {

using Connection = std::unique_ptr<xcb_connection_t, Deleter<xcb_disconnect>>;

// The spacing characters that dead keys are printed with on their key caps.
struct DeadKey
{
    xkb_keysym_t keysym;
    char32_t character;
};
constexpr std::array<DeadKey, 13> deadKeys = {{
    {XKB_KEY_dead_grave, U'`'},
    {XKB_KEY_dead_acute, U'\u00B4'},
    {XKB_KEY_dead_circumflex, U'^'},
    {XKB_KEY_dead_tilde, U'~'},
    {XKB_KEY_dead_macron, U'\u00AF'},
    {XKB_KEY_dead_breve, U'\u02D8'},
    {XKB_KEY_dead_abovedot, U'\u02D9'},
    {XKB_KEY_dead_diaeresis, U'\u00A8'},
    {XKB_KEY_dead_abovering, U'\u02DA'},
    {XKB_KEY_dead_doubleacute, U'\u02DD'},
    {XKB_KEY_dead_caron, U'\u02C7'},
    {XKB_KEY_dead_cedilla, U'\u00B8'},
    {XKB_KEY_dead_ogonek, U'\u02DB'},
}};

// What a key cap would show for a keysym: the character it types (letters as capitals),
// the spacing form of a dead key; 0 for a keysym that types nothing visible.
char32_t characterOf(xkb_keysym_t keysym)
{
    char32_t c = xkb_keysym_to_utf32(xkb_keysym_to_upper(keysym));
    // Some capitals come back as no keysym at all ("ß" in xkbcommon 1.5): the small
    // letter then stands, as it does on Windows.
    if (c == 0)
        c = xkb_keysym_to_utf32(keysym);
    if (c == 0) {
        for (const DeadKey& dead : deadKeys) {
            if (dead.keysym == keysym)
                return dead.character;
        }
        return 0;
    }
    // Control characters, blanks and the C1 range have nothing to show.
    if (c <= 0x20 || (c >= 0x7F && c <= 0xA0))
        return 0;
    return c;
}

std::optional<KeyCharacters> charactersOfNames(xkb_context* context, const xkb_rule_names* names)
{
    if (context == nullptr)
        return std::nullopt;
    const Keymap keymap(xkb_keymap_new_from_names(context, names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap)
        return std::nullopt;
    const State state(xkb_state_new(keymap.get()));
    if (!state)
        return std::nullopt;
    return charactersOf(keymap.get(), state.get());
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string_view firstOfList(std::string_view value)
{
    return trimmed(value.substr(0, value.find(',')));
}

} // namespace

Context newContext(xkb_context_flags flags)
{
    Context context(xkb_context_new(flags));
    if (context)
        xkb_context_set_log_level(context.get(), XKB_LOG_LEVEL_CRITICAL);
    return context;
}

KeyCharacters charactersOf(xkb_keymap* keymap, xkb_state* state)
{
    KeyCharacters characters{};
    for (std::int32_t scan = 0; scan < 128; ++scan) {
        const xkb_keycode_t keycode = x11KeycodeFromKeyCode(scan);
        if (keycode == 0)
            continue;
        // The layout the key types in now: the state's group, kept in range as xkb does.
        const xkb_layout_index_t layout = xkb_state_key_get_layout(state, keycode);
        if (layout == XKB_LAYOUT_INVALID)
            continue;
        const xkb_keysym_t* keysyms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap, keycode, layout, 0, &keysyms) == 1)
            characters[static_cast<std::size_t>(scan)] = characterOf(keysyms[0]);
    }
    return characters;
}

std::optional<KeyCharacters> charactersOfLayout(const KeyboardLayoutName& name)
{
    const Context context = newContext(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    const xkb_rule_names names{"evdev", "pc105", name.layout.c_str(),
                               name.variant.empty() ? nullptr : name.variant.c_str(), nullptr};
    return charactersOfNames(context.get(), &names);
}

std::optional<KeyCharacters> charactersOfXServer()
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return std::nullopt;
    const Connection connection(xcb_connect(nullptr, nullptr));
    if (!connection || xcb_connection_has_error(connection.get()) != 0)
        return std::nullopt;
    if (xkb_x11_setup_xkb_extension(
            connection.get(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr) == 0)
        return std::nullopt;
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection.get());
    const Context context = newContext(XKB_CONTEXT_NO_FLAGS);
    if (device < 0 || !context)
        return std::nullopt;
    const Keymap keymap(xkb_x11_keymap_new_from_device(context.get(), connection.get(), device,
                                                       XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap)
        return std::nullopt;
    // The state carries the group the player switched to (a "us,de" keymap set to de).
    const State state(xkb_x11_state_new_from_device(keymap.get(), connection.get(), device));
    if (!state)
        return std::nullopt;
    return charactersOf(keymap.get(), state.get());
}

std::optional<KeyCharacters> charactersOfSystemSettings(const std::filesystem::path& settingsFile)
{
    const char* defaultLayout = std::getenv("XKB_DEFAULT_LAYOUT");
    if (defaultLayout != nullptr && *defaultLayout != '\0') {
        // xkbcommon fills in every name from the XKB_DEFAULT_* variables itself.
        const Context context = newContext(XKB_CONTEXT_NO_FLAGS);
        return charactersOfNames(context.get(), nullptr);
    }
    std::ifstream settings(settingsFile);
    if (!settings)
        return std::nullopt;
    const std::optional<KeyboardLayoutName> name = readKeyboardSettings(settings);
    if (!name)
        return std::nullopt;
    return charactersOfLayout(*name);
}

std::optional<KeyboardLayoutName> readKeyboardSettings(std::istream& settings)
{
    std::string layout;
    std::string variant;
    std::string line;
    while (std::getline(settings, line)) {
        std::string_view text = trimmed(line);
        if (text.starts_with("export "))
            text = trimmed(text.substr(7));
        const auto equals = text.find('=');
        if (text.starts_with('#') || equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(text.substr(0, equals));
        std::string_view value = trimmed(text.substr(equals + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        if (key == "XKBLAYOUT")
            layout = firstOfList(value);
        else if (key == "XKBVARIANT")
            variant = firstOfList(value);
    }
    if (layout.empty())
        return std::nullopt;
    // Checked like a name given on the command line before it reaches xkb.
    const std::string text = variant.empty() ? layout : layout + "(" + variant + ")";
    return parseKeyboardLayoutName(text);
}

std::u16string upperCase(std::u16string_view text)
{
    std::u16string upper;
    upper.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() &&
                          text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
        if (pair)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        // A lone surrogate has no keysym and stays as it is.
        const xkb_keysym_t keysym = xkb_utf32_to_keysym(c);
        if (keysym != XKB_KEY_NoSymbol) {
            // A capital xkb has no character for ("ß" in xkbcommon 1.5) leaves the letter.
            const char32_t capital = xkb_keysym_to_utf32(xkb_keysym_to_upper(keysym));
            if (capital != 0)
                c = capital;
        }
        if (c < 0x10000) {
            upper += static_cast<char16_t>(c);
        } else {
            c -= 0x10000;
            upper += static_cast<char16_t>(0xD800 + (c >> 10));
            upper += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
    }
    return upper;
}

} // namespace tovek::keys::xkb
