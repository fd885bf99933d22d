// The notice above the list after an Open the editor doubts: a size that does not fit
// the layout read, or a folder that names no edition.

#include "app/KeyFileNotice.h"

#include "WindowFixture.h"
#include "app/AccessibleEvents.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QToolButton>
#include <QtTest>

using namespace tovek::app;

// Drives a real editor window through opens of key files written to a test folder, then reads the
// notice's text, button, tool tip and accessibility back from the widgets. A test pairs a folder
// name with bytes in the 09 or the 2005-08 layout; where the two disagree, or the folder names no
// edition, the notice has to appear. The button or its menu then reopens the same file as another
// edition, and the edition list and the table cells show which reading won. The fixture supplies
// the window, the file builders and the recorded message boxes, with a fresh window for each test
// and data row.
class KeyFileNoticeTest : public QObject, private WindowFixture
{
    Q_OBJECT

private:
    KeyFileNotice* keyFileNotice() const { return control<KeyFileNotice>("ntfKeyFile"); }
    QToolButton* noticeActionButton() const { return control<QToolButton>("btnNoticeAction"); }
    // Asked relative to the window, so it holds even when the window itself was never shown, as in
    // the tests that don't activate it.
    bool noticeShown() const { return keyFileNotice()->isVisibleTo(&*m_window); }
    // Asked for as the tool tip is about to show.
    QString noticeToolTip() const
    {
        // The text is read only after the event has been delivered: sendEvent returns once the
        // label has handled it, so a tool tip built on demand is in place by then.
        auto* text = control<QLabel>("lblNoticeText");
        QHelpEvent hover(QEvent::ToolTip, QPoint(1, 1), text->mapToGlobal(QPoint(1, 1)));
        QCoreApplication::sendEvent(text, &hover);
        return text->toolTip();
    }

    // The first number is the key code and the third the action index. The two key codes differ,
    // so the key column shows whether a file was read in its own layout.
    const tovek::test::Records m_records = {{30, 0, 27}, {45, 7, 1}};

private Q_SLOTS:
    // Qt Test runs this before each data row too, so an edition picked or a notice shown by one
    // row can't reach the next.
    void init() { createWindow(); }
    void cleanup() { destroyWindow(); }

    void whatTheNoticeSaysAfterOpen_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("editionBefore");
        QTest::addColumn<QString>("text");      // empty: no notice
        QTest::addColumn<QStringList>("offer"); // the button's text, or its menu's entries

