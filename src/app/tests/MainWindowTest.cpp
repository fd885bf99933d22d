#include "app/MainWindow.h"

#include "WindowFixture.h"
#include "app/KeyCaptureEdit.h"
#include "app/QtMessageBoxes.h"
#include "finder/BackupFolder.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using namespace tovek::app;

using Answer = MessageBoxes::Answer;

class MainWindowTest : public QObject, private WindowFixture
{
    Q_OBJECT

private:
    // A player's environment in the scratch folder: its home and its data folder.
    tovek::finder::KeyFileEnvironment backupEnvironment()
    {
        // Going through UTF-16 keeps a folder name with letters outside the system's narrow code
        // page intact on Windows.
        const std::filesystem::path root(dir().path().toStdU16String());
        tovek::finder::KeyFileEnvironment environment;
        environment.home = root / "home";
        // Both data folders name the same place, so the backups land in the scratch folder
        // whichever of the two the platform's rule reads.
        environment.dataHome = root / "data";
        environment.localAppData = root / "data";
        return environment;
    }

    static std::vector<tovek::document::Backup>
    backupsOf(const tovek::finder::KeyFileEnvironment& environment)
    {
        return tovek::document::BackupStore(tovek::finder::backupLocation(environment)).list();
    }

    // Asks the window to close, as its close button does; true when it closed.
    bool requestClose()
    {
        window().show();
        // close() sends a close event and returns false when the window refuses it. A refused
        // request leaves the window up, so a test may change the answer and ask again.
        return window().close();
    }

private Q_SLOTS:
    // Qt Test calls init before and cleanup after each test function and each data row, also when
    // a check failed midway. No row therefore sees the window of the row before.
    void init() { createWindow(); }
    void cleanup() { destroyWindow(); }

    void startsEmptyWithNothingSelected()
    {
        // The first frame comes before the first idle moment and shows its state.
        QVERIFY(control<QWidget>("Panel")->isHidden());
        QVERIFY(!saveAction()->isEnabled());
        QVERIFY(!saveAsAction()->isEnabled());
        window().updateIdleState();
        QCOMPARE(window().windowTitle(), QStringLiteral("Tovek 2005-09 Configure Keyboard"));
        // What task bars show where the system keeps it apart from the caption.
        QCOMPARE(window().windowIconText(), QStringLiteral("Tovek 2005-08 Configure Keyboard"));
        QCOMPARE(editionList()->currentIndex(), -1);
        QCOMPARE(editionList()->count(), 5);
        QCOMPARE(editionList()->itemText(0), QStringLiteral("Tovek 2005"));
        QCOMPARE(editionList()->itemText(4), QStringLiteral("Tovek 09"));
        QVERIFY(!rookieMode()->isChecked());
        QCOMPARE(rookieMode()->text(), QStringLiteral("Rookie Mode"));
        QCOMPARE(rookieMode()->toolTip(),
                 QStringLiteral("This option only has effect for Tovek 09"));
        QCOMPARE(bindingList()->model()->rowCount(), 0);
        QVERIFY(!saveAction()->isEnabled());
        QVERIFY(!saveAsAction()->isEnabled());
        QVERIFY(openAction()->isEnabled());
        QVERIFY(exitAction()->isEnabled());
        QVERIFY(control<QWidget>("Panel")->isHidden());
        QCOMPARE(actionLabel()->text(), QStringLiteral("Action"));
        QCOMPARE(keyEdit()->text(), QString());
        QCOMPARE(keyEdit()->keyCode(), 0);
        // Five lines, broken by the label at line feeds.
        QCOMPARE(extendedLabel()->text(),
                 QStringLiteral("The following buttons are considered Extended:\n"
                                "Right Alt, Right Ctrl\n"
                                "Insert, Home, Page Up, Delete, End, Page Down beside Backspace\n"
                                "Arrow Keys beside Right Ctrl\n"
                                "Divide (/) and Enter on numeric keypad"));
        QCOMPARE(window().document().header(), 0x45415202u);
        QVERIFY(!window().document().isModified());
        QVERIFY(window().document().fileName().empty());

        QVERIFY(requestClose());
        QCOMPARE(m_boxes.questions, 0);
    }

