#include "WindowFixture.h"
#include "app/BindingListView.h"
#include "document/ActionTables.h"
#include "keys/KeyNames.h"
#include "keys/KeyboardServices.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QtTest>
#include <cmath>

using namespace tovek::app;

namespace {

// US names for a test that chooses layouts of its own, and again when it ends.
struct UsNamesBeforeAndAfter
{
    UsNamesBeforeAndAfter() { tovek::keys::useUsKeyboardLayout(); }
    ~UsNamesBeforeAndAfter() { tovek::keys::useUsKeyboardLayout(); }
    UsNamesBeforeAndAfter(const UsNamesBeforeAndAfter&) = delete;
    UsNamesBeforeAndAfter& operator=(const UsNamesBeforeAndAfter&) = delete;
};

} // namespace

class BindingListTest : public QObject, private WindowFixture
{
    Q_OBJECT

private:
    // Gives the list as its own class, needed for focusFrameRect(). A missing list ends the run,
    // since there is no reference to return.
    BindingListView& list()
    {
        auto* view = window().findChild<BindingListView*>(QStringLiteral("lstScanCodes"));
        if (view == nullptr)
            qFatal("the window has no binding list");
        return *view;
    }

    // Gives -1 unless exactly one row is selected. selectedRows() counts a row only when all its
    // columns are selected, so this also shows that selection covers whole rows.
    int selectedRow()
    {
        const QModelIndexList selected = list().selectionModel()->selectedRows();
        return selected.size() == 1 ? selected.constFirst().row() : -1;
    }

    // The window on screen and active, with the list given the focus as the window
    // gives it back when a dialog closes.
    bool showWithListFocused()
    {
        // A widget reports the focus only while its window is active, so activation is awaited
        // first. Callers wrap the result in QVERIFY, which turns a window that never became active
        // into a failure there.
        window().show();
        QApplication::setActiveWindow(&window());
        if (!QTest::qWaitForWindowActive(&window()))
            return false;
        list().setFocus(Qt::ActiveWindowFocusReason);
        return list().hasFocus();
    }

    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // list, whose origin lies above the header.
    void clickCell(int row, int column)
    {
        const QRect cell = list().visualRect(rows().index(row, column));
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, cell.center());
    }

    // The picture must be a grab of the viewport, taken with the present scroll position and
    // column widths, or the rectangle cuts out the wrong cell.
    QImage cellImage(const QImage& picture, int row, int column)
    {
        return picture.copy(list().visualRect(rows().index(row, column)));
    }

    // The width of the widest name any key has now.
    int keyNamesWidth() const
    {
        const QFontMetrics metrics(bindingList()->font());
        int widest = 0;
        // Codes 0 to 127 are enough: an extended key is named by its low seven bits, so 198 has
        // the name of 70.
        for (std::uint32_t code = 0; code < 128; ++code)
            widest = std::max(widest, metrics.horizontalAdvance(keyName(code)));
        return widest;
    }

