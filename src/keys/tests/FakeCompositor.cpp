/*
 * Plays the server side of a Wayland connection inside one process, offering a single wl_seat
 * global whose only device is a keyboard. The client talks over one end of a socket pair. Binding
 * the seat announces its capabilities, a request for the keyboard is answered with the stored
 * keymap, and the setters change that state and queue events to the objects already bound. Nothing
 * moves between the two sides until dispatch() runs, so a caller alternates it with the client's
 * own dispatching. Counters record what the client made and released.
 */
#include "FakeCompositor.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>
#include <wayland-server.h>

namespace tovek::keys::test {

struct FakeCompositor::Server
{
    wl_display* display = nullptr;
    wl_client* client = nullptr;
    // Owned here until clientConnection() hands it out; the destructor closes it only if it is
    // still held.
    std::optional<int> clientEnd;
    std::uint32_t boundVersion = 0;
    std::vector<wl_resource*> seats;
    std::vector<wl_resource*> keyboards;
    bool keyboard = true;
    std::optional<std::string> keymap;
    std::uint32_t keymapFormat = XkbKeymap;
    // Replaces the announced size only; the bytes written to the descriptor stay the same.
    std::optional<std::uint32_t> keymapSize;
    int keyboardsMade = 0;
    int keyboardsReleased = 0;
    int seatsReleased = 0;

    std::uint32_t capabilities() const { return keyboard ? WL_SEAT_CAPABILITY_KEYBOARD : 0; }

    void sendKeymap(wl_resource* keyboardResource) const
    {
        // With no keymap set the client gets a keyboard but no keymap event.
        if (!keymap)
            return;
        const int fd = ::memfd_create("keymap", MFD_CLOEXEC);
        if (fd < 0)
            throw std::runtime_error("memfd_create failed");
        // The NUL counts in the announced size: a keymap of 3 characters is sent as 4 bytes.
        const std::string bytes = *keymap + '\0';
        if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("writing the keymap failed");
        // The connection sends a copy of the descriptor.
        wl_keyboard_send_keymap(keyboardResource, keymapFormat, fd,
                                keymapSize.value_or(static_cast<std::uint32_t>(bytes.size())));
        ::close(fd);
    }

    static Server& of(wl_resource* resource)
    {
        return *static_cast<Server*>(wl_resource_get_user_data(resource));
    }

    static void releaseKeyboard(wl_client*, wl_resource* resource)
    {
        // Counts release requests only. A client that just destroys its proxy, or disconnects,
        // does not raise it.
        ++of(resource).keyboardsReleased;
        wl_resource_destroy(resource);
    }

    // Runs for every end of the resource, by request or with its client, so that the setters never
    // send to a dead keyboard.
    static void keyboardGone(wl_resource* resource)
    {
        auto& keyboards = of(resource).keyboards;
        keyboards.erase(std::remove(keyboards.begin(), keyboards.end(), resource), keyboards.end());
    }

    static void getKeyboard(wl_client* client, wl_resource* seat, std::uint32_t id)
    {
        static const struct wl_keyboard_interface implementation = {&releaseKeyboard};
        Server& self = of(seat);
        // The keyboard takes the seat's version, which decides whether repeat_info may be sent
        // below.
        wl_resource* keyboard =
            wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(seat), id);
        wl_resource_set_implementation(keyboard, &implementation, &self, &keyboardGone);
        self.keyboards.push_back(keyboard);
        ++self.keyboardsMade;
        self.sendKeymap(keyboard);
        if (wl_resource_get_version(keyboard) >= WL_KEYBOARD_REPEAT_INFO_SINCE_VERSION)
            wl_keyboard_send_repeat_info(keyboard, 25, 600);
    }

    // Stands for both the pointer and the touch request; the protocol error ends the client's
    // connection.
    static void getNothing(wl_client*, wl_resource* seat, std::uint32_t)
    {
        wl_resource_post_error(seat, WL_SEAT_ERROR_MISSING_CAPABILITY, "only a keyboard here");
    }

