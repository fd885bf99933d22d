// The history of changes behind Edit > Undo and Redo, and the modified flag it decides:
// unmodified exactly at the state last saved, and a new history with every Open.

#include "WindowFixture.h"
#include "app/AppTexts.h"
#include "document/BackupStore.h"
#include "finder/BackupFolder.h"

#include <QFile>
#include <QtTest>
#include <vector>

using namespace tovek::app;
using Answer = MessageBoxes::Answer;

namespace {

enum class Act
{
    Commit,      // the selected row takes `code` through the key field
    RookieMode,  // the player clicks the Rookie Mode box
    Save,        // File > Save, as the idle rule offers it
    Undo,        // Edit > Undo
    Redo,        // Edit > Redo
    Open,        // File > Open of the case's file, letting the changes go
    OpenOther,   // File > Open of a file whose Rookie Mode differs from the box
    OpenMissing, // File > Open of a file that is not there
    Restore,     // File > Restore Backup... of a backup made now, `code` its header word
    Import,      // File > Import Setup... of a setup giving row 1 (#1) the key `code`
};

struct Step
{
    Act act;
    bool modified; // afterwards
    int row = 0;
    std::uint32_t code = 0;
};

struct HistoryCase
{
    const char* name;
    std::vector<Step> steps;
    // The file at the end, after a last Save if the case is modified then; empty where
    // the case ends in another file.
    QByteArray saved;
};

// Tovek 09, Rookie Mode off: keys A, S, D.
const tovek::test::Records Original = {{30, 0, 0}, {31, 0, 1}, {32, 0, 2}};
// What the backups hold: Q, W, E.
const tovek::test::Records Backup = {{16, 0, 0}, {17, 0, 1}, {18, 0, 2}};

} // namespace

class HistoryTest : public QObject, private WindowFixture
{
    Q_OBJECT

private:
    QString m_path;
    QString m_otherPath;
    tovek::finder::KeyFileEnvironment m_environment;

    // A backup of the case's file that holds `bytes`, made as a save elsewhere would.
    void keepBackup(const QByteArray& bytes)
    {
        const QByteArray now = readAll(m_path);
        writeKeyFile(dir().path(), QStringLiteral("Tovek09"), bytes);
        const tovek::document::BackupResult kept =
            tovek::document::BackupStore(tovek::finder::backupFolder(m_environment))
                .keep(m_path.toStdU16String());
        QVERIFY2(kept, kept.failure.c_str());
        writeKeyFile(dir().path(), QStringLiteral("Tovek09"), now);
    }

    // The case's file as it was, opened with the box agreeing with it.
    void openFreshFile()
    {
        writeKeyFile(dir().path(), QStringLiteral("Tovek09"), keyFile09(2, 0, Original));
        reopen(m_path);
        if (window().document().isModified())
            reopen(m_path);
        QVERIFY(!window().document().isModified());
        QVERIFY(window().history().isClean());
        QVERIFY(!undoAction()->isEnabled());
    }

    // Opens the case's file anew, through the menu, answering No to the question.
    void reopen(const QString& path)
    {
        m_boxes.answer = Answer::No;
        open(path);
        QVERIFY2(m_boxes.errors.isEmpty(), qPrintable(m_boxes.errors.join(QLatin1Char('\n'))));
    }

    void run(const Step& step)
    {
        switch (step.act) {
        case Act::Commit:
            bindingList()->selectRow(step.row);
            commitKey(static_cast<std::int32_t>(step.code));
            break;
        case Act::RookieMode:
            rookieMode()->click();
            break;
        case Act::Save:
            window().updateIdleState();
            saveAction()->trigger();
            break;
        case Act::Undo:
            undoAction()->trigger();
            break;
        case Act::Redo:
            redoAction()->trigger();
            break;
        case Act::Open:
            reopen(m_path);
            break;
        case Act::OpenOther:
            reopen(m_otherPath);
            break;
        case Act::Restore:
            keepBackup(keyFile09(step.code, 0, Backup));
            m_boxes.backupAnswer = 0; // the newest
            window().updateIdleState();
            control<QAction>("actFileRestore")->trigger();
            QVERIFY(!m_boxes.backupsOffered.isEmpty());
            break;
        case Act::Import: {
            const QString setup = dir().path() + QStringLiteral("/setup.txt");
            QFile file(setup);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("#1 = ") + QByteArray::number(step.code) + "\n");
            file.close();
            window().updateIdleState();
            m_dialogs.openAnswer = setup;
            control<QAction>("actFileImport")->trigger();
            QVERIFY2(m_boxes.errors.isEmpty(), qPrintable(m_boxes.errors.join(QLatin1Char('\n'))));
            break;
        }
        case Act::OpenMissing:
            m_boxes.answer = Answer::No;
            open(dir().path() + QStringLiteral("/Tovek09/none.log"));
            QCOMPARE(m_boxes.errors.size(), 1);
            m_boxes.errors.clear();
            break;
        }
    }

