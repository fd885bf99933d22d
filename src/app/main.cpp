#include "app/AppTexts.h"
#include "app/Icons.h"
#include "app/MainWindow.h"
#include "app/QtFileDialogs.h"
#include "app/QtMessageBoxes.h"
#include "app/StartArguments.h"
#include "app/WaylandKeyboardLayout.h"
#include "document/FileAccess.h"
#include "keys/KeyboardServices.h"

#include <QApplication>
#include <cstdio>

#ifdef Q_OS_WIN
#include <QMessageBox>
#endif

namespace {

// A windowed program on Windows has no console to print to: there the text shows in a box.
void report(const tovek::app::StartArguments& start)
{
#ifdef Q_OS_WIN
    if (!start.output.isEmpty())
        QMessageBox::information(nullptr, tovek::app::AppTexts::applicationTitle(), start.output);
    if (!start.error.isEmpty())
        QMessageBox::warning(nullptr, tovek::app::AppTexts::applicationTitle(), start.error);
#else
    std::fputs(start.output.toLocal8Bit().constData(), stdout);
    std::fputs(start.error.toLocal8Bit().constData(), stderr);
#endif
}

} // namespace

int main(int argc, char** argv)
{
    // A file size limit (ulimit -f) makes Save fail with a message; it never ends the
    // editor, and with it the player's unsaved changes.
    tovek::document::platform::keepFileSizeLimitFromKilling();
    QApplication application(argc, argv);
    // Not the display name: Qt would append that to the window's caption.
    QApplication::setApplicationName(QStringLiteral("tovek-keys"));
    QApplication::setApplicationVersion(QStringLiteral(TOVEK_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tovekkeys.ConfigureKeyboard"));
    QApplication::setWindowIcon(tovek::app::icon(QStringLiteral("tovek-keys")));

    const tovek::app::StartArguments start =
        tovek::app::parseStartArguments(QApplication::arguments());
    if (start.exitCode) {
        report(start);
        return *start.exitCode;
    }

    // Keys are named by the player's own layout: on X the server's, which the window
    // reads again when it becomes active; under Wayland the compositor's keymap, which
    // the window hears of whenever it changes.
    tovek::keys::followPlayerKeyboardLayout(QGuiApplication::platformName() ==
                                            QLatin1String("xcb"));

    tovek::app::QtFileDialogs fileDialogs;
    tovek::app::QtMessageBoxes messageBoxes;
    tovek::app::MainWindow window(fileDialogs, messageBoxes);
    tovek::app::WaylandKeyboardLayout::follow(&window);
    window.startKeyFileSearch(tovek::finder::systemKeyFileEnvironment());
    window.show();
    // As File > Open of that name: a file that cannot be read is told in the error box.
    if (!start.fileName.isEmpty())
        window.open(start.fileName);
    const int result = QApplication::exec();
    return result;
}