    static void releaseSeat(wl_client*, wl_resource* resource)
    {
        ++of(resource).seatsReleased;
        wl_resource_destroy(resource);
    }

    static void seatGone(wl_resource* resource)
    {
        auto& seats = of(resource).seats;
        seats.erase(std::remove(seats.begin(), seats.end(), resource), seats.end());
    }

    static void bindSeat(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
    {
        // The entries follow the order of the protocol's requests: pointer, keyboard, touch,
        // release.
        static const struct wl_seat_interface implementation = {&getNothing, &getKeyboard,
                                                                &getNothing, &releaseSeat};
        Server& self = *static_cast<Server*>(data);
        wl_resource* seat =
            wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
        wl_resource_set_implementation(seat, &implementation, &self, &seatGone);
        self.seats.push_back(seat);
        self.boundVersion = version;
        wl_seat_send_capabilities(seat, self.capabilities());
        if (version >= WL_SEAT_NAME_SINCE_VERSION)
            wl_seat_send_name(seat, "seat0");
    }
};

FakeCompositor::FakeCompositor(std::uint32_t seatVersion) : m_server(std::make_unique<Server>())
{
    m_server->display = wl_display_create();
    wl_global_create(m_server->display, &wl_seat_interface, static_cast<int>(seatVersion),
                     m_server.get(), &Server::bindSeat);
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error("socketpair failed");
    m_server->client = wl_client_create(m_server->display, ends[0]);
    m_server->clientEnd = ends[1];
}

FakeCompositor::~FakeCompositor()
{
    if (m_server->clientEnd)
        ::close(*m_server->clientEnd);
    // Clients go first, while the display and m_server still exist: destroying their resources
    // calls keyboardGone and seatGone, which use the server's lists.
    wl_display_destroy_clients(m_server->display);
    wl_display_destroy(m_server->display);
}

// The caller owns the descriptor from here on; a second call throws std::bad_optional_access.
int FakeCompositor::clientConnection()
{
    const int fd = m_server->clientEnd.value();
    m_server->clientEnd.reset();
    return fd;
}

void FakeCompositor::dispatch()
{
    // A timeout of 0 handles only requests that have already arrived; the flush then sends the
    // queued answers and events.
    wl_event_loop_dispatch(wl_display_get_event_loop(m_server->display), 0);
    wl_display_flush_clients(m_server->display);
}

void FakeCompositor::setKeyboard(bool present)
{
    m_server->keyboard = present;
    for (wl_resource* seat : m_server->seats)
        wl_seat_send_capabilities(seat, m_server->capabilities());
}

// The text is kept too, so keyboards made later receive it.
void FakeCompositor::setKeymap(std::string text, std::uint32_t format)
{
    m_server->keymap = std::move(text);
    m_server->keymapFormat = format;
    for (wl_resource* keyboard : m_server->keyboards)
        m_server->sendKeymap(keyboard);
}

// Takes effect with the next keymap sent, so it is called before setKeymap().
void FakeCompositor::setKeymapSize(std::uint32_t size)
{
    m_server->keymapSize = size;
}

void FakeCompositor::sendModifiers(std::uint32_t depressed, std::uint32_t layout)
{
    for (wl_resource* keyboard : m_server->keyboards) {
        wl_keyboard_send_modifiers(keyboard, wl_display_next_serial(m_server->display), depressed,
                                   0, 0, layout);
    }
}

std::uint32_t FakeCompositor::boundVersion() const
{
    return m_server->boundVersion;
}

int FakeCompositor::keyboardsMade() const
{
    return m_server->keyboardsMade;
}

int FakeCompositor::keyboardsReleased() const
{
    return m_server->keyboardsReleased;
}

int FakeCompositor::seatsReleased() const
{
    return m_server->seatsReleased;
}

} // namespace tovek::keys::test
