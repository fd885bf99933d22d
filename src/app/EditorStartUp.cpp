#include "app/EditorStartUp.h"

#include "app/Icons.h"
#include "app/MainWindow.h"
#include "app/QtFileDialogs.h"
#include "app/QtMessageBoxes.h"
#include "app/StartArguments.h"
#include "keys/KeyboardServices.h"

#include <QApplication>

namespace tovek::app {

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
    // Keys are named by the player's own layout: on X the server's, which the window
    // reads again when it becomes active.
    keys::followPlayerKeyboardLayout(QGuiApplication::platformName() == QLatin1String("xcb"));

    QtFileDialogs fileDialogs;
    QtMessageBoxes messageBoxes;
    MainWindow window(fileDialogs, messageBoxes);
    window.startKeyFileSearch(finder::systemKeyFileEnvironment());
    window.show();
    // As File > Open of that name: a file that cannot be read is told in the error box.
    if (!start.fileName.isEmpty())
        window.open(start.fileName);
    return QApplication::exec();
}

} // namespace tovek::app