    void commandsHaveTheirCaptionsShortcutsAndPlaces()
    {
        QCOMPARE(openAction()->text(), QStringLiteral("&Open..."));
        QCOMPARE(openAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(saveAction()->text(), QStringLiteral("&Save"));
        QCOMPARE(saveAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(saveAsAction()->text(), QStringLiteral("Save &As..."));
        QVERIFY(saveAsAction()->shortcut().isEmpty());
        QCOMPARE(exitAction()->text(), QStringLiteral("E&xit"));
        QVERIFY(exitAction()->shortcut().isEmpty());
        for (QAction* action : {openAction(), saveAction(), saveAsAction(), exitAction()})
            QVERIFY2(!action->icon().pixmap(16).isNull(), qPrintable(action->text()));

        // Undo and Redo say what they take back once there is something to; the key field
        // takes their shortcuts as keys while it has the focus.
        QCOMPARE(undoAction()->text(), QStringLiteral("&Undo"));
        QCOMPARE(undoAction()->shortcuts(),
                 QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z"))});
        QCOMPARE(redoAction()->text(), QStringLiteral("&Redo"));
        QCOMPARE(redoAction()->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                                      QKeySequence(QStringLiteral("Ctrl+Y"))}));
        QVERIFY(!undoAction()->isEnabled());
        QVERIFY(!redoAction()->isEnabled());
        for (QAction* action : {undoAction(), redoAction()})
            QVERIFY2(!action->icon().pixmap(16).isNull(), qPrintable(action->text()));

        const QList<QAction*> menus = mainMenu()->actions();
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus[0]->text(), QStringLiteral("&File"));
        QCOMPARE(menus[1]->text(), QStringLiteral("E&dit"));
        QCOMPARE(menus[1]->menu()->actions(), (QList<QAction*>{undoAction(), redoAction()}));
        const QList<QAction*> entries = menus[0]->menu()->actions();
        QCOMPARE(entries.size(), 9);
        QCOMPARE(entries[0], openAction());
        QCOMPARE(entries[1], saveAction());
        QCOMPARE(entries[2], saveAsAction());
        QVERIFY(entries[3]->isSeparator());
        QCOMPARE(entries[4], control<QAction>("actFileImport"));
        QCOMPARE(entries[4]->text(), QStringLiteral("&Import Setup..."));
        QCOMPARE(entries[5], control<QAction>("actFileExport"));
        QCOMPARE(entries[5]->text(), QStringLiteral("&Export Setup..."));
        QCOMPARE(entries[6], control<QAction>("actFileRestore"));
        QCOMPARE(entries[6]->text(), QStringLiteral("Restore &Backup..."));
        QVERIFY(entries[7]->isSeparator());
        QCOMPARE(entries[8], exitAction());

        const QList<QAction*> tools = standardToolBar()->actions();
        QCOMPARE(tools.size(), 8);
        QCOMPARE(tools[0], openAction());
        QCOMPARE(tools[1], saveAction());
        QCOMPARE(tools[2], saveAsAction());
        QVERIFY(tools[3]->isSeparator());
        QCOMPARE(tools[4], undoAction());
        QCOMPARE(tools[5], redoAction());
        QVERIFY(tools[6]->isSeparator());
        QCOMPARE(tools[7], exitAction());
        QCOMPARE(standardToolBar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QCOMPARE(newKeyLabel()->text(), QStringLiteral("New &Key"));
        QCOMPARE(newKeyLabel()->buddy(), keyEdit());
    }

    void tabOrderRunsThroughTheFourControls()
    {
        // The next control Tab reaches: bars and splitter handles take no part.
        const auto nextTabStop = [](QWidget* from) {
            QWidget* next = from->nextInFocusChain();
            while (next != from && !(next->focusPolicy() & Qt::TabFocus))
                next = next->nextInFocusChain();
            return next;
        };
        // Before a file is open, the key files found on the start page come in between;
        // hidden while there are none, Tab passes them by.
        QCOMPARE(nextTabStop(bindingList()), foundKeyFiles());
        QCOMPARE(nextTabStop(foundKeyFiles()), keyEdit());
        QCOMPARE(nextTabStop(keyEdit()), editionList());
        QCOMPARE(nextTabStop(editionList()), rookieMode());
        // And the notice's buttons while it shows above the list.
        QCOMPARE(nextTabStop(rookieMode()), control<QWidget>("btnNoticeAction"));
        QCOMPARE(nextTabStop(control<QWidget>("btnNoticeAction")),
                 control<QWidget>("btnNoticeClose"));
        QCOMPARE(nextTabStop(control<QWidget>("btnNoticeClose")), bindingList());
    }

    void dialogsAreAskedWithTheirFiltersAndDefaults()
    {
        openAction()->trigger();
        QCOMPARE(m_dialogs.openRequests.size(), std::size_t(1));
        QCOMPARE(m_dialogs.openRequests[0].nameFilters,
                 (QStringList{QStringLiteral("Tovek 2005-09 Key Configuration (user.log)"),
                              QStringLiteral("All Files (*.*)")}));
        QVERIFY(m_dialogs.openRequests[0].initialFileName.isEmpty());

        open(writeKeyFile(dir().path(), QStringLiteral("plain"), keyFile2005(7, {{1, 2, 3}})));
        window().updateIdleState();
        saveAsAction()->trigger();
        QCOMPARE(m_dialogs.saveRequests.size(), std::size_t(1));
        QCOMPARE(m_dialogs.saveRequests[0].nameFilters,
                 (QStringList{QStringLiteral("Tovek Key Configuration (user.log)"),
                              QStringLiteral("All Files (*.*)")}));
        QCOMPARE(m_dialogs.saveRequests[0].initialFileName, QStringLiteral("user.log"));
        QVERIFY(m_dialogs.saveRequests[0].confirmOverwrite);
    }

    void idleRuleFollowsRecordsModifiedAndSelection_data()
    {
        // The rows spell out the rule: Save needs records and a change, Save As needs records, and
        // the pane needs records and a selected row. A change without records, as in the second
        // row, enables nothing.
        QTest::addColumn<bool>("withRecords");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("selectRow");
        QTest::addColumn<bool>("saveEnabled");
        QTest::addColumn<bool>("saveAsEnabled");
        QTest::addColumn<bool>("paneShown");
        QTest::newRow("no records") << false << false << false << false << false << false;
        QTest::newRow("no records, modified") << false << true << false << false << false << false;
        QTest::newRow("records") << true << false << false << false << true << false;
        QTest::newRow("records, selected") << true << false << true << false << true << true;
        QTest::newRow("records, modified") << true << true << false << true << true << false;
        QTest::newRow("records, modified, selected")
            << true << true << true << true << true << true;
    }

    void idleRuleFollowsRecordsModifiedAndSelection()
    {
        QFETCH(bool, withRecords);
        QFETCH(bool, modified);
        QFETCH(bool, selectRow);
        QFETCH(bool, saveEnabled);
        QFETCH(bool, saveAsEnabled);
        QFETCH(bool, paneShown);

        // An idle update on the empty window turns Save As off first. The check after opening can
        // then show that opening alone does not turn it on, and that the next idle update does.
        window().updateIdleState();
        const QByteArray bytes =
            withRecords ? keyFile2005(1, {{30, 0, 0}, {31, 0, 1}}) : keyFile2005(1, {});
        open(writeKeyFile(dir().path(), QStringLiteral("idle"), bytes));
        // Clicking Rookie Mode is the shortest way to a modified document: it works without a
        // selected row and without records.
        if (modified)
            rookieMode()->click();
        if (selectRow)
            bindingList()->selectRow(1);
        // Nothing changes between idle moments.
        QCOMPARE(saveAsAction()->isEnabled(), false);
        window().updateIdleState();
        QCOMPARE(saveAction()->isEnabled(), saveEnabled);
        QCOMPARE(saveAsAction()->isEnabled(), saveAsEnabled);
        QCOMPARE(!control<QWidget>("Panel")->isHidden(), paneShown);
        QCOMPARE(window().document().isModified(), modified);
    }

    void rookieModeBeforeAnyFile_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("yes writes nothing and closes") << Answer::Yes << true;
        QTest::newRow("no closes") << Answer::No << true;
        QTest::newRow("cancel keeps the window") << Answer::Cancel << false;
    }

