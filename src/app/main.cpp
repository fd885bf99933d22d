#include "app/AppTexts.h"
#include "app/Icons.h"
#include "app/MainWindow.h"
#include "app/QtFileDialogs.h"
#include "app/QtMessageBoxes.h"
#include "keys/KeyboardServices.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Not the display name: Qt would append that to the window's caption.
    QApplication::setApplicationName(QStringLiteral("tovek-keys"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tovekkeys.ConfigureKeyboard"));
    QApplication::setWindowIcon(tovek::app::icon(QStringLiteral("tovek-keys")));
    // Keys are named by the player's own layout: on X the server's, which the window
    // reads again when it becomes active.
    tovek::keys::followPlayerKeyboardLayout(QGuiApplication::platformName() ==
                                            QLatin1String("xcb"));

    tovek::app::QtFileDialogs fileDialogs;
    tovek::app::QtMessageBoxes messageBoxes;
    tovek::app::MainWindow window(fileDialogs, messageBoxes);
    window.startKeyFileSearch(tovek::finder::systemKeyFileEnvironment());
    window.show();
    const int result = QApplication::exec();
    return result;
}
