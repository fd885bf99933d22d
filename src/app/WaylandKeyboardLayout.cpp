#include "app/WaylandKeyboardLayout.h"

#include <QGuiApplication>
#include <QObject>

#ifdef TOVEK_HAVE_WAYLAND_KEYBOARD
#include "keys/WaylandKeyboard.h"

#include <QApplication>
#include <QEvent>
#include <QWaylandClientExtension>
#include <QWidget>
#include <memory>
#endif

namespace tovek::app {

#ifdef TOVEK_HAVE_WAYLAND_KEYBOARD
namespace {

void tellWindows()
{
    // Posted: the keymap arrives while Qt dispatches the compositor's events.
    for (QWidget* window : QApplication::topLevelWidgets())
        QCoreApplication::postEvent(window, new QEvent(QEvent::KeyboardLayoutChange));
}

// Binds a seat of its own on the connection Qt's windows are on: a compositor tells the
// active layout only to the client whose window has the keyboard focus. Qt keeps its own
// keymap to itself.
class SeatKeyboard final : public QWaylandClientExtension
{
public:
    explicit SeatKeyboard(QObject* owner) : QWaylandClientExtension(seatVersion)
    {
        setParent(owner);
        // The compositor may take the seat away; the names then fall back to the
        // system's settings.
        connect(this, &QWaylandClientExtension::activeChanged, this, [this] {
            if (!isActive() && m_keyboard) {
                m_keyboard.reset();
                tellWindows();
            }
        });
    }

    const wl_interface* extensionInterface() const override
    {
        return &keys::WaylandKeyboard::seatInterface();
    }

    void bind(wl_registry* registry, int id, int version) override
    {
        m_keyboard = std::make_unique<keys::WaylandKeyboard>(
            registry, static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(version));
        m_keyboard->setChangeHandler(&tellWindows);
        m_keyboard->follow();
        tellWindows();
    }

private:
    // WaylandKeyboard binds at most the version it knows.
    static constexpr int seatVersion = 5;
    std::unique_ptr<keys::WaylandKeyboard> m_keyboard;
};

} // namespace
#endif

void WaylandKeyboardLayout::follow(QObject* owner)
{
#ifdef TOVEK_HAVE_WAYLAND_KEYBOARD
    // Every Wayland platform of Qt ("wayland", "wayland-egl", ...) is one integration.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        new SeatKeyboard(owner);
#else
    Q_UNUSED(owner);
#endif
}

} // namespace tovek::app
