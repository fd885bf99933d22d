#include "app/X11IconName.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#ifdef TOVEK_HAVE_XCB
#include <QByteArray>
#include <xcb/xcb.h>
#endif

namespace tovek::app {

void X11IconName::follow(QWidget* window)
{
    window->installEventFilter(new X11IconName(window));
    write(window);
}

bool X11IconName::eventFilter(QObject* watched, QEvent* event)
{
    // The native window may be made, or made afresh, after the text was set.
    if (event->type() == QEvent::WinIdChange || event->type() == QEvent::IconTextChange)
        write(static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
}

void X11IconName::write(QWidget* window)
{
#ifdef TOVEK_HAVE_XCB
    // Other platforms, the offscreen one among them, may answer for X11 too.
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        !window->testAttribute(Qt::WA_WState_Created))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return;
    // A STRING property: Latin-1, as the X11 convention for these names has it.
    const QByteArray text = window->windowIconText().toLatin1();
    xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), XCB_ATOM_WM_ICON_NAME,
                        XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(text.size()),
                        text.constData());
    xcb_flush(x11->connection());
#else
    Q_UNUSED(window);
#endif
}

} // namespace tovek::app
