// Drops a file on a window as a file manager does, through the X drag-and-drop protocol
// (XDND), which xdotool cannot speak: the real-window tests' stand-in for a player who
// drags a key file onto the editor.
//
// Usage: xdnd-drop WINDOW X Y FILE
//   WINDOW  the target's top-level window id (as xdotool prints it); X, Y the point of
//           the drop in its coordinates; FILE an absolute path.
// Exits 0 once the target has said it finished with the drop and accepted it, 1 when it
// refused it, 2 on a usage error or a target that does not answer in time.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <xcb/xcb.h>

namespace {

// The highest protocol version spoken here; the version actually used may be lower, depending on
// the target.
constexpr std::uint32_t XdndVersion = 5;
// Limits the whole exchange after the first messages are sent, not the wait for each answer.
constexpr auto Patience = std::chrono::seconds(20);

// xcb hands out replies and events in memory from malloc, which the caller has to release with
// free and not with delete.
struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// Waits for the server's answer, so each call costs a round trip. The 0 asks the server to create
// the atom if it does not exist yet; without a reply the result is XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The file's URI: every byte outside the unreserved set and "/" percent-encoded.
std::string fileUri(const std::string& path)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // The bytes are taken as unsigned because isalnum is undefined for negative values, and
    // because c >> 4 must give an index from 0 to 15.
    for (const unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c) != nullptr) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            // One hex digit per half byte: a space, 0x20, becomes "%20", and the two UTF-8 bytes
            // of "ü" become "%C3%BC".
            uri += Hex[c >> 4];
            uri += Hex[c & 0xF];
        }
    }
    // Lines of a text/uri-list end in CR LF, even when there is only one.
    return uri + "\r\n";
}

