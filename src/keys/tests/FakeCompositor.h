#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tovek::keys::test {

// A Wayland compositor in the test's own process with one seat and nothing else: it
// answers what a client asks of the seat, sends a keyboard the keymap and layout the
// test sets, and counts what the client released. Its client connects through
// clientConnection(); nothing happens but in dispatch().
class FakeCompositor
{
public:
    // The keymap formats of wl_keyboard.
    static constexpr std::uint32_t NoKeymap = 0;
    static constexpr std::uint32_t XkbKeymap = 1;

    // Announces a seat of `seatVersion` with a keyboard.
    explicit FakeCompositor(std::uint32_t seatVersion);
    ~FakeCompositor();
    FakeCompositor(const FakeCompositor&) = delete;
    FakeCompositor& operator=(const FakeCompositor&) = delete;

    // The client's end of the connection, once; the client owns it from then on.
    int clientConnection();

    // Handles every request that has come, and sends what is due.
    void dispatch();

    // Whether the seat has a keyboard; told to the client at once.
    void setKeyboard(bool present);
    // The keymap every keyboard gets, at once and when it is made: `text`, with a NUL
    // after it as compositors send it, in `size` bytes (by default all of it).
    void setKeymap(std::string text, std::uint32_t format = XkbKeymap);
    void setKeymapSize(std::uint32_t size);
    // The state of the modifiers and the active layout, sent to every keyboard.
    void sendModifiers(std::uint32_t depressed, std::uint32_t layout);

    // The version the client bound the seat at; 0 before.
    std::uint32_t boundVersion() const;
    // Keyboards the client has asked for, and those it released again.
    int keyboardsMade() const;
    int keyboardsReleased() const;
    int seatsReleased() const;

    struct Server;

private:
    std::unique_ptr<Server> m_server;
};

} // namespace tovek::keys::test
