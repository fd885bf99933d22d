/*
 * Drives a WaylandKeyboard by hand against a FakeCompositor and checks the characters it takes
 * from the keymaps and modifier events it is sent. keymapText has xkb write the keymaps, and
 * Client holds the program's end of the connection and binds the keyboard to the seat announced
 * there. Nothing moves by itself: a test changes the compositor's state, calls exchange to carry
 * requests and events across, and only then looks at characters, counters or the connection's
 * error. The last test goes one level higher, to the key names of the program-wide layout.
 */
#include "keys/WaylandKeyboard.h"

#include "FakeCompositor.h"
#include "keys/KeyNames.h"
#include "keys/KeyboardServices.h"
#include "support/ScopedVariable.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <poll.h>
#include <string>
#include <string_view>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace tovek::keys {
namespace {

using test::FakeCompositor;
using tovek::test::ScopedVariable;

// A keymap as a compositor sends it: xkb's text of the layouts `layouts` ("us,de").
std::string keymapText(const char* layouts)
{
    // The null variant and options below could otherwise be filled from XKB_DEFAULT_ variables;
    // with this flag the text does not depend on the environment.
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    const xkb_rule_names names{"evdev", "pc105", layouts, nullptr, nullptr};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    std::string text;
    if (keymap != nullptr) {
        // xkb hands over a malloc'ed string, so it is copied and then released with free.
        char* written = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        text = written;
        std::free(written);
        xkb_keymap_unref(keymap);
    }
    xkb_context_unref(context);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // after a failure the caller goes on with an empty text.
    EXPECT_FALSE(text.empty()) << "xkb does not know " << layouts;
    return text;
}

// The program's side: a connection to the compositor and its registry, where the seat
// is announced.
class Client
{
public:
    explicit Client(FakeCompositor& compositor)
        : m_compositor(compositor),
          m_display(wl_display_connect_to_fd(compositor.clientConnection()))
    {
        m_registry = wl_display_get_registry(m_display);
        wl_registry_add_listener(m_registry, &registryListener, this);
        // Brings the registry's globals in, so that the seat's name and version are known before
        // bindSeat uses them.
        exchange();
    }
    // Proxies go before their connection. The same holds for a keyboard from bindSeat: the tests
    // declare it after the Client, so it is destroyed first.
    ~Client()
    {
        wl_registry_destroy(m_registry);
        wl_display_disconnect(m_display);
    }
    // The registry's listener holds `this`, so a copy would not receive the events.
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // The exchange after binding lets the seat's capabilities and, if it has a keyboard, its
    // keymap arrive, so a keymap set earlier on the compositor is already in use on return.
    std::unique_ptr<WaylandKeyboard> bindSeat()
    {
        auto keyboard = std::make_unique<WaylandKeyboard>(m_registry, m_seatName, m_seatVersion);
        exchange();
        return keyboard;
    }

    // Until the requests made and the events they bring are all handled: each round
    // takes them one step, from one side to the other.
    void exchange()
    {
        // A request made by an event handler leaves only with the next round's flush: bind brings
        // the capabilities, their handler asks for the keyboard, and the keymap comes a round
        // later. Spare rounds cost little, as nothing here waits.
        for (int round = 0; round < 8; ++round) {
            wl_display_flush(m_display);
            m_compositor.dispatch();
            // prepare_read refuses while events are still queued, so these are handled first. Once
            // it succeeds, it must be ended by either a read or a cancel, which is what the two
            // branches below do.
            while (wl_display_prepare_read(m_display) != 0)
                wl_display_dispatch_pending(m_display);
            // With a timeout of 0, poll only asks whether data is there; an idle connection is
            // cancelled instead of read.
            pollfd ready{wl_display_get_fd(m_display), POLLIN, 0};
            if (::poll(&ready, 1, 0) > 0)
                wl_display_read_events(m_display);
            else
                wl_display_cancel_read(m_display);
            // Reading only queues the events; their handlers run here.
            wl_display_dispatch_pending(m_display);
        }
    }

    // Non-zero once the compositor found a fault in what the client sent.
    int error() const { return wl_display_get_error(m_display); }

private:
    static void onGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface,
                         std::uint32_t version)
    {
        auto& self = *static_cast<Client*>(data);
        if (std::string_view(interface) == WaylandKeyboard::seatInterface().name) {
            self.m_seatName = name;
            self.m_seatVersion = version;
        }
    }
    // libwayland aborts on an event whose handler is null, so even an ignored event needs a
    // function.
    static void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}
    // libwayland keeps the pointer to this table rather than a copy, so it must outlive the
    // registry; static storage sees to that.
    static constexpr wl_registry_listener registryListener = {&onGlobal, &onGlobalRemove};

    FakeCompositor& m_compositor;
    wl_display* m_display;
    wl_registry* m_registry = nullptr;
    std::uint32_t m_seatName = 0;
    std::uint32_t m_seatVersion = 0;
};

// Without a keymap this gives U'\0', so a missing one shows up as a failed comparison.
char32_t characterOf(const WaylandKeyboard& keyboard, unsigned scan)
{
    return keyboard.characters() ? (*keyboard.characters())[scan] : U'\0';
}