// Sends one message of five 32-bit words, the form the XDND messages share. With an empty event
// mask the server delivers it to the client that created the target window, whatever events that
// client has selected.
void sendClientMessage(xcb_connection_t* connection, xcb_window_t target, xcb_atom_t type,
                       const std::uint32_t (&data)[5])
{
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = target;
    event.type = type;
    std::memcpy(event.data.data32, data, sizeof data);
    xcb_send_event(connection, 0, target, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    // xcb only queues requests. The main loop merely polls, so without this the message could stay
    // in the buffer while the program waits for its answer.
    xcb_flush(connection);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: xdnd-drop WINDOW X Y FILE\n");
        return 2;
    }
    // Base 0 accepts the window id in decimal as well as in hex with 0x.
    const auto target = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const auto x = static_cast<std::int16_t>(std::atoi(argv[2]));
    const auto y = static_cast<std::int16_t>(std::atoi(argv[3]));
    const std::string uri = fileUri(argv[4]);

    int screenNumber = 0;
    // Disconnects on each way out of main; the server then destroys the source window and its hold
    // on the selection ends.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connected(
        xcb_connect(nullptr, &screenNumber), &xcb_disconnect);
    xcb_connection_t* connection = connected.get();
    // xcb_connect does not return null when it fails, so the connection has to be asked for its
    // error state.
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "xdnd-drop: cannot connect to the X server\n");
        return 2;
    }
    // The server lists its screens in order; stepping screenNumber times reaches the one the
    // display name selects, whose root is needed below.
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    const xcb_atom_t aware = atom(connection, "XdndAware");
    const xcb_atom_t selection = atom(connection, "XdndSelection");
    const xcb_atom_t enter = atom(connection, "XdndEnter");
    const xcb_atom_t position = atom(connection, "XdndPosition");
    const xcb_atom_t status = atom(connection, "XdndStatus");
    const xcb_atom_t drop = atom(connection, "XdndDrop");
    const xcb_atom_t finished = atom(connection, "XdndFinished");
    const xcb_atom_t copy = atom(connection, "XdndActionCopy");
    const xcb_atom_t uriList = atom(connection, "text/uri-list");

    // The target says which version of the protocol it speaks.
    const Reply<xcb_get_property_reply_t> awareReply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, target, aware, XCB_ATOM_ATOM, 0, 1), nullptr));
    // A window that does not exist gives no reply, and one without the property gives a value of
    // length 0. The length is in bytes, so 4 is one 32-bit version number.
    if (!awareReply || xcb_get_property_value_length(awareReply.get()) < 4) {
        std::fprintf(stderr, "xdnd-drop: window 0x%x takes no drops (no XdndAware)\n", target);
        return 2;
    }
    // Both sides must keep to the lower version: a target that says 4 is spoken to in version 4,
    // and one that says 6 in version 5.
    const std::uint32_t version = std::min(
        XdndVersion, *static_cast<std::uint32_t*>(xcb_get_property_value(awareReply.get())));

    // XdndPosition carries coordinates of the root window, while the arguments are relative to the
    // target.
    const Reply<xcb_translate_coordinates_reply_t> translated(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, target, root, x, y), nullptr));
    if (!translated) {
        std::fprintf(stderr, "xdnd-drop: no window 0x%x\n", target);
        return 2;
    }
    // Packs x into the high 16 bits and y into the low ones: 300, 200 gives 0x012C00C8. The cast
    // of y to 16 unsigned bits matters, because a negative y would otherwise spread its sign over
    // x.
    const std::uint32_t rootPoint = (static_cast<std::uint32_t>(translated->dst_x) << 16) |
                                    static_cast<std::uint16_t>(translated->dst_y);

    // The drag's own window, which owns the selection the target reads the file from.
    const xcb_window_t source = xcb_generate_id(connection);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The window is never mapped and shows nothing; it exists to own the selection and to receive
    // the target's answers.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, source, root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    // Must come before the messages below, since the target may ask for the selection as soon as
    // it hears of the drag.
    xcb_set_selection_owner(connection, source, selection, XCB_CURRENT_TIME);

    // The version goes into the top byte of the second word. Its lowest bit stays clear, which
    // says that the types offered all fit into the three words after it.
    sendClientMessage(connection, target, enter, {source, version << 24, uriList, 0, 0});
    sendClientMessage(connection, target, position, {source, 0, rootPoint, XCB_CURRENT_TIME, copy});

    // A target may send more than one XdndStatus; this makes sure that only the first leads to a
    // drop.
    bool dropped = false;
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    while (std::chrono::steady_clock::now() < deadline) {
        std::unique_ptr<xcb_generic_event_t, FreeDeleter> event(xcb_poll_for_event(connection));
        if (!event) {
            // xcb_poll_for_event returns null both when nothing has arrived and when the
            // connection is broken. Only the first case is worth another try, after 10 ms.
            if (xcb_connection_has_error(connection))
                break;
            struct timespec pause = {0, 10'000'000};
            nanosleep(&pause, nullptr);
            continue;
        }
        // The top bit marks events made with SendEvent, as the target's messages are. Clearing it
        // turns 0xA1 into 0x21, the plain code of a client message.
        const auto kind = event->response_type & 0x7F;
        if (kind == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event.get());
            if (message->type == status && !dropped) {
                // Bit 0 of the second word says whether the target would take a drop at this
                // point. If not, XdndLeave ends the drag so that the target does not go on
                // waiting.
                if ((message->data.data32[1] & 1) == 0) {
                    std::fprintf(stderr, "xdnd-drop: the target does not accept the file here\n");
                    sendClientMessage(connection, target, atom(connection, "XdndLeave"),
                                      {source, 0, 0, 0, 0});
                    return 1;
                }
                sendClientMessage(connection, target, drop, {source, 0, XCB_CURRENT_TIME, 0, 0});
                dropped = true;
            } else if (message->type == finished) {
                // Version 5 says whether the target took the drop.
                return version < 5 || (message->data.data32[1] & 1) != 0 ? 0 : 1;
            }
        } else if (kind == XCB_SELECTION_REQUEST) {
            // The target reads the dropped file's URI.
            const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event.get());
            xcb_selection_notify_event_t notify = {};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            // None tells the requestor that it gets no data. It stays so for types other than the
            // URI list, which still need an answer, or the requestor would go on waiting.
            notify.property = XCB_ATOM_NONE;
            if (request->target == uriList) {
                // Old clients may leave the property out; by convention the target's atom then
                // serves as the property's name.
                const xcb_atom_t property =
                    request->property != XCB_ATOM_NONE ? request->property : request->target;
                // The data has to be in the property before the notification goes out, because the
                // requestor reads it on receiving that event.
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                    uriList, 8, static_cast<std::uint32_t>(uri.size()), uri.data());
                notify.property = property;
            }
            xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&notify));
            xcb_flush(connection);
        }
    }
    // Reached when the deadline passes or when the loop stops on a broken connection; both count
    // as a target that did not answer.
    std::fprintf(stderr, "xdnd-drop: the target did not finish the drop in time\n");
    return 2;
}