    void rookieModeBeforeAnyFile()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, closes);
        // The click modifies a document that has no records and no file name. Yes to the close
        // question then has nothing to write, so it must close without an error and leave the
        // folder empty, just as No does.
        rookieMode()->click();
        QVERIFY(window().document().isModified());
        QVERIFY(window().document().rookieMode());
        window().updateIdleState();
        QVERIFY(!saveAction()->isEnabled());

        m_boxes.answer = answer;
        QCOMPARE(requestClose(), closes);
        QCOMPARE(m_boxes.questions, 1);
        QVERIFY(m_boxes.errors.isEmpty());
        QVERIFY(QDir(dir().path()).isEmpty());
    }

    void closeQuestionAnswers_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        QTest::newRow("yes") << Answer::Yes << true << true;
        QTest::newRow("no") << Answer::No << true << false;
        QTest::newRow("cancel") << Answer::Cancel << false << false;
    }

    void closeQuestionAnswers()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        const QByteArray original = keyFile2005(9, {{30, 4, 0}});
        const QString path = writeKeyFile(dir().path(), QStringLiteral("close"), original);
        open(path);
        // The click alone would leave the file's bytes as they were, so the key is changed too:
        // record {30, 4, 0} becomes {44, 4, 0}, with its other two words untouched. That makes a
        // written file differ from an unwritten one.
        rookieMode()->click(); // modified; 2005-08 layout writes no Rookie word
        bindingList()->selectRow(0);
        commitKey(44);
        window().updateIdleState();

        m_boxes.answer = answer;
        QCOMPARE(requestClose(), closes);
        QCOMPARE(readAll(path), written ? keyFile2005(9, {{44, 4, 0}}) : original);
        // Answering No closes the window but does not clear the mark: the document counts as
        // unmodified just after a save that went through.
        QCOMPARE(window().document().isModified(), !written);
    }

    void openAsksAboutUnsavedChangesFirst_data()
    {
        QTest::addColumn<bool>("fromNotice"); // the notice's "Open as", else File > Open
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("changedOnDisk"); // Save asks, and is answered No
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("written");
        for (const bool fromNotice : {false, true}) {
            const char* how = fromNotice ? "notice" : "menu";
            QTest::addRow("%s, cancel opens nothing, no dialog", how)
                << fromNotice << Answer::Cancel << false << false << false;
            QTest::addRow("%s, no lets the change go", how)
                << fromNotice << Answer::No << false << true << false;
        }
        QTest::newRow("menu, yes saves, then opens")
            << false << Answer::Yes << false << true << true;
        QTest::newRow("menu, yes with the save refused opens nothing")
            << false << Answer::Yes << true << false << false;
        // The file the notice is about does not fit the layout it was read in: Save asks
        // before writing it so, and No refuses.
        QTest::newRow("notice, yes with the save refused opens nothing")
            << true << Answer::Yes << false << false << false;
    }

    // Whatever replaces the document asks about its unsaved changes first, as closing does;
    // the file opened then starts unmodified.
    void openAsksAboutUnsavedChangesFirst()
    {
        QFETCH(bool, fromNotice);
        QFETCH(Answer, answer);
        QFETCH(bool, changedOnDisk);
        QFETCH(bool, opens);
        QFETCH(bool, written);
        // A Tovek 09 file where no folder names its edition: the notice offers "Open as".
        const QByteArray original = keyFile09(9, 0, {{30, 4, 0}, {31, 5, 1}});
        const QString first = writeKeyFile(
            dir().path(), fromNotice ? QStringLiteral("Games") : QStringLiteral("Tovek09"),
            original);
        const QString second =
            writeKeyFile(dir().path(), QStringLiteral("Tovek08"), keyFile2005(9, {{16, 0, 0}}));
        open(first);
        QVERIFY(m_boxes.errors.isEmpty());
        bindingList()->selectRow(0);
        commitKey(44);
        QVERIFY(window().document().isModified());
        window().updateIdleState();
        QByteArray onDisk = original;
        if (changedOnDisk) {
            onDisk = keyFile09(9, 0, {{30, 4, 0}, {32, 5, 1}}); // the game wrote it meanwhile
            writeKeyFile(dir().path(),
                         fromNotice ? QStringLiteral("Games") : QStringLiteral("Tovek09"), onDisk);
        }

        m_boxes.answer = answer;
        m_dialogs.openAnswer = second;
        if (fromNotice)
            control<QAbstractButton>("btnNoticeAction")->click();
        else
            openAction()->trigger();
        QCOMPARE(m_boxes.questions, 1);
        QCOMPARE(m_boxes.changedFileQuestions, changedOnDisk ? 1 : 0);
        QCOMPARE(m_boxes.misfitQuestions.size(), fromNotice && answer == Answer::Yes ? 1 : 0);
        // Cancel, or a save refused, keeps everything as it was and asks for no file.
        const bool asksForFile = !fromNotice && answer != Answer::Cancel && !changedOnDisk;
        QCOMPARE(m_dialogs.openRequests.size(), std::size_t(asksForFile ? 2 : 1));
        QCOMPARE(readAll(first), written ? keyFile09(9, 0, {{44, 4, 0}, {31, 5, 1}}) : onDisk);
        if (!opens) {
            QCOMPARE(window().document().bindings()[0].keyCode, 44u);
            QVERIFY(window().document().isModified());
            QVERIFY(undoAction()->isEnabled());
            return;
        }
        // The file opened next is unmodified, with no history, and closing asks nothing.
        const QString expected = fromNotice ? first : second;
        QCOMPARE(QString::fromStdU16String(window().document().fileName().u16string()),
                 QDir::toNativeSeparators(expected));
        QVERIFY(!window().document().isModified());
        QVERIFY(!undoAction()->isEnabled());
        window().updateIdleState();
        QVERIFY(!saveAction()->isEnabled());
        QVERIFY(requestClose());
        QCOMPARE(m_boxes.questions, 1);
    }

    void exitCommandAsksTheSameQuestion()
    {
        rookieMode()->click();
        // The counter adds up over both attempts. Cancel must leave the window visible after the
        // first question, and No must close it after the second, the same as for the close button.
        m_boxes.answer = Answer::Cancel;
        window().show();
        exitAction()->trigger();
        QCOMPARE(m_boxes.questions, 1);
        QVERIFY(window().isVisible());
        m_boxes.answer = Answer::No;
        exitAction()->trigger();
        QCOMPARE(m_boxes.questions, 2);
        QVERIFY(!window().isVisible());
    }

    void failingSaveOnCloseKeepsTheWindowOpen()
    {
        const QString path =
            writeKeyFile(dir().path(), QStringLiteral("fail"), keyFile2005(1, {{30, 0, 0}}));
        open(path);
        rookieMode()->click();
        window().updateIdleState();
        // The folder vanishes: the save cannot create its file any more.
        QVERIFY(QDir(dir().path() + QStringLiteral("/fail")).removeRecursively());

        // Yes leads to a save that fails, and a failed save must count as a refusal to close, or
        // the player's changes would be lost with the window. Answering No afterwards still has to
        // let the window go.
        m_boxes.answer = Answer::Yes;
        QVERIFY(!requestClose());
        QCOMPARE(m_boxes.errors.size(), 1);
        // Just the start and the final full stop are compared here; the system's own words for the
        // failure are left open.
        QVERIFY2(m_boxes.errors[0].startsWith(QStringLiteral("Cannot create file \"") +
                                              QDir::toNativeSeparators(path) +
                                              QStringLiteral("\". ")),
                 qPrintable(m_boxes.errors[0]));
        QVERIFY(m_boxes.errors[0].endsWith(QLatin1Char('.')));
        QVERIFY(window().document().isModified());

        m_boxes.answer = Answer::No;
        QVERIFY(requestClose());
        QCOMPARE(m_boxes.questions, 2);
    }

    void failedSavesKeepTheOldFileAndTheMark_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("systemText");
        QTest::newRow("missing folder")
            << QStringLiteral("missing folder") << QStringLiteral("No such file or directory.");
        QTest::newRow("directory as target")
            << QStringLiteral("directory") << QStringLiteral("Is a directory.");
#ifndef Q_OS_WIN
        QTest::newRow("write fails midway")
            << QStringLiteral("file size limit") << QStringLiteral("File too large.");
#endif
    }

    void failedSavesKeepTheOldFileAndTheMark()
    {
        QFETCH(QString, failure);
        QFETCH(QString, systemText);
        const QByteArray original = keyFile2005(1, {{30, 0, 0}, {31, 0, 1}});
        const QString path = writeKeyFile(dir().path(), QStringLiteral("Tovek06"), original);
        open(path);
        rookieMode()->click();
        window().updateIdleState();

        // The target starts as the opened file itself, which is what the size limit row saves
        // over. The other two rows redirect it: one into a folder that does not exist, one to the
        // folder Tovek06, which is a directory and cannot be replaced by a file.
        QString target = path;
        if (failure == QStringLiteral("missing folder")) {
            target = dir().path() + QStringLiteral("/gone/user.log");
        } else if (failure == QStringLiteral("directory")) {
            target = dir().path() + QStringLiteral("/Tovek06");
        }
        m_dialogs.saveAnswer = target;
#ifndef Q_OS_WIN
        // The new file may not grow past 10 bytes: its write fails halfway through.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets
        // the write fail with an error the save can report, and the test goes on.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (failure == QStringLiteral("file size limit")) {
            rlimit limited = saved;
            // Two records make a file of 8 + 2 * 12 = 32 bytes, so a limit of 10 stops the write
            // partway. Just the soft limit is lowered; the hard one stays, so that a process
            // without privileges can raise the soft one again.
            limited.rlim_cur = 10;
            setrlimit(RLIMIT_FSIZE, &limited);
        }