        const QByteArray file09 = keyFile09(2, 1, m_records);
        const QByteArray file2005 = keyFile2005(2, m_records);
        const QString fits09 = QStringLiteral(
            "This file's size fits the Tovek 09 layout. Pick \"Tovek 09\" and open it again.");
        const QStringList older = {QStringLiteral("Tovek 2005"), QStringLiteral("Tovek 06"),
                                   QStringLiteral("Tovek 07"), QStringLiteral("Tovek 08")};
        QTest::newRow("09 file, named folder")
            << QStringLiteral("Tovek09") << file09 << -1 << QString() << QStringList();
        QTest::newRow("2005 file, named folder")
            << QStringLiteral("Tovek 2005") << file2005 << -1 << QString() << QStringList();
        // With the space, "Tovek 09" does not count as naming the edition, while "Tovek09" does;
        // "Tovek 2005" is a name with its space.
        QTest::newRow("09 file, unnamed folder")
            << QStringLiteral("Tovek 09") << file09 << -1 << fits09
            << QStringList{QStringLiteral("&Open as Tovek 09")};
        // Index 2 is Tovek 07. A size that doesn't fit outranks the missing folder name: the text
        // is the one about the 09 layout, not the one about the folder.
        QTest::newRow("09 file, unnamed folder, 07 selected")
            << QStringLiteral("Games") << file09 << 2 << fits09
            << QStringList{QStringLiteral("&Open as Tovek 09")};
        QTest::newRow("09 file in a 08 folder")
            << QStringLiteral("Tovek08") << file09 << -1 << fits09
            << QStringList{QStringLiteral("&Open as Tovek 09")};
        // The four older editions share one layout, so the size can't choose between them and all
        // four are offered.
        QTest::newRow("2005 file in a 09 folder")
            << QStringLiteral("Tovek09") << file2005 << -1
            << QStringLiteral("This file's size fits the layout of Tovek 2005 to 08, not that of "
                              "Tovek 09. Pick the game's edition and open it again.")
            << older;
        // Here the size fits and only the edition is in doubt. With index -1 there is no selection
        // to fall back on, so the text says the file was read without an edition.
        QTest::newRow("2005 file, unnamed folder")
            << QStringLiteral("backup") << file2005 << -1
            << QStringLiteral("The folder \"backup\" names no edition, so the file was read "
                              "without one. Pick the game's edition and open it again.")
            << older;
        // Index 1 is Tovek 06, which the text must name as the edition used. The menu still lists
        // it with the other three.
        QTest::newRow("2005 file, unnamed folder, 06 selected")
            << QStringLiteral("backup") << file2005 << 1
            << QStringLiteral("The folder \"backup\" names no edition; the file was read as "
                              "\"Tovek 06\", the edition selected. If the game is another one, "
                              "pick it and open the file again.")
            << older;
    }

    void whatTheNoticeSaysAfterOpen()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArray, bytes);
        QFETCH(int, editionBefore);
        QFETCH(QString, text);
        QFETCH(QStringList, offer);

        // Has to come before the open, since the selection decides how a file from an unnamed
        // folder is read.
        editionList()->setCurrentIndex(editionBefore);
        open(folder, bytes);
        // An empty expected text stands for a hidden notice; the text and the offer are then not
        // compared.
        QCOMPARE(noticeShown(), !text.isEmpty());
        if (text.isEmpty())
            return;
        QCOMPARE(keyFileNotice()->text(), text);
        QStringList offered;
        // One fitting edition is offered by the button itself, several by a menu on it. Both end
        // up in one list, so the comparison also checks the order of the entries.
        if (QMenu* menu = noticeActionButton()->menu()) {
            for (const QAction* entry : menu->actions())
                offered << entry->text();
        } else {
            offered << noticeActionButton()->text();
        }
        QCOMPARE(offered, offer);
    }

    void buttonOpensTheFileAgainAsTheEditionThatFits()
    {
        const QByteArray bytes = keyFile09(2, 1, m_records);
        open(QStringLiteral("Games"), bytes);
        QCOMPARE(rows().rowCount(), 2);   // 40 bytes as 2005-08: two records of garbage
        QCOMPARE(cell(0, 2), keyName(1)); // the Rookie Mode word read as a key code

        noticeActionButton()->click();
        QVERIFY(m_boxes.errors.isEmpty());
        QVERIFY(!noticeShown());
        QCOMPARE(editionList()->currentIndex(), 4);
        // The row count is 2 in either layout, so it can't prove the second reading; the key in
        // the first row can, changing from code 1 to code 30.
        QCOMPARE(rows().rowCount(), 2);
        QCOMPARE(cell(0, 2), keyName(30));
        QVERIFY(rookieMode()->isChecked());

        // Saved as it came.
        bindingList()->selectRow(0);
        // Commits the key the row already has, so the saved bytes must still equal the original
        // ones.
        commitKey(30);
        window().updateIdleState();
        QVERIFY(window().save());
        QCOMPARE(readAll(dir().path() + QStringLiteral("/Games/user.log")), bytes);
    }

    void menuEntryOverridesTheFoldersEdition()
    {
        const QByteArray bytes = keyFile2005(2, m_records);
        const QString path = writeKeyFile(dir().path(), QStringLiteral("Tovek09"), bytes);
        open(path);
        QVERIFY(noticeShown());
        QMenu* menu = noticeActionButton()->menu();
        QVERIFY(menu != nullptr);
        // The entries stand in the order of the edition list, so entry 3 must select index 3,
        // although the folder names 09.
        menu->actions().at(3)->trigger(); // Tovek 08
        QCOMPARE(editionList()->currentIndex(), 3);
        QVERIFY(!noticeShown());
        QCOMPARE(cell(0, 2), keyName(30));
        QCOMPARE(cell(1, 2), keyName(45));
    }

    void neverBlocksSaveAndGoesAtTheNextOpen()
    {
        open(QStringLiteral("Games"), keyFile09(2, 1, m_records));
        QVERIFY(noticeShown());
        bindingList()->selectRow(1);
        // The row held key 45, so this is a real edit: saving has to be possible while the notice
        // is still up.
        commitKey(44);
        window().updateIdleState();
        QVERIFY(saveAction()->isEnabled());
        QVERIFY(saveAsAction()->isEnabled());

        // The answer stays No for the later opens as well, so changes pending there are dropped in
        // the same way.
        m_boxes.answer = MessageBoxes::Answer::No; // the change is let go
        open(QStringLiteral("Tovek09"), keyFile09(2, 1, m_records));
        QVERIFY(!noticeShown());
        // A failed Open leaves no notice of the file before either.
        open(QStringLiteral("Games"), keyFile09(2, 1, m_records));
        QVERIFY(noticeShown());
        // No such folder exists, so the open fails with one error; the notice from the open just
        // before must be gone all the same.
        open(dir().path() + QStringLiteral("/none/user.log"));
        QCOMPARE(m_boxes.errors.size(), 1);
        QVERIFY(!noticeShown());
    }

    void screenReadersHearItAsAnAlert()
    {
        QList<QAccessible::Event> heard;
        const AccessibleEventListener previous =
            setAccessibleEventListener([&](QAccessibleEvent& event) {
                // Other widgets raise accessibility events during an open too; only those of the
                // notice count.
                if (event.object() == keyFileNotice())
                    heard << event.type();
            });
        // A failing check returns from the test at once, so the listener is put back by a guard.
        // Left installed, it would go on writing to a local list that no longer exists. The guard
        // is declared after the list and therefore runs before the list is destroyed.
        const auto restore = qScopeGuard([previous] { setAccessibleEventListener(previous); });
        m_boxes.answer = MessageBoxes::Answer::No; // the box set from the file is a change
        open(QStringLiteral("Tovek09"), keyFile09(2, 1, m_records));
        QVERIFY(heard.isEmpty());
        open(QStringLiteral("Games"), keyFile09(2, 1, m_records));
        // Comparing the whole list demands exactly one event: a second alert would fail as surely
        // as none.
        QCOMPARE(heard, QList<QAccessible::Event>{QAccessible::Alert});
        QCOMPARE(keyFileNotice()->accessibleDescription(), keyFileNotice()->text());
    }

    // The keyboard reaches both buttons with Tab; the close button closes it with Space.
    void buttonsAreReachedByTab()
    {
        // Keyboard focus needs an active window; without one, focusWidget() would not follow the
        // Tab key.
        QVERIFY(activate(window()));
        open(QStringLiteral("Games"), keyFile09(2, 1, m_records));
        QVERIFY(noticeShown());
        rookieMode()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(rookieMode(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), noticeActionButton());
        QTest::keyClick(noticeActionButton(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control<QWidget>("btnNoticeClose"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY(!noticeShown());
        // Hidden, the notice is passed by: Tab goes from the box to the list.
        rookieMode()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(rookieMode(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), bindingList());
    }

    void altOOpensTheFileAgain()
    {
        QVERIFY(activate(window()));
        open(QStringLiteral("Games"), keyFile09(2, 1, m_records));
        // Screen readers tell the shortcut, which works wherever the focus is.
        QCOMPARE(noticeActionButton()->accessibleDescription(), QStringLiteral("Alt+O"));
        // Focus is put outside the notice on purpose, to show that the shortcut doesn't depend on
        // it.
        bindingList()->setFocus(Qt::OtherFocusReason);
        // Sent, not posted as the window system's: Qt then runs the shortcut map first.
        QKeyEvent altO(QEvent::KeyPress, Qt::Key_O, Qt::AltModifier, QStringLiteral("o"));
        QCoreApplication::sendEvent(bindingList(), &altO);
        // A button's mnemonic clicks it after showing it pressed for a moment.
        QTRY_COMPARE(editionList()->currentIndex(), 4);
        QVERIFY(!noticeShown());
    }

    // The player picks a layout in the edition list: the tool tip says so, in the
    // list's own words, where the command line would name its --edition.
    void toolTipPointsToTheEditionList_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("ending");

        QTest::newRow("09 file read as 2005-08")
            << QStringLiteral("Games") << keyFile09(2, 1, m_records)
            << QStringLiteral("; the size fits the 09 layout (choose \"Tovek 09\" in the Game "
                              "edition list and open the file again)");
        QTest::newRow("2005-08 file read as 09")
            << QStringLiteral("Tovek09") << keyFile2005(2, m_records)
            << QStringLiteral("; the size fits the 2005-08 layout (choose \"Tovek 2005\", "
                              "\"Tovek 06\", \"Tovek 07\" or \"Tovek 08\" in the Game edition "
                              "list and open the file again)");
    }

    void toolTipPointsToTheEditionList()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, ending);
        open(folder, bytes);
        QVERIFY(noticeShown());
        const QString toolTip = noticeToolTip();
        // Only the end of the first line is compared, so what stands before the semicolon is free
        // to differ. The search for "--edition" covers the whole tool tip.
        QVERIFY2(toolTip.section(QLatin1Char('\n'), 0, 0).endsWith(ending), qPrintable(toolTip));
        QVERIFY2(!toolTip.contains(QStringLiteral("--edition")), qPrintable(toolTip));
        QCOMPARE(editionList()->accessibleName(), QStringLiteral("Game edition"));
    }

    void toolTipNamesAFewRowsOfEachFinding()
    {
        // Fourteen rows with one key, and actions that the tables have not.
        tovek::test::Records records;
        // Gives action indices 500 to 513, all on key code 30, which yields both kinds of finding:
        // unknown actions and a key bound many times.
        for (std::uint32_t row = 0; row < 14; ++row)
            records.push_back({30, 0, 500 + row});
        open(QStringLiteral("Games"), keyFile2005(2, records));
        QVERIFY(noticeShown());
        const QStringList findings = noticeToolTip().split(QLatin1Char('\n'));
        // Ten rows are named singly, one line counts the remaining 14 - 10 = 4, and one line
        // covers the shared key: 10 + 1 + 1 = 12.
        QCOMPARE(findings.size(), 12);
        QVERIFY2(findings[0].startsWith(QStringLiteral("row 1: action index 500 has no action")),
                 qPrintable(findings[0]));
        // Rows are counted from 1 and the list from 0, so findings[9] is row 10 with index 500 + 9
        // = 509, the last one named singly.
        QVERIFY2(findings[9].startsWith(QStringLiteral("row 10: action index 509 ")),
                 qPrintable(findings[9]));
        QVERIFY2(findings[10].startsWith(
                     QStringLiteral("4 more rows have action indices with no action in")),
                 qPrintable(findings[10]));
        QVERIFY2(findings[11].startsWith(
                     QStringLiteral("key \"A\" (code 30) is bound to 14 rows: row 1 ")),
                 qPrintable(findings[11]));
        // The key's line has the same limit of ten rows within itself, ending with "and 4 more".
        QVERIFY2(
            findings[11].endsWith(QStringLiteral(", row 10 \"Unknown action 509\" and 4 more")),
            qPrintable(findings[11]));
    }

    void closeButtonHidesIt()
    {
        open(QStringLiteral("Games"), keyFile09(2, 1, m_records));
        // Its icons, drawn when it first shows.
        QVERIFY(!control<QLabel>("lblNoticeIcon")->pixmap().isNull());
        QVERIFY(!control<QToolButton>("btnNoticeClose")->icon().isNull());
        control<QToolButton>("btnNoticeClose")->click();
        QVERIFY(!noticeShown());
        // The button is drawn as an icon, so screen readers depend on this name to say what it
        // does.
        QCOMPARE(control<QToolButton>("btnNoticeClose")->accessibleName(),
                 QStringLiteral("Close the notice"));
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(KeyFileNoticeTest)
#include "KeyFileNoticeTest.moc"