TEST(WaylandKeyboard, TakesTheCharactersOfTheKeymapsActiveLayout)
{
    struct Case
    {
        const char* layouts;
        std::uint32_t layout;
        unsigned scan;
        char32_t character;
    };
    // Layouts count from 0. In "us,de", 3 wraps to 3 mod 2 = 1, the German one, so scan 21 types
    // Z; 2 wraps to 0, the US one, and gives Y.
    const Case cases[] = {
        {"de", 0, 21, U'Z'},
        {"de", 0, 44, U'Y'},
        {"us,de", 0, 21, U'Y'},
        {"us,de", 1, 21, U'Z'},
        {"us,de", 1, 39, U'Ö'},
        // A layout beyond the keymap's counts round from the first, as xkb has it.
        {"us,de", 2, 21, U'Y'},
        {"us,de", 3, 21, U'Z'},
        {"fr,ru", 1, 16, U'Й'},
        {"fr,ru", 0, 16, U'A'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.layouts << " layout " << c.layout << " scan " << c.scan);
        FakeCompositor compositor(7);
        compositor.setKeymap(keymapText(c.layouts));
        Client client(compositor);
        const auto keyboard = client.bindSeat();
        // Shift held as well: only the layout counts.
        compositor.sendModifiers(1, c.layout);
        client.exchange();
        EXPECT_EQ(characterOf(*keyboard, c.scan), c.character);
    }
}

TEST(WaylandKeyboard, TellsEachChangeOfTheCharactersOnce)
{
    FakeCompositor compositor(7);
    Client client(compositor);
    const auto keyboard = client.bindSeat();
    int changes = 0;
    // No keymap has been set yet, so the count starts before the first one.
    keyboard->setChangeHandler([&changes] { ++changes; });
    struct Step
    {
        const char* what;
        const char* keymap; // nullptr: modifiers only
        std::uint32_t depressed;
        std::uint32_t layout;
        // The running total after the step, not the step's own changes.
        int changes;
        char32_t scan21;
    };
    // A change counts only if the characters differ. "fr,de" arrives while the second layout is
    // active, and that is German as before, so the total stays 2; moving to its first layout makes
    // it 3.
    const Step steps[] = {
        {"the first keymap", "us,de", 0, 0, 1, U'Y'},
        {"Shift pressed", nullptr, 1, 0, 1, U'Y'},
        {"the second layout", nullptr, 0, 1, 2, U'Z'},
        {"the second layout again, Shift released", nullptr, 0, 1, 2, U'Z'},
        {"the same keymap sent again", "us,de", 0, 1, 2, U'Z'},
        {"another keymap", "fr,de", 0, 1, 2, U'Z'},
        {"its first layout", nullptr, 0, 0, 3, U'Y'},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A keymap step sends no modifiers: its layout is the one still in force from the steps
        // before.
        if (step.keymap != nullptr)
            compositor.setKeymap(keymapText(step.keymap));
        else
            compositor.sendModifiers(step.depressed, step.layout);
        client.exchange();
        EXPECT_EQ(changes, step.changes);
        EXPECT_EQ(characterOf(*keyboard, 21), step.scan21);
    }
}

