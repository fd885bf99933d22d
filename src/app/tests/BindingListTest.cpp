#include "WindowFixture.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QtTest>

using namespace tovek::app;

class BindingListTest : public QObject, private WindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init() { createWindow(); }
    void cleanup() { destroyWindow(); }

    void columnsAndSelectionBehaviour()
    {
        QCOMPARE(rows().columnCount(), 3);
        QCOMPARE(rows().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Extended"));
        QCOMPARE(rows().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Action"));
        QCOMPARE(rows().headerData(2, Qt::Horizontal).toString(), QStringLiteral("Key"));
        QCOMPARE(lstScanCodes()->columnWidth(0), 60);
        QCOMPARE(lstScanCodes()->columnWidth(1), 170);
        QCOMPARE(lstScanCodes()->columnWidth(2), 55);
        QCOMPARE(lstScanCodes()->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(lstScanCodes()->selectionBehavior(), QAbstractItemView::SelectRows);
        const QPalette palette = lstScanCodes()->palette();
        QCOMPARE(palette.color(QPalette::Inactive, QPalette::Highlight),
                 palette.color(QPalette::Active, QPalette::Highlight));
    }

    void rowsShowMarkActionAndKeyInFileOrder()
    {
        open(QStringLiteral("Tovek 2005"),
             keyFile2005(
                 1,
                 {{28, 0, 0}, {156, 0, 1}, {256 + 28, 0, 5}, {0x8000001Du, 0, 22}, {157, 0, 30}}));
        QCOMPARE(cmbTovekMode()->currentIndex(), 0);
        QCOMPARE(rows().rowCount(), 5);
        const struct
        {
            const char* mark;
            const char* action;
            const char* key;
        } expected[] = {
            {"N", "Pass/Switch", "Enter"}, {"Y", "Shoot/Dive", "Enter"},  {"N", "Pause", "Enter"},
            {"N", "Alt", "Ctrl"},          {"Y", "M. Deke Down", "Ctrl"},
        };
        for (int row = 0; row < 5; ++row) {
            QCOMPARE(cell(row, 0), QString::fromLatin1(expected[row].mark));
            QCOMPARE(cell(row, 1), QString::fromLatin1(expected[row].action));
            QCOMPARE(cell(row, 2), QString::fromLatin1(expected[row].key));
        }
    }

    void emptyFileStillSetsTheRookieBox()
    {
        open(QStringLiteral("Tovek09"), keyFile09(1, 1, {}));
        QCOMPARE(rows().rowCount(), 0);
        QVERIFY(chkRookieMode()->isChecked());
        QVERIFY(window().document().isModified());
    }

    void rookieBoxFollowsTheFileAndMarksOnlyAChange()
    {
        open(QStringLiteral("Tovek09"), keyFile09(1, 1, {{30, 0, 0}}));
        QVERIFY(chkRookieMode()->isChecked());
        QVERIFY(window().document().isModified());

        window().updateIdleState();
        actFileSave()->trigger();
        QVERIFY(!window().document().isModified());

        // The same file again: the box already shows its flag, nothing is marked.
        actFileOpen()->trigger();
        QVERIFY(chkRookieMode()->isChecked());
        QVERIFY(!window().document().isModified());

        // An older layout file has no Rookie Mode: the box clears and marks the change.
        open(QStringLiteral("Tovek08"), keyFile2005(1, {{30, 0, 0}}));
        QVERIFY(!chkRookieMode()->isChecked());
        QVERIFY(window().document().isModified());
    }

    void editionChangeRereadsTheSelectedDescriptionOnly()
    {
        open(QStringLiteral("Tovek 2005"), keyFile2005(1, {{57, 0, 1}}));
        lstScanCodes()->selectRow(0);
        QVERIFY(lblAction()->text().startsWith(
            QStringLiteral("With Puck - Shoot/One Timer\nWithout Puck - Block/Dive")));
        QCOMPARE(edtNewKey2()->text(), QStringLiteral("Space"));
        QCOMPARE(edtNewKey2()->keyCode(), 57);

        pickEdition(1);
        QCOMPARE(lblAction()->text(),
                 QStringLiteral("With Puck - Shoot\nWithout Puck + Modifier - Slash\n"
                                "Fighting - High Punch\nFaceoffs - Shoot"));
        QCOMPARE(cell(0, 1), QStringLiteral("Shoot/Dive"));
        QVERIFY(!window().document().isModified());
    }

    void editionChangeWithoutSelectionChangesNothingVisible()
    {
        open(QStringLiteral("Tovek 2005"), keyFile2005(1, {{57, 0, 1}}));
        pickEdition(3);
        QCOMPARE(lblAction()->text(), QStringLiteral("Action"));
        QCOMPARE(edtNewKey2()->text(), QString());
        QCOMPARE(cell(0, 1), QStringLiteral("Shoot/Dive"));
        QVERIFY(!window().document().isModified());
    }

    void laterEditionsDescribeNothing_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("action");
        const QString openIce = QStringLiteral("Open Ice Control/Dive-Block");
        const QString wristShot = QStringLiteral("Wrist Shot/Poke");
        QTest::newRow("07") << QStringLiteral("Tovek07") << keyFile2005(1, {{16, 0, 2}}) << 2
                            << openIce;
        QTest::newRow("08") << QStringLiteral("Tovek08") << keyFile2005(1, {{16, 0, 2}}) << 3
                            << wristShot;
        QTest::newRow("09") << QStringLiteral("Tovek09") << keyFile09(1, 0, {{16, 0, 2}}) << 4
                            << wristShot;
        // No edition: read like the older editions, named from the 09 tables.
        QTest::newRow("none") << QStringLiteral("Games") << keyFile2005(1, {{16, 0, 2}}) << -1
                              << wristShot;
    }

    void laterEditionsDescribeNothing()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArray, bytes);
        QFETCH(int, edition);
        QFETCH(QString, action);
        open(folder, bytes);
        QCOMPARE(cmbTovekMode()->currentIndex(), edition);
        QCOMPARE(cell(0, 1), action);
        lstScanCodes()->selectRow(0);
        QCOMPARE(lblAction()->text(), QString());
        QCOMPARE(edtNewKey2()->text(), QStringLiteral("Q"));
        QCOMPARE(edtNewKey2()->keyCode(), 16);
    }

    void deselectionChangesNoText()
    {
        open(QStringLiteral("Tovek06"), keyFile2005(1, {{30, 0, 5}, {31, 0, 6}}));
        lstScanCodes()->selectRow(1);
        window().updateIdleState();
        QVERIFY(!control<QWidget>("Panel")->isHidden());
        const QString description = lblAction()->text();
        QCOMPARE(description, QStringLiteral("With Puck - Modifier\nWithout Puck - Modifier"));

        lstScanCodes()->clearSelection();
        QCOMPARE(lblAction()->text(), description);
        QCOMPARE(edtNewKey2()->text(), QStringLiteral("S"));
        window().updateIdleState();
        QVERIFY(control<QWidget>("Panel")->isHidden());
    }

    void openRemovesTheSelectionAndHidesThePane()
    {
        open(QStringLiteral("Tovek06"), keyFile2005(1, {{30, 0, 5}}));
        lstScanCodes()->selectRow(0);
        window().updateIdleState();
        QVERIFY(!control<QWidget>("Panel")->isHidden());
        actFileOpen()->trigger();
        window().updateIdleState();
        QVERIFY(control<QWidget>("Panel")->isHidden());
        QCOMPARE(rows().rowCount(), 1);
    }

    void unknownActionIndicesAreNamedAndKept()
    {
        open(QStringLiteral("Tovek08"),
             keyFile2005(1, {{30, 0, 27}, {31, 0, 4294967295u}, {32, 0, 26}}));
        QCOMPARE(cell(0, 1), QStringLiteral("Unknown action 27"));
        QCOMPARE(cell(1, 1), QStringLiteral("Unknown action 4294967295"));
        QCOMPARE(cell(2, 1), QStringLiteral("Down"));
        lstScanCodes()->selectRow(0);
        QCOMPARE(lblAction()->text(), QStringLiteral("Unknown action 27"));

        // Under an edition that has the row, the description is read from it.
        pickEdition(0);
        QCOMPARE(lblAction()->text(), QStringLiteral("Manual Deke Left\nBruise Control Left"));

        pickEdition(3);
        chkRookieMode()->click();
        window().updateIdleState();
        actFileSave()->trigger();
        QCOMPARE(readAll(mDialogs.openAnswer),
                 keyFile2005(1, {{30, 0, 27}, {31, 0, 4294967295u}, {32, 0, 26}}));
    }

    void sharedKeysAreMarkedAndFollowRebindsAndOpens()
    {
        const auto tip = [this](int row) {
            return rows().index(row, 2).data(Qt::ToolTipRole).toString();
        };
        const auto marked = [this](int row) {
            return !rows().index(row, 2).data(Qt::DecorationRole).isNull();
        };
        open(QStringLiteral("Tovek06"),
             keyFile2005(1, {{30, 0, 0}, {30, 0, 1}, {31, 0, 2}, {30, 0, 5}, {158, 0, 6}}));
        QVERIFY(marked(0));
        QCOMPARE(tip(0), QStringLiteral("Also bound to: Shoot, Pause"));
        QVERIFY(!marked(2));
        QCOMPARE(tip(2), QString());
        // 158 is the extended twin of 30: another key, though the names match.
        QVERIFY(!marked(4));

        lstScanCodes()->selectRow(1);
        QCOMPARE(lblSharedKey()->text(), QStringLiteral("Also bound to: Pass/Switch, Pause"));

        commitKey(32);
        QVERIFY(!marked(1));
        QCOMPARE(lblSharedKey()->text(), QString());
        QCOMPARE(tip(0), QStringLiteral("Also bound to: Pause"));

        lstScanCodes()->selectRow(2);
        commitKey(30);
        QCOMPARE(lblSharedKey()->text(), QStringLiteral("Also bound to: Pass/Switch, Pause"));
        QCOMPARE(tip(0), QStringLiteral("Also bound to: Wrist Shot/Poke, Pause"));
        QCOMPARE(window().document().bindings()[2].keyCode,
                 30u); // the file is not touched otherwise

        open(QStringLiteral("Tovek07"), keyFile2005(1, {{30, 0, 0}, {31, 0, 1}}));
        QVERIFY(!marked(0));
        QVERIFY(!marked(1));
    }

    void commitRefreshesTheSelectedRowsKeyTexts()
    {
        open(QStringLiteral("Tovek06"), keyFile2005(1, {{30, 7, 5}, {31, 8, 6}}));
        lstScanCodes()->selectRow(1);
        commitKey(157);
        QCOMPARE(cell(1, 0), QStringLiteral("Y"));
        QCOMPARE(cell(1, 2), QStringLiteral("Ctrl"));
        QCOMPARE(cell(0, 2), QStringLiteral("A"));
        QCOMPARE(window().document().bindings()[1].keyCode, 157u);
        QCOMPARE(window().document().bindings()[1].extra, 8u);
        QVERIFY(window().document().isModified());
    }
};

QTEST_MAIN(BindingListTest)
#include "BindingListTest.moc"
