#include "keys/FollowedLayout.h"
#include "keys/KeyboardServices.h"
#include "keys/LayoutKeyboard.h"
#include "keys/UsKeyboardLayout.h"
#include "keys/XkbKeymaps.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace tovek::keys {

namespace {

// One object for the program's life that answers with the layout chosen last, so that
// a reference to it never dangles. Layouts are chosen from the thread that names keys.
class SystemKeyboard final : public KeyboardServices
{
public:
    unsigned virtualKeyOf(unsigned scan) const override { return current().virtualKeyOf(scan); }

    unsigned scanCodeOf(unsigned virtualKey) const override
    {
        return current().scanCodeOf(virtualKey);
    }

    std::u16string keyName(unsigned scan, bool extended) const override
    {
        return current().keyName(scan, extended);
    }

    std::u16string upperCase(std::u16string_view text) const override
    {
        return current().upperCase(text);
    }

    // True when the characters differ from those in use: the names changed.
    bool use(const std::optional<KeyCharacters>& characters)
    {
        const bool changed =
            characters ? !m_layout || m_layout->characters() != *characters : m_layout != nullptr;
        if (changed)
            m_layout = characters ? std::make_unique<LayoutKeyboard>(*characters) : nullptr;
        return changed;
    }

private:
    const KeyboardServices& current() const
    {
        return m_layout ? static_cast<const KeyboardServices&>(*m_layout) : m_us;
    }

    UsKeyboardLayout m_us;
    std::unique_ptr<LayoutKeyboard> m_layout; // none: the US tables
};

SystemKeyboard& theSystemKeyboard()
{
    static SystemKeyboard keyboard;
    return keyboard;
}

// Where the player's layout is read from, while the names follow it.
LayoutReader followedLayout;

} // namespace

const KeyboardServices& systemKeyboard()
{
    return theSystemKeyboard();
}

LayoutChoice useKeyboardLayout(const KeyboardLayoutName& name)
{
    const std::optional<KeyCharacters> characters = xkb::charactersOfLayout(name);
    if (!characters)
        return LayoutChoice::UnknownLayout;
    followedLayout = nullptr;
    theSystemKeyboard().use(characters);
    return LayoutChoice::Done;
}

bool followLayout(LayoutReader read)
{
    followedLayout = std::move(read);
    return theSystemKeyboard().use(followedLayout());
}

bool followPlayerKeyboardLayout(bool askXServer)
{
    return followLayout([askXServer] {
        std::optional<KeyCharacters> characters;
        if (askXServer)
            characters = xkb::charactersOfXServer();
        if (!characters)
            characters = xkb::charactersOfSystemSettings();
        return characters;
    });
}

bool refreshPlayerKeyboardLayout()
{
    return followedLayout && theSystemKeyboard().use(followedLayout());
}

void useUsKeyboardLayout()
{
    followedLayout = nullptr;
    theSystemKeyboard().use(std::nullopt);
}

} // namespace tovek::keys