TEST(WaylandKeyboard, HasNoCharactersFromAKeymapThatXkbDoesNotRead)
{
    const std::string german = keymapText("de");
    struct Case
    {
        const char* what;
        std::string text;
        std::uint32_t format;
        std::optional<std::uint32_t> size;
    };
    // The last three rows use the good German text, so only the format or the size can be the
    // reason for refusal.
    const Case cases[] = {
        {"not a keymap", "xkb_keymap { nothing here };", FakeCompositor::XkbKeymap, {}},
        {"no keymap at all", german, FakeCompositor::NoKeymap, {}},
        {"an empty file", german, FakeCompositor::XkbKeymap, 0},
        {"cut short", german, FakeCompositor::XkbKeymap, german.size() / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCompositor compositor(7);
        compositor.setKeymap(german);
        Client client(compositor);
        const auto keyboard = client.bindSeat();
        // A readable keymap must be in place first, or the missing characters below would prove
        // nothing.
        ASSERT_EQ(characterOf(*keyboard, 21), U'Z');
        int changes = 0;
        keyboard->setChangeHandler([&changes] { ++changes; });
        // Set before setKeymap, so that the keymap goes out with this size.
        if (c.size)
            compositor.setKeymapSize(*c.size);
        compositor.setKeymap(c.text, c.format);
        client.exchange();
        EXPECT_FALSE(keyboard->characters()) << "the keymap before stayed";
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(client.error(), 0);
    }
}

TEST(WaylandKeyboard, FollowsTheSeatGainingAndLosingItsKeyboard)
{
    FakeCompositor compositor(7);
    compositor.setKeyboard(false);
    compositor.setKeymap(keymapText("de"));
    Client client(compositor);
    const auto keyboard = client.bindSeat();
    EXPECT_FALSE(keyboard->characters());
    EXPECT_EQ(compositor.keyboardsMade(), 0);

    compositor.setKeyboard(true);
    client.exchange();
    EXPECT_EQ(compositor.keyboardsMade(), 1);
    EXPECT_EQ(characterOf(*keyboard, 21), U'Z');

    compositor.setKeyboard(false);
    client.exchange();
    EXPECT_EQ(compositor.keyboardsReleased(), 1);
    EXPECT_FALSE(keyboard->characters());

    // A keyboard plugged in again has its own layout: the first.
    compositor.setKeymap(keymapText("us,de"));
    compositor.setKeyboard(true);
    client.exchange();
    EXPECT_EQ(compositor.keyboardsMade(), 2);
    // Y is the US layout's; Z would mean that the German characters from before the unplugging
    // were still in use.
    EXPECT_EQ(characterOf(*keyboard, 21), U'Y');
    EXPECT_EQ(client.error(), 0);
}

// Listing the folder takes a descriptor of its own, but both counts include it alike, so it does
// not affect the comparison.
std::size_t openDescriptors()
{
    const std::filesystem::directory_iterator fds("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(fds), end(fds)));
}

TEST(WaylandKeyboard, ClosesEveryKeymapItIsSent)
{
    FakeCompositor compositor(7);
    Client client(compositor);
    const auto keyboard = client.bindSeat();
    const std::string texts[] = {keymapText("de"), "not a keymap"};
    // Counted once the connection and the keyboard exist, so only the deliveries below can raise
    // it: ten keymaps that xkb reads and ten that it refuses.
    const std::size_t before = openDescriptors();
    for (int i = 0; i < 20; ++i) {
        compositor.setKeymap(texts[i % 2]);
        client.exchange();
    }
    EXPECT_EQ(openDescriptors(), before);
}

TEST(WaylandKeyboard, BindsAVersionItKnowsAndReleasesWhatItMade)
{
    struct Case
    {
        std::uint32_t offered;
        std::uint32_t bound;
        // Versions 5 and 3 brought the release requests of the seat and the keyboard.
        int seatsReleased;
        int keyboardsReleased;
    };
    // The bound version is the lower of the offered one and 5. Offered 4, the keyboard has a
    // release request but the seat does not, hence 0 and 1; at version 1 neither has.
    const Case cases[] = {{8, 5, 1, 1}, {5, 5, 1, 1}, {4, 4, 0, 1}, {3, 3, 0, 1}, {1, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.offered);
        FakeCompositor compositor(c.offered);
        compositor.setKeymap(keymapText("de"));
        Client client(compositor);
        auto keyboard = client.bindSeat();
        EXPECT_EQ(compositor.boundVersion(), c.bound);
        EXPECT_EQ(characterOf(*keyboard, 21), U'Z');
        // Destroyed while the client is still connected, so that the exchange can carry the
        // release requests to the compositor's counters.
        keyboard.reset();
        client.exchange();
        EXPECT_EQ(compositor.seatsReleased(), c.seatsReleased);
        EXPECT_EQ(compositor.keyboardsReleased(), c.keyboardsReleased);
        EXPECT_EQ(client.error(), 0);
    }
}

// The program's own keyboard: US names until a layout is chosen.
class FollowedWaylandKeyboard : public testing::Test
{
protected:
    // The layout is shared by the whole process, so a test that left it changed would alter the
    // names other tests see.
    void TearDown() override { useUsKeyboardLayout(); }
};

TEST_F(FollowedWaylandKeyboard, NamesKeysByTheKeymapWhileThereIsOneElseByTheSettings)
{
    // Declared before the keyboard, so the settings stay in force until it is gone and the names
    // fall back to them.
    const ScopedVariable variant("XKB_DEFAULT_VARIANT", nullptr);
    const ScopedVariable layout("XKB_DEFAULT_LAYOUT", "fr");
    FakeCompositor compositor(7);
    compositor.setKeyboard(false);
    Client client(compositor);
    auto keyboard = client.bindSeat();

    EXPECT_TRUE(keyboard->follow());
    EXPECT_EQ(keyName(16), u"A") << "no keyboard yet: the system's settings";

    compositor.setKeymap(keymapText("de"));
    compositor.setKeyboard(true);
    client.exchange();
    EXPECT_TRUE(refreshPlayerKeyboardLayout());
    EXPECT_EQ(keyName(16), u"Q");
    EXPECT_EQ(keyName(21), u"Z");
    EXPECT_FALSE(refreshPlayerKeyboardLayout()) << "nothing changed";

    // Layout 1 of "de,us" is the US one, so scan 21 goes from Z back to Y.
    compositor.setKeymap(keymapText("de,us"));
    compositor.sendModifiers(0, 1);
    client.exchange();
    EXPECT_TRUE(refreshPlayerKeyboardLayout());
    EXPECT_EQ(keyName(21), u"Y");

    keyboard.reset();
    EXPECT_TRUE(refreshPlayerKeyboardLayout());
    EXPECT_EQ(keyName(16), u"A") << "the keyboard gone: the system's settings again";
}

} // namespace
} // namespace tovek::keys