#endif
        saveAsAction()->trigger();
#ifndef Q_OS_WIN
        // The limit and the handler are put back before the first check. QCOMPARE returns from the
        // function on failure, and a limit left at 10 bytes would then spoil the tests that
        // follow.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
#endif
        QCOMPARE(m_boxes.errors, QStringList{QStringLiteral("Cannot create file \"") +
                                             QDir::toNativeSeparators(target) +
                                             QStringLiteral("\". ") + systemText});
        QVERIFY(window().document().isModified());
        QCOMPARE(readAll(path), original);
        // The folder must hold user.log and nothing else: a save that failed halfway may not leave
        // its partly written new file beside the old one.
        QCOMPARE(QDir(dir().path() + QStringLiteral("/Tovek06")).entryList(QDir::Files),
                 QStringList{QStringLiteral("user.log")});
    }

    // What screen readers call the four controls and the bands that hold them, which the
    // window's menu of bands lists too.
    void controlsAndBandsHaveTheirNames()
    {
        QCOMPARE(bindingList()->accessibleName(), QStringLiteral("Key bindings"));
        QCOMPARE(keyEdit()->accessibleName(), QStringLiteral("New key"));
        QCOMPARE(editionList()->accessibleName(), QStringLiteral("Game edition"));
        QCOMPARE(rookieMode()->accessibleName(), QStringLiteral("Rookie Mode"));
        QStringList bands;
        for (const QToolBar* band : window().findChildren<QToolBar*>())
            bands << band->objectName() + QStringLiteral(": ") + band->windowTitle();
        bands.sort();
        QCOMPARE(bands, (QStringList{QStringLiteral("ControlBarEdition: Game edition"),
                                     QStringLiteral("ControlBarMenu: Menu bar"),
                                     QStringLiteral("ControlBarRookie: Rookie Mode"),
                                     QStringLiteral("tbrStandard: Tool bar")}));
    }

    void cancelledDialogsChangeNothing()
    {
        const QString path = writeKeyFile(dir().path(), QStringLiteral("Tovek07"),
                                          keyFile2005(5, {{30, 0, 0}, {31, 0, 1}}));
        open(path);
        rookieMode()->click();
        bindingList()->selectRow(1);
        window().updateIdleState();

        // An empty path is how the dialogs report a cancel. The document is modified and has a
        // selected row on purpose, so that a reset of the list, the selection, the edition or the
        // mark would be noticed.
        m_dialogs.openAnswer.clear();
        m_dialogs.saveAnswer.clear();
        openAction()->trigger();
        saveAsAction()->trigger();
        QCOMPARE(m_dialogs.saveRequests.size(), std::size_t(1));
        QCOMPARE(bindingList()->model()->rowCount(), 2);
        QCOMPARE(bindingList()->currentIndex().row(), 1);
        // The edition comes from the folder's name: Tovek07 is entry 2 of the list, counted from 0
        // for Tovek 2005.
        QCOMPARE(editionList()->currentIndex(), 2);
        QVERIFY(window().document().isModified());
        QCOMPARE(QString::fromStdU16String(window().document().fileName().u16string()),
                 QDir::toNativeSeparators(path));
        QCOMPARE(readAll(path), keyFile2005(5, {{30, 0, 0}, {31, 0, 1}}));
    }

    void saveWritesTheSelectedEditionsLayout()
    {
        const QString path = writeKeyFile(dir().path(), QStringLiteral("Tovek08"),
                                          keyFile2005(0x11223344, {{30, 5, 6}}));
        open(path);
        QCOMPARE(editionList()->currentIndex(), 3);
        window().updateIdleState();
        QVERIFY(!saveAction()->isEnabled()); // opening changed nothing

        // The layout written follows the edition chosen at the time of the save, not the one the
        // file was read in. The header and the record carry over unchanged, and the checked Rookie
        // Mode goes into the word that the 09 layout has and the older one lacks.
        editionList()->setCurrentIndex(4);
        rookieMode()->click();
        // Save was just seen disabled, and a disabled QAction ignores trigger(). Without this
        // update the save below would not happen.
        window().updateIdleState();
        saveAction()->trigger();
        QVERIFY(m_boxes.errors.isEmpty());
        QCOMPARE(readAll(path), keyFile09(0x11223344, 1, {{30, 5, 6}}));
        QVERIFY(!window().document().isModified());
        window().updateIdleState();
        QVERIFY(!saveAction()->isEnabled());
    }

    void saveAsWritesEvenWithoutChanges()
    {
        open(writeKeyFile(dir().path(), QStringLiteral("src"), keyFile2005(3, {{30, 0, 0}})));
        window().updateIdleState();
        m_dialogs.saveAnswer = dir().path() + QStringLiteral("/copy.log");
        saveAsAction()->trigger();
        QVERIFY(m_boxes.errors.isEmpty());
        QCOMPARE(readAll(m_dialogs.saveAnswer), keyFile2005(3, {{30, 0, 0}}));
        // Save As moves the document to the new file: later saves go to the copy, not to the file
        // it was opened from.
        QCOMPARE(QString::fromStdU16String(window().document().fileName().u16string()),
                 QDir::toNativeSeparators(m_dialogs.saveAnswer));
        QVERIFY(!window().document().isModified());
    }

    // Before the first save over a file in a session, the file as it was is kept in the
    // player's backups; later saves over it keep nothing more.
    void firstSaveOverAFileKeepsItAsItWas()
    {
        const tovek::finder::KeyFileEnvironment environment = backupEnvironment();
        // This call hands the window the scratch environment, and with it the place for backups.
        // It has to come before the first save, or the backups would not be found where the test
        // looks.
        window().startKeyFileSearch(environment);
        const QByteArray original = keyFile2005(7, {{30, 0, 0}, {31, 0, 1}});
        const QString path = writeKeyFile(dir().path(), QStringLiteral("Tovek08"), original);
        open(path);
        // The box goes on and then off, so both turns are real changes and lead to two saves over
        // the same file. One backup at the end shows that the second save kept nothing more.
        for (const bool rookie : {true, false}) {
            rookieMode()->setChecked(rookie); // a change, so that Save is offered
            window().updateIdleState();
            saveAction()->trigger();
        }
        QVERIFY(m_boxes.errors.isEmpty());
        QVERIFY(m_boxes.warnings.isEmpty());
        const auto backups = backupsOf(environment);
        QCOMPARE(backups.size(), std::size_t{1});
        QCOMPARE(readAll(QString::fromStdU16String(backups[0].file.u16string())), original);
        QCOMPARE(backups[0].file.parent_path().filename(), std::filesystem::path("Tovek08"));
        // equivalent() asks whether both paths lead to the same file, so a different spelling of
        // the path, such as other separators, does not fail the test.
        QVERIFY(std::filesystem::equivalent(backups[0].source, path.toStdU16String()));
    }

    // File > Restore Backup... lists the open file's backups with what each would change
    // against the document as it is, unsaved changes too; the one chosen is one step, and
    // Save writes its bytes, keeping what it replaces.
    void restoreBackupPutsTheChosenOneBack()
    {
        QAction* restore = control<QAction>("actFileRestore");
        window().updateIdleState();
        QVERIFY(!restore->isEnabled());

        const tovek::finder::KeyFileEnvironment environment = backupEnvironment();
        window().startKeyFileSearch(environment);
        const QByteArray original = keyFile09(7, 1, {{45, 0, 1}, {31, 0, 0}, {32, 0, 2}});
        const QString path = writeKeyFile(dir().path(), QStringLiteral("Tovek09"), original);
        open(path);
        bindingList()->selectRow(0);
        commitKey(65); // F7
        window().updateIdleState();
        QVERIFY(restore->isEnabled());
        saveAction()->trigger(); // keeps the original
        bindingList()->selectRow(1);
        commitKey(30); // A, not saved
        QCOMPARE(backupsOf(environment).size(), std::size_t{1});

        m_boxes.backupAnswer = -1;
        restore->trigger();
        QCOMPARE(m_boxes.backupQuestions, 1);
        QCOMPARE(m_boxes.backupFileName, QDir::toNativeSeparators(path));
        QCOMPARE(m_boxes.backupsOffered.size(), 1);
        const tovek::document::Backup made = backupsOf(environment).front();
        QCOMPARE(m_boxes.backupsOffered[0].made,
                 QDateTime::fromMSecsSinceEpoch(made.time.time_since_epoch().count())
                     .toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        QCOMPARE(m_boxes.backupsOffered[0].changes,
                 QStringLiteral("2 keys differ: Shoot/Hook-Tie Up F7 \u2192 X, Passing/Switch "
                                "Player A \u2192 S"));
        QCOMPARE(m_boxes.backupsOffered[0].file,
                 QDir::toNativeSeparators(QString::fromStdU16String(made.file.u16string())));
        // Cancelled: nothing changes.
        QCOMPARE(window().document().bindings()[1].keyCode, 30u);
        QCOMPARE(undoAction()->text(), QStringLiteral("&Undo New Key for Passing/Switch Player"));

        m_boxes.backupAnswer = 0;
        restore->trigger();
        QCOMPARE(window().document().bindings()[0].keyCode, 45u);
        QCOMPARE(window().document().bindings()[1].keyCode, 31u);
        QCOMPARE(cell(0, 2), keyName(45));
        QVERIFY(window().document().isModified());
        QCOMPARE(undoAction()->text(), QStringLiteral("&Undo Restore Backup"));
        window().updateIdleState();
        saveAction()->trigger();
        QVERIFY2(m_boxes.errors.isEmpty(), qPrintable(m_boxes.errors.join(QLatin1Char('\n'))));
        QCOMPARE(readAll(path), original);
        // What the save replaced (F7 saved, S) is a backup too, though saved in this session.
        const auto backups = backupsOf(environment);
        QCOMPARE(backups.size(), std::size_t{2});
        QCOMPARE(readAll(QString::fromStdU16String(backups[0].file.u16string())),
                 keyFile09(7, 1, {{65, 0, 1}, {31, 0, 0}, {32, 0, 2}}));

        // Undo takes the restore back; the document differs from the file now.
        undoAction()->trigger();
        QCOMPARE(window().document().bindings()[1].keyCode, 30u);
        QVERIFY(window().document().isModified());
    }

    // Save As over another file keeps that one; Save As to a new name has nothing to keep.
    void saveAsKeepsTheFileItReplaces()
    {
        const tovek::finder::KeyFileEnvironment environment = backupEnvironment();
        window().startKeyFileSearch(environment);
        open(writeKeyFile(dir().path(), QStringLiteral("src"), keyFile2005(3, {{30, 0, 0}})));
        window().updateIdleState();
        const QByteArray replaced = keyFile2005(4, {{45, 0, 0}});
        m_dialogs.saveAnswer = writeKeyFile(dir().path(), QStringLiteral("Tovek06"), replaced);
        saveAsAction()->trigger();
        m_dialogs.saveAnswer = dir().path() + QStringLiteral("/new.log");
        saveAsAction()->trigger();
        QVERIFY(m_boxes.errors.isEmpty());
        const auto backups = backupsOf(environment);
        QCOMPARE(backups.size(), std::size_t{1});
        QCOMPARE(readAll(QString::fromStdU16String(backups[0].file.u16string())), replaced);
        QCOMPARE(readAll(m_dialogs.saveAnswer), keyFile2005(3, {{30, 0, 0}}));
    }

    // A backup that cannot be made does not stop the save; the player is told.
    void saveGoesAheadWhenNoBackupCanBeMade_data()
    {
        QTest::addColumn<QString>("cause");
        // A regular file where the backup folder's parent would be: nothing can be made
        // there, even by root.
        QTest::newRow("a file where the folder goes") << QStringLiteral("blocked");
#ifndef Q_OS_WIN
        // With XDG_DATA_HOME unset, a home that is not there (a removed account, a
        // service's): it is not made.
        QTest::newRow("a home that does not exist") << QStringLiteral("ghost");
#endif
    }

    void saveGoesAheadWhenNoBackupCanBeMade()
    {
        QFETCH(QString, cause);
        tovek::finder::KeyFileEnvironment environment = backupEnvironment();
        const std::filesystem::path root(dir().path().toStdU16String());
        if (cause == QStringLiteral("blocked")) {
            environment.dataHome = root / "blocked";
            environment.localAppData = environment.dataHome;
            QVERIFY(QFile(dir().path() + QStringLiteral("/blocked")).open(QIODevice::WriteOnly));
        } else {
            environment.home = root / "ghost";
            environment.dataHome.clear();
        }
        window().startKeyFileSearch(environment);
        const QString path =
            writeKeyFile(dir().path(), QStringLiteral("Tovek08"), keyFile2005(7, {{30, 0, 0}}));
        open(path);
        rookieMode()->click();
        window().updateIdleState();
        saveAction()->trigger();
        QVERIFY(m_boxes.errors.isEmpty());
        QCOMPARE(m_boxes.warnings.size(), 1);
        QVERIFY2(
            m_boxes.warnings[0].endsWith(QStringLiteral(". The file was saved without a backup.")),
            qPrintable(m_boxes.warnings[0]));
        QVERIFY(!window().document().isModified());
        QVERIFY(!std::filesystem::exists(root / "ghost"));
    }

#ifndef Q_OS_WIN
    // Under a file size limit (ulimit -f) Save fails with a message naming the file,
    // the backup before it as well; the editor goes on, the change still unsaved. No
    // signal handler of the test's own is set: the editor must keep SIGXFSZ from
    // ending it.
    void aFileSizeLimitFailsTheSaveWithoutEndingTheEditor()
    {
        const tovek::finder::KeyFileEnvironment environment = backupEnvironment();
        window().startKeyFileSearch(environment);
        const QByteArray original = keyFile2005(7, {{30, 0, 0}});
        const QString path = writeKeyFile(dir().path(), QStringLiteral("Tovek08"), original);
        open(path);
        rookieMode()->click();
        window().updateIdleState();
        window().show();

        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_DFL);
        rlimit none = saved;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
        saveAction()->trigger();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(m_boxes.errors, QStringList{QStringLiteral("Cannot create file \"") +
                                             QDir::toNativeSeparators(path) +
                                             QStringLiteral("\". File too large.")});
        QVERIFY(window().isVisible());
        QVERIFY(window().document().isModified());
        QVERIFY(saveAction()->isEnabled());
        QCOMPARE(readAll(path), original);
        QVERIFY(backupsOf(environment).empty());
        const std::filesystem::path backups = tovek::finder::backupFolder(environment);
        QVERIFY(std::filesystem::is_empty(backups));

        // Once the limit is gone, Save saves, and keeps the file as it was first.
        saveAction()->trigger();
        QCOMPARE(m_boxes.errors.size(), 1);
        QVERIFY(!window().document().isModified());
        QCOMPARE(backupsOf(environment).size(), std::size_t{1});
    }
