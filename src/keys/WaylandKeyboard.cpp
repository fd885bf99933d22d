#include "keys/WaylandKeyboard.h"

#include "keys/FollowedLayout.h"
#include "keys/XkbHandles.h"
#include "keys/XkbKeymaps.h"

#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace tovek::keys {

namespace {

using xkb::Keymap;
using xkb::State;

// Every request and event used here is in version 5 of wl_seat and wl_keyboard; a
// higher version would bring events that the listeners below do not know.
constexpr std::uint32_t highestSeatVersion = 5;
// The first versions with a release request for the seat and for its keyboard.
constexpr std::uint32_t seatReleaseVersion = 5;
constexpr std::uint32_t keyboardReleaseVersion = 3;

// The file descriptor of a keymap, closed however the keymap event ends.
class OwnedDescriptor
{
public:
    explicit OwnedDescriptor(int fd) : m_fd(fd) {}
    ~OwnedDescriptor() { ::close(m_fd); }
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;

    int get() const { return m_fd; }

private:
    int m_fd;
};

// The keymap in xkb's text form in `size` bytes of `fd`, the last of them maybe a NUL.
Keymap readKeymap(xkb_context* context, int fd, std::uint32_t size)
{
    if (context == nullptr || size == 0)
        return nullptr;
    // Private: from version 7 on the compositor may hand every client one read-only file.
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto* text = static_cast<const char*>(mapped);
    Keymap keymap(xkb_keymap_new_from_buffer(context, text, ::strnlen(text, size),
                                             XKB_KEYMAP_FORMAT_TEXT_V1,
                                             XKB_KEYMAP_COMPILE_NO_FLAGS));
    ::munmap(mapped, size);
    return keymap;
}

} // namespace

struct WaylandKeyboard::Seat
{
    wl_seat* seat = nullptr;
    std::uint32_t version = 0;
    wl_keyboard* keyboard = nullptr;
    xkb::Context context;
    Keymap keymap;
    // The layout active in the keymap, as the compositor last told it.
    std::uint32_t layout = 0;
    std::optional<KeyCharacters> characters;
    std::function<void()> changed;

    void update()
    {
        std::optional<KeyCharacters> now;
        if (keymap) {
            const State state(xkb_state_new(keymap.get()));
            if (state) {
                // A layout beyond the keymap's is brought into range as xkb does for a
                // key press, so the names stay those of the keys the player presses.
                xkb_state_update_mask(state.get(), 0, 0, 0, 0, 0, layout);
                now = xkb::charactersOf(keymap.get(), state.get());
            }
        }
        if (now == characters)
            return;
        characters = now;
        if (changed)
            changed();
    }

    void releaseKeyboard()
    {
        if (keyboard == nullptr)
            return;
        if (version >= keyboardReleaseVersion)
            wl_keyboard_release(keyboard);
        else
            wl_keyboard_destroy(keyboard);
        keyboard = nullptr;
    }

    static Seat& of(void* data) { return *static_cast<Seat*>(data); }

    static void onCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities);
    static void onName(void*, wl_seat*, const char*) {}

    static void onKeymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                         std::uint32_t size)
    {
        const OwnedDescriptor descriptor(fd);
        Seat& self = of(data);
        self.keymap = format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1
                          ? readKeymap(self.context.get(), descriptor.get(), size)
                          : nullptr;
        self.update();
    }

    static void onModifiers(void* data, wl_keyboard*, std::uint32_t /*serial*/,
                            std::uint32_t /*depressed*/, std::uint32_t /*latched*/,
                            std::uint32_t /*locked*/, std::uint32_t layout)
    {
        // Sent for every modifier key too: the names change only with the layout.
        Seat& self = of(data);
        if (layout == self.layout)
            return;
        self.layout = layout;
        self.update();
    }

    static void onEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
    static void onLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
    static void onKey(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                      std::uint32_t)
    {}
    static void onRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

    static const wl_seat_listener seatListener;
    static const wl_keyboard_listener keyboardListener;
};

const wl_seat_listener WaylandKeyboard::Seat::seatListener = {
    .capabilities = &WaylandKeyboard::Seat::onCapabilities,
    .name = &WaylandKeyboard::Seat::onName,
};

const wl_keyboard_listener WaylandKeyboard::Seat::keyboardListener = {
    .keymap = &WaylandKeyboard::Seat::onKeymap,
    .enter = &WaylandKeyboard::Seat::onEnter,
    .leave = &WaylandKeyboard::Seat::onLeave,
    .key = &WaylandKeyboard::Seat::onKey,
    .modifiers = &WaylandKeyboard::Seat::onModifiers,
    .repeat_info = &WaylandKeyboard::Seat::onRepeatInfo,
};

void WaylandKeyboard::Seat::onCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities)
{
    Seat& self = of(data);
    const bool hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (hasKeyboard && self.keyboard == nullptr) {
        // The compositor sends the keyboard's keymap right away.
        self.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(self.keyboard, &keyboardListener, &self);
    } else if (!hasKeyboard && self.keyboard != nullptr) {
        self.releaseKeyboard();
        self.keymap.reset();
        self.layout = 0;
        self.update();
    }
}

WaylandKeyboard::WaylandKeyboard(wl_registry* registry, std::uint32_t name, std::uint32_t version)
    : m_seat(std::make_shared<Seat>())
{
    // A keymap from the compositor is complete: it includes no files.
    m_seat->context = xkb::newContext(static_cast<xkb_context_flags>(
        XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    m_seat->version = std::min(version, highestSeatVersion);
    m_seat->seat = static_cast<wl_seat*>(
        wl_registry_bind(registry, name, &wl_seat_interface, m_seat->version));
    wl_seat_add_listener(m_seat->seat, &Seat::seatListener, m_seat.get());
}

WaylandKeyboard::~WaylandKeyboard()
{
    // Events still queued for these objects are dropped with them.
    m_seat->releaseKeyboard();
    if (m_seat->version >= seatReleaseVersion)
        wl_seat_release(m_seat->seat);
    else
        wl_seat_destroy(m_seat->seat);
}

const wl_interface& WaylandKeyboard::seatInterface()
{
    return wl_seat_interface;
}

const std::optional<KeyCharacters>& WaylandKeyboard::characters() const
{
    return m_seat->characters;
}

void WaylandKeyboard::setChangeHandler(std::function<void()> handler)
{
    m_seat->changed = std::move(handler);
}

bool WaylandKeyboard::follow() const
{
    return followLayout([seat = std::weak_ptr<const Seat>(m_seat)] {
        const std::shared_ptr<const Seat> keyboard = seat.lock();
        if (keyboard && keyboard->characters)
            return keyboard->characters;
        return xkb::charactersOfSystemSettings();
    });
}

} // namespace tovek::keys
