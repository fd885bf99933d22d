// The editor's window under the measurements of BenchHarness.h; with --first-window HOME,
// how soon its first window lists a key file the search finds in HOME.

#include "BenchHarness.h"
#include "app/EditorStartUp.h"
#include "app/FileDialogs.h"
#include "app/KeyFileSearch.h"
#include "app/MainWindow.h"
#include "app/MessageBoxes.h"
#include "app/StartArguments.h"

#include <QListWidget>
#include <cstring>

namespace {

// The bench hands window.open() a path itself, so no dialog needs a real answer; an empty name is
// what Qt's own file dialogs give on cancel.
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
    int chooseBackup(QWidget*, const QString&, const QList<tovek::app::BackupChoice>&) override
    {
        return -1;
    }
    void showInformation(QWidget*, const QString&) override {}
    void showError(QWidget*, const QString& message) override
    {
        qFatal("unexpected error: %s", qPrintable(message));
    }
    void showWarning(QWidget*, const QString& message) override
    {
        qFatal("unexpected warning: %s", qPrintable(message));
    }
};

// Started as the editor starts: the window, and once its first frame is drawn the search.
// From the end of the first frame until the start page lists the first file found, and
// until the search has ended (when the first window listed every file before files were
// handed over as found); milliseconds.
int measureFirstWindow(tovek::app::MainWindow& window, const QString& home)
{
    if (!tovek::bench::OptimisedBuild) {
        std::fprintf(stderr, "refusing to time a build without optimisation (NDEBUG unset)\n");
        return 2;
    }
    tovek::finder::KeyFileEnvironment environment;
    environment.home = home.toStdU16String();
    window.resize(800, 600);
    window.show();
    QApplication::processEvents();
    window.repaint();
    QElapsedTimer clock;
    clock.start();
    window.startKeyFileSearch(environment);
    const auto* files = window.findChild<QListWidget*>(QStringLiteral("lstFoundKeyFiles"));
    const auto* search = window.findChild<tovek::app::KeyFileSearch*>();
    if (files == nullptr || search == nullptr)
        qFatal("no start page or search");
    double firstFile = files->count() > 0 ? 0 : -1;
    while (firstFile < 0 || !search->isFinished()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (firstFile < 0 && files->count() > 0) {
            window.repaint();
            firstFile = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        }
    }
    tovek::bench::print("first_file_after_first_frame_ms", firstFile);
    tovek::bench::print("search_end_after_first_frame_ms",
                        static_cast<double>(clock.nsecsElapsed()) / 1e6);
    return 0;
}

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
    const bool firstWindow = argc == 3 && std::strcmp(argv[1], "--first-window") == 0;
    if (argc < 4 && !firstWindow)
        return 2;
    NoDialogs dialogs;
    FailOnError boxes;
    tovek::app::MainWindow window(dialogs, boxes);
    if (firstWindow)
        return measureFirstWindow(window, QString::fromLocal8Bit(argv[2]));
    auto* list = window.findChild<QTableView*>(QStringLiteral("lstScanCodes"));
    const tovek::bench::Editor editor{[&window](const QString& file) { window.open(file); },
                                      &window, list};
    return tovek::bench::measure(editor, QString::fromLocal8Bit(argv[1]), std::atof(argv[2]),
                                 std::atoi(argv[3]));
}
