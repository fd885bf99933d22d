#pragma once

#include "keys/LayoutKeyboard.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

struct wl_interface;
struct wl_registry;

namespace tovek::keys {

// The keyboard of a Wayland seat as the compositor describes it to this program: the
// keymap it sends and the layout active in it. A compositor tells which layout is active
// only to the program whose window has the keyboard focus, and only on the connection
// that window is on; so the seat is bound through that connection's registry, and the
// characters are those the keys type in the program's own windows, whatever layout the
// player switches to.
class WaylandKeyboard
{
public:
    // Binds the seat global `name` that `registry` announced at `version`. Its events come
    // with the registry's event queue, on the thread that dispatches that queue, which
    // must be the thread that names keys.
    WaylandKeyboard(wl_registry* registry, std::uint32_t name, std::uint32_t version);
    ~WaylandKeyboard();
    WaylandKeyboard(const WaylandKeyboard&) = delete;
    WaylandKeyboard& operator=(const WaylandKeyboard&) = delete;

    // The interface of the globals to bind: wl_seat.
    static const wl_interface& seatInterface();

    // What each key types in the keymap's active layout; nothing while the seat has no
    // keyboard, or sent no keymap that xkb reads.
    const std::optional<KeyCharacters>& characters() const;

    // Called while the events are dispatched, each time characters() has changed; it
    // must not destroy this keyboard.
    void setChangeHandler(std::function<void()> handler);

    // From now on systemKeyboard() names keys by these characters while there are some,
    // and as followPlayerKeyboardLayout(false) does while there are none and once this
    // keyboard is gone; refreshPlayerKeyboardLayout() takes them as they are then. True
    // when a name changed.
    bool follow() const;

private:
    struct Seat;
    std::shared_ptr<Seat> m_seat;
};

} // namespace tovek::keys
