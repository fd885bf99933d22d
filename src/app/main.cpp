#include "app/AppTexts.h"
#include "app/QtFileDialogs.h"
#include "app/QtMessageBoxes.h"
#include "app/TfrmConfigControl.h"
#include "app/TovekApplication.h"

int main(int argc, char** argv)
{
    TovekApplication application(argc, argv);
    // Not the display name: Qt would append that to the window's caption.
    QApplication::setApplicationName(QStringLiteral("tovek-keys"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tovek-keys.svg")));

    QtFileDialogs fileDialogs;
    QtMessageBoxes messageBoxes;
    TfrmConfigControl frmConfigControl(fileDialogs, messageBoxes);
    frmConfigControl.show();
    const int result = QApplication::exec();
    return result;
}
