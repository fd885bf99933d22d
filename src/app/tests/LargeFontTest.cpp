// The window with a large font: the pane's places grow with it, nothing is cut and
// nothing overlaps. Set TOVEK_SHOTS to a folder to keep a picture of the window.

#include "WindowFixture.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QtTest>
#include <cstdlib>

using namespace tovek::app;

class LargeFontTest : public QObject, private WindowFixture
{
    Q_OBJECT

private:
    // The texts a control needs to show whole.
    static bool showsWhole(QWidget* widget)
    {
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty())
                return true;
            const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                                 : label->sizeHint().height();
            return label->height() >= needed &&
                   (label->wordWrap() || label->width() >= label->sizeHint().width());
        }
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            return edit->height() >= edit->fontMetrics().height() + 2 &&
                   edit->width() >= edit->fontMetrics().horizontalAdvance(edit->text());
        return true;
    }

    // True when the widget's picture has pixels of its text colour's darkness: the
    // text was drawn, not only the background and the frame.
    static bool drawsText(QWidget* widget)
    {
        const QImage picture = widget->grab().toImage();
        const int background = qGray(widget->palette().color(QPalette::Base).rgb());
        const int text = qGray(widget->palette().color(QPalette::Text).rgb());
        const QRect inside = widget->rect().adjusted(3, 3, -3, -3); // off the frame
        int close = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const int gray = qGray(picture.pixel(x, y));
                close += std::abs(gray - text) < std::abs(gray - background) ? 1 : 0;
            }
        }
        return close >= 10;
    }

    // What is wrong with the pane's parts: one that reaches out of the pane, is cut or
    // overlaps another; empty when nothing is.
    QString paneFault() const
    {
        const QWidget* pane = control<QWidget>("Panel");
        const QList<QWidget*> parts = {actionLabel(), newKeyLabel(), keyEdit(), sharedKeyLabel(),
                                       extendedLabel()};
        for (QWidget* part : parts) {
            // A label's box may reach past the pane; its text may not.
            QRect used = part->geometry();
            if (auto* label = qobject_cast<QLabel*>(part); label != nullptr && label->wordWrap())
                used.setHeight(std::min(used.height(), label->heightForWidth(used.width())));
            if (!pane->rect().contains(used))
                return part->objectName() + QStringLiteral(" reaches out of the pane");
            if (!showsWhole(part))
                return part->objectName() + QStringLiteral(" is cut");
            for (QWidget* other : parts) {
                if (other != part && part->geometry().intersects(other->geometry()))
                    return part->objectName() + QStringLiteral(" overlaps ") + other->objectName();
            }
        }
        return {};
    }

private Q_SLOTS:
    void init() { createWindow(); }
    void cleanup()
    {
        destroyWindow();
        qApp->setStyleSheet(QString());
    }

    void paneGrowsWithTheFont_data()
    {
        QTest::addColumn<QString>("styleSheet");
        QTest::newRow("desktop font") << QString();
        QTest::newRow("15 pt") << QStringLiteral("* {font-size:15pt}");
    }

    void paneGrowsWithTheFont()
    {
        QFETCH(QString, styleSheet);
        qApp->setStyleSheet(styleSheet);
        // Tovek 2005's descriptions are the longest texts of the pane.
        open(QStringLiteral("Tovek 2005"),
             keyFile2005(1, {{57, 0, 0}, {45, 0, 1}, {57, 0, 7}, {157, 0, 3}}));
        QVERIFY(activate(window()));
        bindingList()->selectRow(0);
        window().updateIdleState();
        QApplication::processEvents();

        QWidget* pane = control<QWidget>("Panel");
        QVERIFY(pane->isVisible());
        // The window makes room for the pane's texts as its layouts settle, one level of
        // widgets after the other.
        QTRY_COMPARE(paneFault(), QString());
        QVERIFY(sharedKeyLabel()->text().startsWith(QStringLiteral("Also bound to")));
        // The key field shows the selected row's key: its picture holds more than the
        // field's background and frame.
        QCOMPARE(keyEdit()->text(), QStringLiteral("Space"));
        QVERIFY(drawsText(keyEdit()));
        // The list's columns fit their texts.
        // The list shows its columns whole, without scrolling sideways.
        int columnsWidth = 0;
        for (int column = 0; column < rows().columnCount(); ++column)
            columnsWidth += bindingList()->columnWidth(column);
        QVERIFY(bindingList()->viewport()->width() >= columnsWidth);
        const QFontMetrics metrics = bindingList()->fontMetrics();
        for (int column = 0; column < rows().columnCount(); ++column) {
            for (int row = 0; row < rows().rowCount(); ++row) {
                QVERIFY2(bindingList()->columnWidth(column) >=
                             metrics.horizontalAdvance(cell(row, column)) + 4,
                         qPrintable(cell(row, column)));
            }
        }

        const QString shots = qEnvironmentVariable("TOVEK_SHOTS");
        if (!shots.isEmpty()) {
            const QString name =
                QStringLiteral("%1/%2-scale%3.png")
                    .arg(shots,
                         styleSheet.isEmpty() ? QStringLiteral("desktop") : QStringLiteral("15pt"),
                         qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")));
            QVERIFY(window().grab().save(name));
        }
    }
};

QTEST_MAIN(LargeFontTest)
#include "LargeFontTest.moc"