#endif

    // Another program (the game, a sync tool) rewrites the key file while the editor has
    // it open: Save asks before overwriting that, and No writes nothing. The change is
    // told by the bytes, also when the other program set the time stamp back.
    void saveAsksBeforeOverwritingAFileChangedOnDisk_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("saveAnyway");
        QTest::newRow("a record more, No keeps it") << QStringLiteral("grown") << true << false;
        QTest::newRow("a record more, Yes saves over it")
            << QStringLiteral("grown") << true << true;
        QTest::newRow("a record rewritten, old time stamp, No")
            << QStringLiteral("same size, old time") << true << false;
        QTest::newRow("a record rewritten, old time stamp, Yes")
            << QStringLiteral("same size, old time") << true << true;
        QTest::newRow("the same bytes written again: no question")
            << QStringLiteral("touched") << false << true;
    }

    void saveAsksBeforeOverwritingAFileChangedOnDisk()
    {
        QFETCH(QString, change);
        QFETCH(bool, asks);
        QFETCH(bool, saveAnyway);
        const QByteArray ours = keyFile2005(7, {{30, 0, 0}, {31, 0, 1}});
        const QString path = writeKeyFile(dir().path(), QStringLiteral("Tovek08"), ours);
        open(path);
        rookieMode()->click();
        window().updateIdleState();
        // This save also sets the state the next one compares with. After the window's own write
        // the file on disk has to count as known, or the second save would ask about the window's
        // own change.
        saveAction()->trigger(); // unchanged on disk: no question
        QCOMPARE(m_boxes.changedFileQuestions, 0);
        QCOMPARE(readAll(path), ours);

        const std::filesystem::path file(path.toStdU16String());
        const auto saved = std::filesystem::last_write_time(file);
        QByteArray theirs = ours;
        if (change == QStringLiteral("grown")) {
            theirs = keyFile2005(7, {{44, 0, 0}, {45, 0, 1}, {46, 0, 2}});
            writeKeyFile(dir().path(), QStringLiteral("Tovek08"), theirs);
        } else if (change == QStringLiteral("same size, old time")) {
            // Both versions hold two records and so take 32 bytes, and the time stamp is set back
            // as well. Size and time now match, which leaves the bytes as the sole sign of the
            // change.
            theirs = keyFile2005(7, {{44, 0, 0}, {31, 0, 1}});
            writeKeyFile(dir().path(), QStringLiteral("Tovek08"), theirs);
            std::filesystem::last_write_time(file, saved);
        } else {
            writeKeyFile(dir().path(), QStringLiteral("Tovek08"), ours);
            // The reverse case: the same bytes with a time stamp an hour later must not raise the
            // question, so a newer time alone may not count as a change.
            std::filesystem::last_write_time(file, saved + std::chrono::hours(1));
        }
        rookieMode()->click();
        window().updateIdleState();
        m_boxes.saveOverChangedFile = saveAnyway;
        // save() returns false when the player refuses. In the row without a question saveAnyway
        // has to be true, because the result is compared with it here although nobody asks.
        QCOMPARE(window().save(), saveAnyway);
        QCOMPARE(m_boxes.changedFileQuestions, asks ? 1 : 0);
        QVERIFY(m_boxes.errors.isEmpty());
        // The Rookie Mode click leaves no trace in the 2005-08 layout, so a save that goes through
        // writes exactly the bytes in ours again.
        QCOMPARE(readAll(path), saveAnyway ? ours : theirs);
        QCOMPARE(window().document().isModified(), !saveAnyway);
    }

    // A file that is not exactly what the layout it was read in writes (read as the
    // wrong edition, or damaged) is saved only when the player says so; No writes
    // nothing. A file that is exactly that saves without a word.
    void saveAsksBeforeWritingAFileThatDoesNotFitItsLayout_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("saveAnyway");
        QTest::addColumn<QString>("question"); // empty: none
        QTest::addColumn<QByteArray>("saved"); // the file after row 1 got key 44 and Save

        // Without its records a 2005-08 file takes 8 bytes and a 09 file 16, and a record takes
        // 12. Two records make 32 or 40 bytes, and no size fits both layouts, since 16 - 8 is not
        // a multiple of 12. That is how 40 bytes can be told to be a 09 file, while 41 fit
        // neither.
        const tovek::test::Records two = {{30, 0, 0}, {31, 0, 1}};
        const tovek::test::Records rebound = {{44, 0, 0}, {31, 0, 1}};
        const QByteArray file09 = keyFile09(1, 1, two);
        const QString misread = QStringLiteral(
            "This file's size, 40 bytes, fits the 09 layout, not the 2005-08 layout it was read "
            "in. Save it in the 2005-08 layout anyway?");
        // Rows without a question answer No all the same. If a question came up after all, the No
        // would block the save and the file would not match.
        QTest::newRow("2005-08 file in its folder")
            << QStringLiteral("Tovek08") << keyFile2005(1, two) << false << QString()
            << keyFile2005(1, rebound);
        QTest::newRow("09 file in its folder") << QStringLiteral("Tovek09") << file09 << false
                                               << QString() << keyFile09(1, 1, rebound);
        QTest::newRow("09 file in a folder naming no edition, No")
            << QStringLiteral("Games") << file09 << false << misread << file09;
        // Read in the 2005-08 layout, a 09 file's records begin a word early.
        QTest::newRow("09 file in a folder naming no edition, Yes")
            << QStringLiteral("Games") << file09 << true << misread
            << keyFile2005(1, {{44, 30, 0}, {0, 31, 0}});
        const QByteArray longer = file09 + QByteArray(1, '\x01');
        QTest::newRow("09 file and a byte in a Tovek08 folder, No")
            << QStringLiteral("Tovek08") << longer << false
            << QStringLiteral("This file's size, 41 bytes, fits neither the 2005-08 layout it was "
                              "read in nor the 09 layout. Save it in the 2005-08 layout anyway?")
            << longer;
        // Here the size is right for the layout, 32 bytes, and just the trailer is 1 where the
        // layout writes 0. Saving would replace it with 0, so this too has to be asked about.
        const QByteArray trailer1 = qtBytes(tovek::test::file0508(1, two, 1));
        const QString trailerQuestion =
            QStringLiteral("This file's last words are not 0, the trailer of the 2005-08 layout "
                           "it was read in. Save it in the 2005-08 layout anyway?");
        QTest::newRow("2005-08 file ending in 1, No")
            << QStringLiteral("Tovek06") << trailer1 << false << trailerQuestion << trailer1;
        QTest::newRow("2005-08 file ending in 1, Yes")
            << QStringLiteral("Tovek06") << trailer1 << true << trailerQuestion
            << keyFile2005(1, rebound);
    }

    void saveAsksBeforeWritingAFileThatDoesNotFitItsLayout()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArray, file);
        QFETCH(bool, saveAnyway);
        QFETCH(QString, question);
        QFETCH(QByteArray, saved);
        const QString path = writeKeyFile(dir().path(), folder, file);
        open(path);
        bindingList()->selectRow(0);
        commitKey(44);
        window().updateIdleState();

        m_boxes.saveMisfitFile = saveAnyway;
        saveAction()->trigger();
        QCOMPARE(m_boxes.misfitQuestions,
                 question.isEmpty() ? QStringList() : QStringList(question));
        QVERIFY(m_boxes.errors.isEmpty());
        QCOMPARE(readAll(path), saved);
        // The new key changes the bytes in every row that saves, so an expected file equal to the
        // original stands for a refused save.
        const bool written = saved != file;
        QCOMPARE(window().document().isModified(), !written);

        // Once written, the file is what its layout writes: the next Save asks nothing.
        commitKey(45);
        window().updateIdleState();
        m_boxes.saveMisfitFile = false;
        saveAction()->trigger();
        // A fitting file gives 0 + 0 questions. After a Yes the count stays 1, because the
        // rewritten file now fits. After a No the file on disk still does not fit, so the second
        // save asks again and the count is 2.
        QCOMPARE(m_boxes.misfitQuestions.size(), (question.isEmpty() ? 0 : 1) + (written ? 0 : 1));
        QCOMPARE(readAll(path) == file, !written);
    }

    // Save As writes the document in the same layout, and asks the same first.
    void saveAsAsksBeforeWritingAFileThatDoesNotFitItsLayout()
    {
        open(QStringLiteral("Games"), keyFile09(1, 1, {{30, 0, 0}}));
        window().updateIdleState();
        const QString target = dir().path() + QStringLiteral("/copy.log");
        m_dialogs.saveAnswer = target;
        saveAsAction()->trigger();
        QCOMPARE(m_boxes.misfitQuestions.size(), 1);
        QVERIFY(!QFile::exists(target));

        m_boxes.saveMisfitFile = true;
        saveAsAction()->trigger();
        QCOMPARE(m_boxes.misfitQuestions.size(), 2);
        QCOMPARE(readAll(target), keyFile2005(1, {{1, 30, 0}}));
    }

    // The close question's Yes saves through Save, with its question: No to it writes
    // nothing and keeps the window open.
    void closeQuestionYesAsksAboutAFileThatDoesNotFitItsLayout()
    {
        const QByteArray file = keyFile09(1, 1, {{30, 0, 0}});
        const QString path = writeKeyFile(dir().path(), QStringLiteral("Games"), file);
        open(path);
        rookieMode()->click();
        window().updateIdleState();
        m_boxes.answer = Answer::Yes;
        // The fake's answer to the layout question is still No, so the save started by Yes writes
        // nothing. The close must then be refused, just as after a save that failed.
        QVERIFY(!requestClose());
        QCOMPARE(m_boxes.misfitQuestions.size(), 1);
        QCOMPARE(readAll(path), file);
        QVERIFY(window().document().isModified());
    }

