#include "app/AppTexts.h"
#include "app/EditorStartUp.h"
#include "app/StartArguments.h"
#include "document/FileAccess.h"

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
#ifndef Q_OS_WIN
    // --help, --version and a command line that cannot be used end before the window
    // system is asked for anything, so that they work without a display (over ssh, in a
    // script). One with an option not known here is read again below, once the application
    // has taken out Qt's own (-stylesheet, -platform).
    {
        const QCoreApplication reader(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("tovek-keys"));
        QCoreApplication::setApplicationVersion(QStringLiteral(TOVEK_VERSION));
        const tovek::app::StartArguments early =
            tovek::app::parseStartArguments(QCoreApplication::arguments());
        if (early.exitCode && !early.unknownOption) {
            report(early);
            return *early.exitCode;
        }
    }
#endif
    QApplication application(argc, argv);
    tovek::app::describeApplication(QStringLiteral(TOVEK_VERSION));

    const tovek::app::StartArguments start =
        tovek::app::parseStartArguments(QApplication::arguments());
    if (start.exitCode) {
        report(start);
        return *start.exitCode;
    }
    return tovek::app::runEditor(start);
}
