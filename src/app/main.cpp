#include "AppTexts.h"
#include "QtFileDialogs.h"
#include "QtMessageBoxes.h"
#include "TfrmConfigControl.h"
#include "TovekApplication.h"

int main(int argc, char** argv)
{
    TovekApplication application(argc, argv);
    // Not the display name: Qt would append that to the window's caption.
    QApplication::setApplicationName(QStringLiteral("tovek-keys"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tovekkeys.ConfigureKeyboard"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tovek-keys.svg")));

    QtFileDialogs fileDialogs;
    QtMessageBoxes messageBoxes;
    TfrmConfigControl frmConfigControl(fileDialogs, messageBoxes);
    frmConfigControl.show();
    const int result = QApplication::exec();
    return result;
}