#ifndef Q_OS_WIN
    // A named pipe has no end a window could wait for: Open refuses it at once.
    void openRefusesAPipeWithoutWaiting()
    {
        const QString path = dir().path() + QStringLiteral("/pipe");
        // Opening a pipe for reading normally waits for a writer, and none comes here. A window
        // that did not check the kind of file first would hang this test instead of failing it.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        open(path);
        QCOMPARE(m_boxes.errors, QStringList(QStringLiteral("Cannot open file \"") + path +
                                             QStringLiteral("\". It is a named pipe, not a "
                                                            "regular file.")));
        QCOMPARE(bindingList()->model()->rowCount(), 0);
    }
#endif

    // No key file is larger than 1 MiB: one that is, is refused with its name and the
    // bound; one at the bound opens.
    void openTakesFilesUpToTheBound()
    {
        open(QStringLiteral("Tovek08"), QByteArray(1024 * 1024, '\0'));
        // 1048576 - 8 = 1048568 bytes are left for records, which gives 87380 whole ones; the 8
        // bytes over make no record and are dropped.
        QCOMPARE(bindingList()->model()->rowCount(), (1024 * 1024 - 8) / 12);

        const QString path = writeKeyFile(dir().path(), QStringLiteral("Tovek08"),
                                          QByteArray(1024 * 1024 + 1, '\0'));
        open(path);
        QCOMPARE(m_boxes.errors,
                 QStringList(QStringLiteral("Cannot open file \"") +
                             QDir::toNativeSeparators(path) +
                             QStringLiteral("\". It holds 1048577 bytes, more than a key file can "
                                            "(1 MiB, 1048576 bytes)")));
        QCOMPARE(bindingList()->model()->rowCount(), 0);
    }

    void failedOpenEmptiesTheDocumentAndKeepsTheEdition()
    {
        open(writeKeyFile(dir().path(), QStringLiteral("Tovek06"), keyFile2005(1, {{30, 0, 0}})));
        QCOMPARE(bindingList()->model()->rowCount(), 1);
        const QString missing = dir().path() + QStringLiteral("/Tovek09/missing.log");
        open(missing);
        QCOMPARE(m_boxes.errors.size(), 1);
        QCOMPARE(m_boxes.errors[0], QStringLiteral("Cannot open file \"") +
                                        QDir::toNativeSeparators(missing) +
                                        QStringLiteral("\". No such file or directory."));
        QCOMPARE(bindingList()->model()->rowCount(), 0);
        QVERIFY(window().document().bindings().empty());
        // The missing file lies in a Tovek09 folder, yet the edition stays at Tovek06: a file that
        // could not be opened does not choose one. The document does take over the missing file's
        // name, though, and its old records are gone.
        QCOMPARE(editionList()->currentIndex(), 1);
        QCOMPARE(QString::fromStdU16String(window().document().fileName().u16string()),
                 QDir::toNativeSeparators(missing));
    }

    void tooShortFor09LayoutFailsWithTheCount()
    {
        rookieMode()->click(); // the box must keep what it showed
        const QString path = writeKeyFile(dir().path(), QStringLiteral("tovek09"),
                                          qtBytes(tovek::test::octets({1, 0, 0})));
        m_boxes.answer = Answer::No;
        open(path);
        QCOMPARE(m_boxes.questions, 1);
        QCOMPARE(m_boxes.errors, QStringList{QStringLiteral("List capacity out of bounds (-1)")});
        QCOMPARE(editionList()->currentIndex(), 4);
        QVERIFY(rookieMode()->isChecked());
        QCOMPARE(bindingList()->model()->rowCount(), 0);
    }

    void unrecognisedFolderAtStartReadsTheOlderLayout()
    {
        open(
            writeKeyFile(dir().path(), QStringLiteral("Tovek 09"), keyFile09(1, 1, {{30, 0, 27}})));
        // The folder is spelled with a space, as in the edition list, and that does not count as
        // an edition's folder. With no edition chosen the older layout is used. The file's 28
        // bytes then give (28 - 8) / 12 = 1 record, and the action word 27 falls behind it.
        QCOMPARE(editionList()->currentIndex(), -1);
        // Read as 2005-08: the first record begins with the Rookie Mode word.
        QCOMPARE(window().document().bindings().size(), std::size_t(1));
        QCOMPARE(window().document().bindings()[0].keyCode, 1u);
        QCOMPARE(window().document().bindings()[0].extra, 30u);
        QCOMPARE(window().document().bindings()[0].actionIndex, 0u);
        QVERIFY(!window().document().rookieMode());
    }

    void realQuestionBoxTextsAndEscape()
    {
        QtMessageBoxes boxes;
        QString text;
        QString caption;
        QStringList buttons;
        // The question box blocks in its own event loop, so the timer is set up first and fires
        // inside that loop. The lambda must end the box, or the call below would not return; its
        // captures by reference hold because the call outlasts it.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            text = box->text();
            caption = box->windowTitle();
            box->show();
            QList<QAbstractButton*> inOrder = box->buttons();
            // buttons() need not follow the order on screen, so the buttons are sorted by their
            // position, left to right. That needs a laid-out box, hence the show() before it.
            std::sort(inOrder.begin(), inOrder.end(), [](QAbstractButton* a, QAbstractButton* b) {
                return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
            });
            for (QAbstractButton* button : inOrder)
                buttons << button->text();
            QCOMPARE(box->defaultButton()->text(), QStringLiteral("&Yes"));
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(boxes.askSaveChanges(nullptr), Answer::Cancel);
        QCOMPARE(text, QStringLiteral("Do you want to save changes?"));
        QCOMPARE(caption, QStringLiteral("Confirm"));
        QCOMPARE(buttons, QStringList({QStringLiteral("&Yes"), QStringLiteral("&No"),
                                       QStringLiteral("Cancel")}));
    }

    // The Restore Backup dialog: the backups listed newest first, the first one current;
    // Enter restores the current one, a Down first the next, Escape none. Without backups
    // it says so and offers only to close.
    void realBackupChooser_data()
    {
        QTest::addColumn<int>("listed");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("chosen");
        QTest::newRow("enter takes the newest") << 2 << QList<int>{Qt::Key_Return} << 0;
        QTest::newRow("down, then enter") << 2 << QList<int>{Qt::Key_Down, Qt::Key_Return} << 1;
        QTest::newRow("escape") << 2 << QList<int>{Qt::Key_Escape} << -1;
        QTest::newRow("none to choose") << 0 << QList<int>{Qt::Key_Return} << -1;
    }

    void realBackupChooser()
    {
        QFETCH(int, listed);
        QFETCH(QList<int>, keys);
        QFETCH(int, chosen);
        const QList<BackupChoice> all = {
            {QStringLiteral("2027-01-02 21:42"), QStringLiteral("1 key differs: Pause P \u2192 O"),
             QStringLiteral("/b/2/Tovek09/user.log")},
            {QStringLiteral("2027-01-01 09:05"), QStringLiteral("the same as now"),
             QStringLiteral("/b/1/Tovek09/user.log")}};
        QtMessageBoxes boxes;
        QString title;
        QString hint;
        QStringList rows;
        QStringList buttons;
        QTimer::singleShot(0, this, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            title = dialog->windowTitle();
            hint = dialog->findChild<QLabel*>(QStringLiteral("lblRestoreHint"))->text();
            auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lstBackups"));
            for (int row = 0; row < list->topLevelItemCount(); ++row)
                rows << list->topLevelItem(row)->text(0) + QStringLiteral(" | ") +
                            list->topLevelItem(row)->text(1);
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
                buttons << button->text();
            // The list has the focus when there is one to choose from.
            QWidget* target = list->isVisibleTo(dialog) ? static_cast<QWidget*>(list) : dialog;
            for (const int key : keys)
                QTest::keyClick(target, static_cast<Qt::Key>(key));
        });
        QCOMPARE(
            boxes.chooseBackup(nullptr, QStringLiteral("~/Tovek09/user.log"), all.mid(0, listed)),
            chosen);
        QCOMPARE(title, QStringLiteral("Restore Backup"));
        QCOMPARE(hint, listed > 0
                           ? QStringLiteral("Backups of ~/Tovek09/user.log, newest first. The one "
                                            "you choose replaces the bindings and Rookie Mode "
                                            "(Edit > Undo takes it back); Save writes it.")
                           : QStringLiteral("There is no backup of ~/Tovek09/user.log yet: one is "
                                            "kept before the first save over it."));
        QStringList expectedRows;
        for (const BackupChoice& backup : all.mid(0, listed))
            expectedRows << backup.made + QStringLiteral(" | ") + backup.changes;
        QCOMPARE(rows, expectedRows);
        QStringList expectedButtons =
            listed > 0 ? QStringList{QStringLiteral("&Restore"), QStringLiteral("Cancel")}
                       : QStringList{QStringLiteral("Close")};
        buttons.sort();
        expectedButtons.sort();
        QCOMPARE(buttons, expectedButtons);
    }

    // The questions before a save that may lose something: No is the default and Escape.
    void realYesNoBoxesDefaultToNo_data()
    {
        QTest::addColumn<bool>("misfit");
        QTest::newRow("changed on disk") << false;
        QTest::newRow("does not fit its layout") << true;
    }

    void realYesNoBoxesDefaultToNo()
    {
        QFETCH(bool, misfit);
        const QString question =
            misfit ? QStringLiteral("This file's size, 41 bytes, fits "
                                    "neither. Save it anyway?")
                   : QStringLiteral("The file has changed on disk since it was opened. "
                                    "Save anyway?");
        QtMessageBoxes boxes;
        QString text;
        QString caption;
        QStringList buttons;
        QString defaultButton;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            text = box->text();
            caption = box->windowTitle();
            for (QAbstractButton* button : box->buttons())
                buttons << button->text();
            defaultButton = box->defaultButton()->text();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QVERIFY(!(misfit ? boxes.askSaveMisfitFile(nullptr, question)
                         : boxes.askSaveOverChangedFile(nullptr)));
        QCOMPARE(text, question);
        QCOMPARE(caption, QStringLiteral("Confirm"));
        buttons.sort();
        QCOMPARE(buttons, QStringList({QStringLiteral("&No"), QStringLiteral("&Yes")}));
        QCOMPARE(defaultButton, QStringLiteral("&No"));
    }

    void realErrorBoxTitleAndButton()
    {
        QtMessageBoxes boxes;
        QString caption;
        int buttonCount = 0;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            caption = box->windowTitle();
            buttonCount = static_cast<int>(box->buttons().size());
            icon = box->icon();
            // Accepting the box ends its event loop and lets showError() return. The values are
            // copied out before that, while the box still exists.
            box->accept();
        });
        boxes.showError(nullptr, QStringLiteral("x."));
        QCOMPARE(caption, QStringLiteral("Tovek 2005-08 Configure Keyboard"));
        QCOMPARE(buttonCount, 1);
        QCOMPARE(icon, QMessageBox::Critical);
    }
};

// The macro supplies main() with the application object that widgets need. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
