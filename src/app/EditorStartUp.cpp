#include "app/EditorStartUp.h"

#include "app/AfterFirstFrame.h"
#include "app/EditorStyle.h"
#include "app/Icons.h"
#include "app/MainWindow.h"
#include "app/QtFileDialogs.h"
#include "app/QtMessageBoxes.h"
#include "app/StartArguments.h"
#include "app/WaylandKeyboardLayout.h"
#include "keys/KeyboardServices.h"

#include <QApplication>

namespace tovek::app {
namespace {

// Keys are named by the player's own layout: on X the server's, which the window reads
// again when it becomes active; under Wayland the compositor's keymap once it comes
// (WaylandKeyboardLayout), until then the system's settings. True when the names changed.
bool followPlayersLayout()
{
    return keys::followPlayerKeyboardLayout(QGuiApplication::platformName() ==
                                            QLatin1String("xcb"));
}

} // namespace

void describeApplication(const QString& version)
{
    // Not the display name: Qt would append that to the window's caption.
    QApplication::setApplicationName(QStringLiteral("tovek-keys"));
    QApplication::setApplicationVersion(version);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tovekkeys.ConfigureKeyboard"));
    QApplication::setWindowIcon(icon(QStringLiteral("tovek-keys")));
}

int runEditor(const StartArguments& start)
{
    // A file named on the command line shows its keys by name in the first frame, and the
    // list's columns are made wide enough for the names of the player's layout.
    const bool named = !start.fileName.isEmpty();
    if (named)
        followPlayersLayout();
    // A style sheet (-stylesheet) has wrapped Qt's style already, and keeps it as it is.
    if (qApp->styleSheet().isEmpty())
        QApplication::setStyle(new EditorStyle(QApplication::style()));
    QtFileDialogs fileDialogs;
    QtMessageBoxes messageBoxes;
    MainWindow window(fileDialogs, messageBoxes);
    // Under Wayland the compositor's keymap, once it comes, takes over from the settings.
    if (named)
        WaylandKeyboardLayout::follow(&window);
    window.show();
    // As File > Open of that name: a file that cannot be read is told in the error box.
    if (named)
        window.open(start.fileName);
    // What the first frame does not show waits until it has been shown: the empty list
    // names no key, and the key files found go to the start page and the dialogs.
    new AfterFirstFrame(window, [&window, named] {
        if (!named) {
            if (followPlayersLayout())
                window.keyboardLayoutChanged();
            WaylandKeyboardLayout::follow(&window);
        }
        window.startKeyFileSearch(finder::systemKeyFileEnvironment());
    });
    return QApplication::exec();
}

} // namespace tovek::app