private Q_SLOTS:
    // QtTest calls init() before and cleanup() after each test function, also when a check in it
    // failed.
    void init() { createWindow(); }
    void cleanup() { destroyWindow(); }

    void columnsAndSelectionBehaviour()
    {
        QCOMPARE(rows().columnCount(), 3);
        QCOMPARE(rows().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Extended"));
        QCOMPARE(rows().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Action"));
        QCOMPARE(rows().headerData(2, Qt::Horizontal).toString(), QStringLiteral("Key"));
        QCOMPARE(bindingList()->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(bindingList()->selectionBehavior(), QAbstractItemView::SelectRows);
        const QPalette palette = bindingList()->palette();
        // With equal colours the selected row looks the same while another window is active.
        QCOMPARE(palette.color(QPalette::Inactive, QPalette::Highlight),
                 palette.color(QPalette::Active, QPalette::Highlight));
    }

    // QtTest pairs this with the test of the same name by the _data suffix and runs that test once
    // per row.
    void columnsFitTheirLongestTextsAtAnyFont_data()
    {
        QTest::addColumn<int>("pixelSize"); // 0: the desktop's font
        QTest::newRow("desktop font") << 0;
        QTest::newRow("designed size") << 11;
        QTest::newRow("large") << 26;
    }

    void columnsFitTheirLongestTextsAtAnyFont()
    {
        QFETCH(int, pixelSize);
        // A size of 0 leaves the font alone; otherwise the font is set on the window and reaches
        // the list by inheritance, so the columns have to follow a change made after they were set
        // up.
        if (pixelSize > 0) {
            QFont font = window().font();
            font.setPixelSize(pixelSize);
            window().setFont(font);
        }
        // Every text a cell can hold: the marks, the action names of every edition,
        // and the name of every key.
        QStringList texts[3] = {{QStringLiteral("Y"), QStringLiteral("N")}, {}, {}};
        for (const tovek::document::EditionInfo& edition : tovek::document::Editions) {
            for (std::u16string_view name : edition.actions.names)
                texts[1] << QString::fromStdU16String(std::u16string(name));
        }
        for (int scan = 0; scan < 128; ++scan)
            texts[2] << QString::fromStdU16String(tovek::keys::keyName(scan));
        // Makes sure the longest names really are among the texts; the loop below would pass with
        // nothing to measure if the tables came out empty.
        QVERIFY(texts[1].contains(QStringLiteral("Open Ice Control/Dive-Block")));
        QVERIFY(texts[2].contains(keyName(70)));

        const QFontMetrics metrics(list().font());
        // Item views draw text this far in from each side of a cell, so a column has to hold the
        // text plus twice the margin.
        const int margin =
            list().style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list()) + 1;
        // The designed widths belong to an 11 pixel font and grow with it. At 26 pixels the Action
        // column needs 170 * 26 / 11 = 401.8, rounded to 402. QFontInfo gives the pixel size in
        // use even where the font was set in points.
        const double scale = QFontInfo(list().font()).pixelSize() / 11.0;
        const int designed[3] = {60, 170, 55};
        for (int column = 0; column < 3; ++column) {
            const int width = list().columnWidth(column);
            for (const QString& text : texts[column]) {
                QVERIFY2(
                    metrics.horizontalAdvance(text) + 2 * margin <= width,
                    qPrintable(
                        QStringLiteral("'%1' is cut in a column %2 wide").arg(text).arg(width)));
            }
            // The heading must fit as well as the cells: a column of "Y" and "N" is narrower in
            // its texts than in its title.
            QVERIFY(width >= list().horizontalHeader()->sectionSizeHint(column));
            QVERIFY(width >= std::lround(designed[column] * scale));
        }
        // At the designed size the scale is 1 and the designed width is kept exactly, which also
        // means that the longest action name does not push it wider.
        if (pixelSize == 11) {
            QCOMPARE(list().columnWidth(1), 170);
        } else if (pixelSize == 26) {
            QVERIFY(list().columnWidth(1) >= 402);
            // The rows have to grow with the font too, or large letters would be cut at the top
            // and bottom.
            QVERIFY(list().verticalHeader()->defaultSectionSize() > metrics.height());
        }
    }

    void sharedKeyNameIsDrawnWhole()
    {
        // Rows 0 and 1 share Scroll Lock; row 2's key has the same name but is another
        // key (the extended twin), row 3 is an unshared "N" row.
        open(QStringLiteral("Tovek06"),
             keyFile2005(1, {{70, 0, 0}, {70, 0, 1}, {198, 0, 2}, {31, 0, 3}, {31 + 128, 0, 4}}));
        QCOMPARE(cell(0, 2), keyName(70)); // Scroll Lock
        QCOMPARE(cell(2, 2), keyName(70));
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        // Without the focus, which would frame the rows' area, the first row among them.
        editionList()->setFocus(Qt::OtherFocusReason);
        QVERIFY(!list().hasFocus());
        const QImage picture = list().viewport()->grab().toImage();

        // The key cell of a shared key looks exactly like one of the same name without
        // the notice, and the name is not cut.
        QCOMPARE(cellImage(picture, 0, 2), cellImage(picture, 2, 2));
        const QFontMetrics metrics(list().font());
        const QRect keyCell = list().visualRect(rows().index(0, 2));
        QVERIFY(metrics.horizontalAdvance(keyName(70)) < keyCell.width());
        // The mark is drawn in the first column instead.
        QVERIFY(cellImage(picture, 0, 0) != cellImage(picture, 3, 0));
        QCOMPARE(cellImage(picture, 0, 0), cellImage(picture, 1, 0));

        // The notice is on the whole row.
        for (int column = 0; column < 3; ++column) {
            QCOMPARE(rows().index(0, column).data(Qt::ToolTipRole).toString(),
                     QStringLiteral("Also bound to: Shoot"));
            QVERIFY(rows().index(2, column).data(Qt::ToolTipRole).isNull());
        }
    }

    void keyboardMovesWholeRows()
    {
        open(QStringLiteral("Tovek06"),
             keyFile2005(1, {{30, 0, 0}, {21, 0, 1}, {157, 0, 2}, {200, 0, 3}, {31, 0, 4}}));
        QVERIFY(showWithListFocused());
        // After an Open nothing is current: the focus frame goes round the rows' area, and
        // Down goes to the first row.
        QVERIFY(!list().currentIndex().isValid());
        QCOMPARE(list().focusFrameRect(), list().viewport()->rect());
        QTest::keyClick(&list(), Qt::Key_Down);
        QCOMPARE(selectedRow(), 0);

        // A click in the key column makes that row current, yet the keys act on rows.
        clickCell(1, 2);
        QCOMPARE(selectedRow(), 1);
        QTest::keyClick(&list(), Qt::Key_End);
        QCOMPARE(selectedRow(), 4);
        QTest::keyClick(&list(), Qt::Key_Home);
        QCOMPARE(selectedRow(), 0);
        QTest::keyClick(&list(), Qt::Key_Right);
        QCOMPARE(selectedRow(), 0);
        QTest::keyClick(&list(), Qt::Key_Down);
        QCOMPARE(selectedRow(), 1);
    }

    void typingFindsRowsByTheirFirstColumn()
    {
        // Row 1's key is named "Y"; only the first column counts, so "y" finds row 2.
        open(QStringLiteral("Tovek06"),
             keyFile2005(1, {{30, 0, 0}, {21, 0, 1}, {157, 0, 2}, {200, 0, 3}, {31, 0, 4}}));
        // Confirms the trap is set: were the search to use the clicked Key column, it would stop
        // at row 1.
        QCOMPARE(cell(1, 2), QStringLiteral("Y"));
        QVERIFY(showWithListFocused());
        clickCell(0, 2);
        QTest::keyClicks(&list(), QStringLiteral("y"));
        QCOMPARE(selectedRow(), 2);
        // The same letter again goes on to the next match: 157 and 200 both have bit 7 set, so
        // rows 2 and 3 both start with "Y".
        QTest::keyClicks(&list(), QStringLiteral("y"));
        QCOMPARE(selectedRow(), 3);
    }

    void focusFrameSurroundsTheWholeRow()
    {
        open(QStringLiteral("Tovek06"), keyFile2005(1, {{30, 0, 0}, {31, 0, 1}}));
        QVERIFY(showWithListFocused());
        clickCell(1, 2);
        const QRect frame = list().focusFrameRect();
        QCOMPARE(frame.left(), list().visualRect(rows().index(1, 0)).left());
        QCOMPARE(frame.right(), list().visualRect(rows().index(1, 2)).right());
        QCOMPARE(frame.top(), list().visualRect(rows().index(1, 2)).top());
        QCOMPARE(frame.height(), list().rowHeight(1));

        // Drawn as after keyboard navigation, the frame's edge shows at the row's left
        // end, and no cell edge inside the row carries one.
        window().setAttribute(Qt::WA_KeyboardFocusChange);
        // The frame may be dotted: its edge is looked for along the row's whole height.
        const QImage picture = list().viewport()->grab().toImage();
        const auto edgeAt = [&](int x) {
            for (int y = frame.top() + 1; y < frame.bottom(); ++y) {
                if (picture.pixel(x, y) != picture.pixel(x + 1, y))
                    return true;
            }
            return false;
        };
        QVERIFY(edgeAt(frame.left()));
        for (int column = 1; column < 3; ++column) {
            const int left = list().visualRect(rows().index(1, column)).left();
            QVERIFY2(!edgeAt(left - 1) && !edgeAt(left), qPrintable(QString::number(column)));
        }

        // The next Open leaves no row current, though the list keeps the focus: the frame
        // goes round the rows' area, its edge beside the first row's left end.
        openAction()->trigger();
        QFocusEvent focusBack(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(&list(), &focusBack);
        QVERIFY(!list().currentIndex().isValid());
        QCOMPARE(list().focusFrameRect(), list().viewport()->rect());
        const QImage unfocused = list().viewport()->grab().toImage();
        const QRect firstRow = list().visualRect(rows().index(0, 0));
        bool marked = false;
        for (int y = firstRow.top() + 1; y < firstRow.bottom() && !marked; ++y)
            marked = unfocused.pixel(0, y) != unfocused.pixel(1, y);
        QVERIFY(marked);
    }

    void rowsShowMarkActionAndKeyInFileOrder()
    {
        // The mark is bit 7 of the code, not a comparison with 128: 256 + 28 = 284 and 0x8000001D
        // are both above 128 but have the bit clear, so they show "N". The name comes from the low
        // seven bits, 28 and 29.
        open(QStringLiteral("Tovek 2005"),
             keyFile2005(
                 1,
                 {{28, 0, 0}, {156, 0, 1}, {256 + 28, 0, 5}, {0x8000001Du, 0, 22}, {157, 0, 30}}));
        QCOMPARE(editionList()->currentIndex(), 0);
        QCOMPARE(rows().rowCount(), 5);
        const struct
        {
            const char* mark;
            const char* action;
            std::uint32_t key; // named by its low seven bits: Enter, Ctrl
        } expected[] = {
            {"N", "Pass/Switch", 28}, {"Y", "Shoot/Dive", 28},   {"N", "Pause", 28},
            {"N", "Alt", 29},         {"Y", "M. Deke Down", 29},
        };
        for (int row = 0; row < 5; ++row) {
            QCOMPARE(cell(row, 0), QString::fromLatin1(expected[row].mark));
            QCOMPARE(cell(row, 1), QString::fromLatin1(expected[row].action));
            QCOMPARE(cell(row, 2), keyName(expected[row].key));
        }
    }

    void emptyFileStillSetsTheRookieBox()
    {
        // With no records there is no row to fill, yet the file's flag still has to reach the box.
        // The box was clear in the new window, so ticking it marks the document as modified.
        open(QStringLiteral("Tovek09"), keyFile09(1, 1, {}));
        QCOMPARE(rows().rowCount(), 0);
        QVERIFY(rookieMode()->isChecked());
        QVERIFY(window().document().isModified());
    }

    void rookieBoxFollowsTheFileAndMarksOnlyAChange()
    {
        open(QStringLiteral("Tovek09"), keyFile09(1, 1, {{30, 0, 0}}));
        QVERIFY(rookieMode()->isChecked());
        QVERIFY(window().document().isModified());

        // Save is enabled in the idle update, and trigger() on a disabled action does nothing, so
        // without this call the document would stay modified.
        window().updateIdleState();
        saveAction()->trigger();
        QVERIFY(!window().document().isModified());

        // The same file again: the box already shows its flag, nothing is marked.
        openAction()->trigger();
        QVERIFY(rookieMode()->isChecked());
        QVERIFY(!window().document().isModified());

        // An older layout file has no Rookie Mode: the box clears and marks the change.
        open(QStringLiteral("Tovek08"), keyFile2005(1, {{30, 0, 0}}));
        QVERIFY(!rookieMode()->isChecked());
        QVERIFY(window().document().isModified());
    }

    void editionChangeRereadsTheSelectedDescriptionOnly()
    {
        open(QStringLiteral("Tovek 2005"), keyFile2005(1, {{57, 0, 1}}));
        bindingList()->selectRow(0);
        // Only the start is compared, as this description goes on beyond these two lines.
        QVERIFY(actionLabel()->text().startsWith(
            QStringLiteral("With Puck - Shoot/One Timer\nWithout Puck - Block/Dive")));
        QCOMPARE(keyEdit()->text(), QStringLiteral("Space"));
        QCOMPARE(keyEdit()->keyCode(), 57);

        pickEdition(1);
        QCOMPARE(actionLabel()->text(),
                 QStringLiteral("With Puck - Shoot\nWithout Puck + Modifier - Slash\n"
                                "Fighting - High Punch\nFaceoffs - Shoot"));
        // The row keeps the name it got when the file was opened. Under the new edition action 1
        // is called "Shoot", so a list that was filled again would show here.
        QCOMPARE(cell(0, 1), QStringLiteral("Shoot/Dive"));
        // Picking another edition changes only what is displayed; it must not lead to a question
        // about saving.
        QVERIFY(!window().document().isModified());
    }

    void editionChangeWithoutSelectionChangesNothingVisible()
    {
        open(QStringLiteral("Tovek 2005"), keyFile2005(1, {{57, 0, 1}}));
        pickEdition(3);
        // "Action" is the label's text before any row has been selected, so the change of edition
        // has written nothing to the pane.
        QCOMPARE(actionLabel()->text(), QStringLiteral("Action"));
        QCOMPARE(keyEdit()->text(), QString());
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
        // Action index 2 has another name in 07 than in 08 and 09, so the rows also show which
        // table was used. Only the 09 file is built in the newer layout.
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
        QCOMPARE(editionList()->currentIndex(), edition);
        QCOMPARE(cell(0, 1), action);
        bindingList()->selectRow(0);
        // The description is empty for these editions, but the key field is still filled from the
        // record.
        QCOMPARE(actionLabel()->text(), QString());
        QCOMPARE(keyEdit()->text(), QStringLiteral("Q"));
        QCOMPARE(keyEdit()->keyCode(), 16);
    }

    void deselectionChangesNoText()
    {
        open(QStringLiteral("Tovek06"), keyFile2005(1, {{30, 0, 5}, {31, 0, 6}}));
        bindingList()->selectRow(1);
        window().updateIdleState();
        // isHidden() tells whether the pane itself was hidden. isVisible() would not do, as it is
        // false for every child of a window that is not on screen.
        QVERIFY(!control<QWidget>("Panel")->isHidden());
        const QString description = actionLabel()->text();
        QCOMPARE(description, QStringLiteral("With Puck - Modifier\nWithout Puck - Modifier"));

        // Clearing the selection leaves the texts as they are; the pane goes only with the next
        // idle update, so the two steps are checked apart.
        bindingList()->clearSelection();
        QCOMPARE(actionLabel()->text(), description);
        QCOMPARE(keyEdit()->text(), QStringLiteral("S"));
        window().updateIdleState();
        QVERIFY(control<QWidget>("Panel")->isHidden());
    }

    void openRemovesTheSelectionAndHidesThePane()
    {
        open(QStringLiteral("Tovek06"), keyFile2005(1, {{30, 0, 5}}));
        bindingList()->selectRow(0);
        window().updateIdleState();
        QVERIFY(!control<QWidget>("Panel")->isHidden());
        // Opens the file once more. The selected row goes with the old rows, and the idle update
        // then hides the pane.
        openAction()->trigger();
        window().updateIdleState();
        QVERIFY(control<QWidget>("Panel")->isHidden());
        QCOMPARE(rows().rowCount(), 1);
    }

    void unknownActionIndicesAreNamedAndKept()
    {
        // Index 26 is the last one with a name here and 27 the first without. 4294967295 is the
        // largest 32-bit value and must be shown unsigned, not as -1.
        open(QStringLiteral("Tovek08"),
             keyFile2005(1, {{30, 0, 27}, {31, 0, 4294967295u}, {32, 0, 26}}));
        QCOMPARE(cell(0, 1), QStringLiteral("Unknown action 27"));
        QCOMPARE(cell(1, 1), QStringLiteral("Unknown action 4294967295"));
        QCOMPARE(cell(2, 1), QStringLiteral("Down"));
        bindingList()->selectRow(0);
        QCOMPARE(actionLabel()->text(), QStringLiteral("Unknown action 27"));

        // Under an edition that has the row, the description is read from it.
        pickEdition(0);
        QCOMPARE(actionLabel()->text(), QStringLiteral("Manual Deke Left\nBruise Control Left"));

        // The click gives the document a change to save. This older layout has no place for Rookie
        // Mode, so the saved bytes must equal the original ones, unknown indices included.
        pickEdition(3);
        rookieMode()->click();
        window().updateIdleState();
        saveAction()->trigger();
        QCOMPARE(readAll(m_dialogs.openAnswer),
                 keyFile2005(1, {{30, 0, 27}, {31, 0, 4294967295u}, {32, 0, 26}}));
    }

    void sharedKeysAreMarkedAndFollowRebindsAndOpens()
    {
        const auto tip = [this](int row) {
            return rows().index(row, 2).data(Qt::ToolTipRole).toString();
        };
        const auto marked = [this](int row) {
            return !rows().index(row, 0).data(Qt::DecorationRole).isNull();
        };
        open(QStringLiteral("Tovek06"),
             keyFile2005(1, {{30, 0, 0}, {30, 0, 1}, {31, 0, 2}, {30, 0, 5}, {158, 0, 6}}));
        QVERIFY(marked(0));
        QCOMPARE(tip(0), QStringLiteral("Also bound to: Shoot, Pause"));
        QVERIFY(!marked(2));
        QCOMPARE(tip(2), QString());
        // 158 is the extended twin of 30: another key, though the names match.
        QVERIFY(!marked(4));

        bindingList()->selectRow(1);
        QCOMPARE(sharedKeyLabel()->text(), QStringLiteral("Also bound to: Pass/Switch, Pause"));

        commitKey(32);
        QVERIFY(!marked(1));
        QCOMPARE(sharedKeyLabel()->text(), QString());
        QCOMPARE(tip(0), QStringLiteral("Also bound to: Pause"));

        bindingList()->selectRow(2);
        commitKey(30);
        QCOMPARE(sharedKeyLabel()->text(), QStringLiteral("Also bound to: Pass/Switch, Pause"));
        QCOMPARE(tip(0), QStringLiteral("Also bound to: Wrist Shot/Poke, Pause"));
        QCOMPARE(window().document().bindings()[2].keyCode,
                 30u); // the file is not touched otherwise

        m_boxes.answer = MessageBoxes::Answer::No;
        open(QStringLiteral("Tovek07"), keyFile2005(1, {{30, 0, 0}, {31, 0, 1}}));
        QVERIFY(!marked(0));
        QVERIFY(!marked(1));
    }

    // The notice names ten other rows at most and counts the rest.
    void aKeyOnManyRowsNamesTenAndCountsTheRest()
    {
        const auto tip = [this](int row) {
            return rows().index(row, 2).data(Qt::ToolTipRole).toString();
        };
        // Builds the expected text from a range of action indices, both ends included.
        const auto named = [](int firstIndex, int lastIndex) -> QString {
            QStringList names;
            for (int index = firstIndex; index <= lastIndex; ++index)
                names << QStringLiteral("Unknown action %1").arg(index);
            return QStringLiteral("Also bound to: ") + names.join(QStringLiteral(", "));
        };
        // Key 30 on twelve rows, row r with action index 100 + r.
        tovek::test::Records records;
        // Indices from 100 up have no name and show as "Unknown action" with their number, so each
        // name in the notice tells which row it came from.
        for (std::uint32_t row = 0; row < 12; ++row)
            records.push_back({30, 0, 100 + row});
        open(QStringLiteral("Tovek06"), keyFile2005(1, records));
        // Row 0 has eleven others: rows 1 to 10 are named as 101 to 110, and row 11 is counted.
        // Row 11 names rows 0 to 9 and counts row 10.
        QCOMPARE(tip(0), named(101, 110) + QStringLiteral(" and 1 more"));
        QCOMPARE(tip(11), named(100, 109) + QStringLiteral(" and 1 more"));

        bindingList()->selectRow(11);
        // Takes row 11 off the key. Row 0 then has exactly ten others, the limit, so all are named
        // and no count follows.
        commitKey(31);
        QCOMPARE(tip(0), named(101, 110));
        bindingList()->selectRow(0);
        QCOMPARE(sharedKeyLabel()->text(), named(101, 110));
    }

    void commitRefreshesTheSelectedRowsKeyTexts()
    {
        // The middle words, 7 and 8, differ from zero so that a commit which overwrote them would
        // show.
        open(QStringLiteral("Tovek06"), keyFile2005(1, {{30, 7, 5}, {31, 8, 6}}));
        bindingList()->selectRow(1);
        commitKey(157);
        // 157 is 29 + 128: bit 7 gives the "Y" and the low seven bits the name, so both cells of
        // the row have to be refreshed.
        QCOMPARE(cell(1, 0), QStringLiteral("Y"));
        QCOMPARE(cell(1, 2), keyName(157)); // Ctrl
        QCOMPARE(cell(0, 2), keyName(30));  // A
        QCOMPARE(window().document().bindings()[1].keyCode, 157u);
        QCOMPARE(window().document().bindings()[1].extra, 8u);
        QVERIFY(window().document().isModified());
    }

    void keysAreRenamedWhenTheLayoutChanges()
    {
        if (tovek::keys::useKeyboardLayout({"de", {}}) == tovek::keys::LayoutChoice::NotAvailable)
            QSKIP("this system names keys by its own active layout");
        const UsNamesBeforeAndAfter usNames;

        open(QStringLiteral("Tovek06"), keyFile2005(1, {{21, 0, 0}, {44, 0, 1}, {157, 0, 2}}));
        bindingList()->selectRow(0);
        QCOMPARE(cell(0, 2), QStringLiteral("Y"));
        // A key held in the field and not committed: it stays held, under its new name.
        keyEdit()->setKeyCode(44);

        // The Key column as narrow as a layout with short names could have left it.
        bindingList()->setColumnWidth(2, 10);
        QCOMPARE(tovek::keys::useKeyboardLayout({"de", {}}), tovek::keys::LayoutChoice::Done);
        window().keyboardLayoutChanged();
        QCOMPARE(cell(0, 2), QStringLiteral("Z"));
        const int widest = keyNamesWidth();
        QVERIFY2(bindingList()->columnWidth(2) > widest,
                 qPrintable(QStringLiteral("Key column %1 wide, names %2")
                                .arg(bindingList()->columnWidth(2))
                                .arg(widest)));
        QCOMPARE(cell(1, 2), QStringLiteral("Y"));
        QCOMPARE(cell(2, 2), QStringLiteral("Ctrl"));
        QCOMPARE(keyEdit()->text(), QStringLiteral("Y"));
        QCOMPARE(keyEdit()->keyCode(), 44);
        QCOMPARE(bindingList()->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(bindingList()->selectionModel()->selectedRows().constFirst().row(), 0);
        QVERIFY(!window().document().isModified());

        // A column the player has made wider stays so.
        bindingList()->setColumnWidth(2, 3 * widest);
        tovek::keys::useUsKeyboardLayout();
        window().keyboardLayoutChanged();
        QCOMPARE(cell(0, 2), QStringLiteral("Y"));
        QCOMPARE(keyEdit()->text(), QStringLiteral("Z"));
        QCOMPARE(bindingList()->columnWidth(2), 3 * widest);
    }

    // The compositor's keymap, for one, has changed the names by the time its notice
    // reaches the window.
    void keysAreRenamedAtTheNoticeOfANewLayoutThatIsInUseAlready()
    {
        if (tovek::keys::useKeyboardLayout({"de", {}}) == tovek::keys::LayoutChoice::NotAvailable)
            QSKIP("this system names keys by its own active layout");
        const UsNamesBeforeAndAfter usNames;

        open(QStringLiteral("Tovek06"), keyFile2005(1, {{21, 0, 0}, {44, 0, 1}}));
        QCOMPARE(cell(0, 2), QStringLiteral("Y"));
        QCOMPARE(tovek::keys::useKeyboardLayout({"de", {}}), tovek::keys::LayoutChoice::Done);
        QEvent notice(QEvent::KeyboardLayoutChange);
        QCoreApplication::sendEvent(&window(), &notice);
        QCOMPARE(cell(0, 2), QStringLiteral("Z"));
        QCOMPARE(cell(1, 2), QStringLiteral("Y"));
    }
};

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// below, after the class.
QTEST_MAIN(BindingListTest)
#include "BindingListTest.moc"