private Q_SLOTS:
    // One window for all cases: a new one takes seconds to become active under wine.
    void initTestCase()
    {
        createWindow();
        QVERIFY(activate(window()));
        // Backups go to the scratch folder; the search finds nothing in an empty home.
        const std::filesystem::path root(dir().path().toStdU16String());
        m_environment.home = root / "home";
        m_environment.dataHome = root / "data";
        m_environment.localAppData = root / "data";
        window().startKeyFileSearch(m_environment);
        m_path = writeKeyFile(dir().path(), QStringLiteral("Tovek09"), keyFile09(2, 0, Original));
        m_otherPath =
            writeKeyFile(dir().path(), QStringLiteral("Other/Tovek09"), keyFile09(2, 1, Original));
    }
    void cleanupTestCase() { destroyWindow(); }

    void cleanState()
    {
        const HistoryCase cases[] = {
            {"a commit, undone and redone",
             {{Act::Commit, true, 0, 44}, {Act::Undo, false}, {Act::Redo, true}},
             keyFile09(2, 0, {{44, 0, 0}, {31, 0, 1}, {32, 0, 2}})},
            {"a commit of the key the binding has is a step too",
             {{Act::Commit, true, 1, 31}, {Act::Undo, false}},
             keyFile09(2, 0, Original)},
            {"Rookie Mode clicked, undone, redone",
             {{Act::RookieMode, true}, {Act::Undo, false}, {Act::Redo, true}},
             keyFile09(2, 1, Original)},
            {"two commits, the second undone: Save holds the first",
             {{Act::Commit, true, 0, 44},
              {Act::Commit, true, 1, 45},
              {Act::Undo, true},
              {Act::Save, false}},
             keyFile09(2, 0, {{44, 0, 0}, {31, 0, 1}, {32, 0, 2}})},
            {"back and forth to a state saved in between",
             {{Act::Commit, true, 0, 44},
              {Act::Save, false},
              {Act::Commit, true, 1, 45},
              {Act::Undo, false},
              {Act::Undo, true},
              {Act::Redo, false},
              {Act::Redo, true},
              {Act::Undo, false}},
             keyFile09(2, 0, {{44, 0, 0}, {31, 0, 1}, {32, 0, 2}})},
            {"undone past the save, then a new change: the saved state is gone",
             {{Act::Commit, true, 0, 44},
              {Act::Save, false},
              {Act::Undo, true},
              {Act::Commit, true, 2, 46},
              {Act::Undo, true},
              {Act::Redo, true}},
             keyFile09(2, 0, {{30, 0, 0}, {31, 0, 1}, {46, 0, 2}})},
            {"Open starts a history of its own",
             {{Act::Commit, true, 0, 44}, {Act::Open, false}, {Act::Undo, false}},
             keyFile09(2, 0, Original)},
            {"an Open whose Rookie Mode the box did not show is modified, with nothing to undo",
             {{Act::OpenOther, true}, {Act::Undo, true}, {Act::Save, false}, {Act::Open, true}},
             {}},
            {"a backup put back, undone and redone",
             {{Act::Restore, true, 0, 77}, {Act::Undo, false}, {Act::Redo, true}},
             keyFile09(77, 0, Backup)},
            {"a commit, a backup put back, both undone",
             {{Act::Commit, true, 0, 44},
              {Act::Restore, true, 0, 78},
              {Act::Undo, true},
              {Act::Undo, false}},
             keyFile09(2, 0, Original)},
            {"saved between a restore and its undo",
             {{Act::Restore, true, 0, 79},
              {Act::Save, false},
              {Act::Undo, true},
              {Act::Redo, false}},
             keyFile09(79, 0, Backup)},
            {"a setup imported, undone, redone, saved",
             {{Act::Import, true, 0, 16},
              {Act::Undo, false},
              {Act::Redo, true},
              {Act::Save, false}},
             keyFile09(2, 0, {{16, 0, 0}, {31, 0, 1}, {32, 0, 2}})},
            {"a commit, a setup imported over it, the import undone",
             {{Act::Commit, true, 0, 44}, {Act::Import, true, 0, 17}, {Act::Undo, true}},
             keyFile09(2, 0, {{44, 0, 0}, {31, 0, 1}, {32, 0, 2}})},
            {"a failed Open leaves nothing to undo or save",
             {{Act::Commit, true, 0, 44}, {Act::OpenMissing, false}, {Act::Undo, false}},
             {}},
        };
        for (const HistoryCase& c : cases) {
            openFreshFile();

            int number = 0;
            for (const Step& step : c.steps) {
                run(step);
                const QByteArray where =
                    QByteArray(c.name) + ", step " + QByteArray::number(++number);
                QVERIFY2(window().document().isModified() == step.modified, where.constData());
                // Save is offered exactly when there is something to save.
                window().updateIdleState();
                QVERIFY2(saveAction()->isEnabled() ==
                             (step.modified && window().document().bindingCount() > 0),
                         where.constData());
            }
            if (c.saved.isEmpty())
                continue;
            if (window().document().isModified())
                run({Act::Save, false});
            QVERIFY2(readAll(m_path) == c.saved, c.name);
        }
    }

    // The menu and the tool bar name the step Undo and Redo would take.
    void stepsAreNamed()
    {
        openFreshFile();
        QCOMPARE(undoAction()->text(), QStringLiteral("&Undo"));
        bindingList()->selectRow(1);
        commitKey(65);
        QCOMPARE(undoAction()->text(), QStringLiteral("&Undo New Key for Shoot/Hook-Tie Up"));
        QVERIFY(undoAction()->isEnabled());
        QVERIFY(!redoAction()->isEnabled());
        rookieMode()->click();
        QCOMPARE(undoAction()->text(), QStringLiteral("&Undo Rookie Mode On"));
        undoAction()->trigger();
        QCOMPARE(redoAction()->text(), QStringLiteral("&Redo Rookie Mode On"));
        QVERIFY(!rookieMode()->isChecked());
        undoAction()->trigger();
        QCOMPARE(redoAction()->text(), QStringLiteral("&Redo New Key for Shoot/Hook-Tie Up"));
        QCOMPARE(undoAction()->text(), QStringLiteral("&Undo"));
        QVERIFY(!undoAction()->isEnabled());
        // The row Undo changed is selected, its key in the field.
        QCOMPARE(bindingList()->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(bindingList()->selectionModel()->selectedRows().constFirst().row(), 1);
        QCOMPARE(keyEdit()->keyCode(), 31);
        QCOMPARE(cell(1, 2), keyName(31));
    }

    // Undo and Redo from the tool bar while the key field has the focus: the key they put
    // in the field is the document's, which leaving the field does not write back as a
    // change of its own (which would end Redo, and leave the file modified at the state
    // saved). Come into the field again, leaving it is a change again.
    void undoFromTheToolBarInTheKeyField()
    {
        openFreshFile();
        bindingList()->selectRow(1);
        commitKey(65);
        bindingList()->selectRow(2);
        commitKey(44);
        keyEdit()->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), keyEdit());
        undoAction()->trigger(); // row 3 back to D, and selected
        undoAction()->trigger(); // row 2 back to S, and selected
        QCOMPARE(QApplication::focusWidget(), keyEdit());
        QCOMPARE(keyEdit()->keyCode(), 31);
        QVERIFY(!window().document().isModified());
        bindingList()->setFocus(Qt::OtherFocusReason);
        QVERIFY(!window().document().isModified());
        QVERIFY(!undoAction()->isEnabled());
        QCOMPARE(redoAction()->text(), QStringLiteral("&Redo New Key for Shoot/Hook-Tie Up"));

        keyEdit()->setFocus(Qt::OtherFocusReason);
        redoAction()->trigger();
        QCOMPARE(keyEdit()->keyCode(), 65);
        bindingList()->setFocus(Qt::OtherFocusReason);
        QVERIFY(window().document().isModified());
        QCOMPARE(redoAction()->text(), QStringLiteral("&Redo New Key for Wrist Shot/Poke"));

        // Entered anew and left without a key: the row's key written back, as every time.
        keyEdit()->setFocus(Qt::OtherFocusReason);
        bindingList()->setFocus(Qt::OtherFocusReason);
        QVERIFY(!redoAction()->isEnabled());
        QCOMPARE(undoAction()->text(), QStringLiteral("&Undo New Key for Shoot/Hook-Tie Up"));
        undoAction()->trigger();
        QCOMPARE(window().document().binding(1).keyCode, 65u);
    }

    // Undo of a row that is not selected selects it, so the player sees what changed.
    void undoSelectsTheRowItChanges()
    {
        openFreshFile();
        bindingList()->selectRow(2);
        commitKey(44);
        bindingList()->selectRow(0);
        QCOMPARE(keyEdit()->keyCode(), 30);
        undoAction()->trigger();
        QCOMPARE(bindingList()->selectionModel()->selectedRows().constFirst().row(), 2);
        QCOMPARE(keyEdit()->keyCode(), 32);
        QCOMPARE(cell(2, 2), keyName(32));
        redoAction()->trigger();
        QCOMPARE(keyEdit()->keyCode(), 44);
        QCOMPARE(cell(2, 2), keyName(44));
    }
};

QTEST_MAIN(HistoryTest)
#include "HistoryTest.moc"
