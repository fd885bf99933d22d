// The editor's window under the measurements of BenchHarness.h.

#include "BenchHarness.h"
#include "app/EditorStartUp.h"
#include "app/FileDialogs.h"
#include "app/MainWindow.h"
#include "app/MessageBoxes.h"
#include "app/StartArguments.h"

#include <cstring>

namespace {

class NoDialogs final : public tovek::app::FileDialogs
{
public:
    QString getOpenFileName(QWidget*, const tovek::app::FileDialogRequest&) override { return {}; }
    QString getSaveFileName(QWidget*, const tovek::app::FileDialogRequest&) override { return {}; }
};

class FailOnError final : public tovek::app::MessageBoxes
{
public:
    Answer askSaveChanges(QWidget*) override { return Answer::No; }
    bool askSaveOverChangedFile(QWidget*) override { return false; }
    bool askSaveMisfitFile(QWidget*, const QString&) override { return false; }
    void showError(QWidget*, const QString& message) override
    {
        qFatal("unexpected error: %s", qPrintable(message));
    }
    void showWarning(QWidget*, const QString& message) override
    {
        qFatal("unexpected warning: %s", qPrintable(message));
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // As a player starts it, without a file.
    if (argc == 2 && std::strcmp(argv[1], "--start-up") == 0) {
        tovek::app::describeApplication(QStringLiteral("bench"));
        tovek::bench::exitAfterFirstFrame();
        return tovek::app::runEditor({});
    }
    if (argc < 4)
        return 2;
    NoDialogs dialogs;
    FailOnError boxes;
    tovek::app::MainWindow window(dialogs, boxes);
    auto* list = window.findChild<QTableView*>(QStringLiteral("lstScanCodes"));
    const tovek::bench::Editor editor{[&window](const QString& file) { window.open(file); },
                                      &window, list};
    return tovek::bench::measure(editor, QString::fromLocal8Bit(argv[1]), std::atof(argv[2]),
                                 std::atoi(argv[3]));
}
