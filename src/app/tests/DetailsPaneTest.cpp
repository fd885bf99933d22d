// The details pane on its own: its parts' places in the font they were made for, how
// long texts push what lies below them, how the texts widen with the pane, and the room
// the pane asks of the window.

#include "app/DetailsPane.h"

#include "app/KeyCaptureEdit.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QtTest>
#include <memory>

using namespace tovek::app;

class DetailsPaneTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DetailsPane> m_pane;

    QLabel* label(const char* objectName) const
    {
        auto* found = m_pane->findChild<QLabel*>(QString::fromLatin1(objectName));
        if (found == nullptr)
            qFatal("the pane has no %s", objectName);
        return found;
    }
    QLabel* actionLabel() const { return label("lblAction"); }
    QLabel* newKeyLabel() const { return label("lblNewKey"); }
    QLabel* sharedKeyLabel() const { return label("lblSharedKey"); }
    QLabel* extendedLabel() const { return label("lblExtended"); }

    // The pane at `width` x `height`, its layout applied.
    void lay(int width, int height)
    {
        m_pane->resize(width, height);
        m_pane->layout()->activate();
    }

    // Words enough to fill `lines` lines of `label` at `width` pixels; leaves its text so.
    static QString textOfLines(QLabel* label, int width, int lines)
    {
        QString text = QStringLiteral("word");
        label->setText(text);
        // Not the height of one word's label: that is at least the label's least height.
        const int line = label->fontMetrics().lineSpacing();
        while (label->heightForWidth(width) < (lines - 1) * line + line / 2) {
            text += QStringLiteral(" word");
            label->setText(text);
        }
        return text;
    }

private Q_SLOTS:
    void init()
    {
        m_pane = std::make_unique<DetailsPane>();
        // The 11-pixel font the places were made for, whatever the desktop's is.
        QFont designed = m_pane->font();
        designed.setPixelSize(11);
        m_pane->setFont(designed);
    }
    void cleanup() { m_pane.reset(); }

    // At the pane's designed 293 x 364, with no more text than the places hold.
    void partsSitInTheirDesignedPlaces()
    {
        m_pane->setDescription(QStringLiteral("With Puck - Shoot"));
        m_pane->setSharedKeyText(QStringLiteral("Also bound to: Pause"));
        lay(293, 364);
        QCOMPARE(actionLabel()->geometry(), QRect(8, 6, 281, 99));
        QCOMPARE(newKeyLabel()->pos(), QPoint(8, 112));
        QCOMPARE(m_pane->keyEdit()->geometry(), QRect(8, 128, 121, 21));
        QCOMPARE(sharedKeyLabel()->geometry(), QRect(135, 128, 293 - 135 - 4, 21));
        QCOMPARE(extendedLabel()->geometry().topLeft(), QPoint(8, 160));
        QCOMPARE(extendedLabel()->width(), 281);
        // Its five lines whole.
        QCOMPARE(extendedLabel()->height(), extendedLabel()->heightForWidth(281));
    }

    // The texts widen with the pane and keep its right margin; the key field does not.
    void textsWidenWithThePane_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("designed") << 293;
        QTest::newRow("wider") << 500;
        QTest::newRow("at its least") << -1;
    }

    void textsWidenWithThePane()
    {
        QFETCH(int, width);
        if (width < 0)
            width = m_pane->minimumSizeHint().width();
        lay(width, 600);
        QCOMPARE(actionLabel()->width(), width - 12);
        QCOMPARE(extendedLabel()->width(), width - 12);
        QCOMPARE(m_pane->keyEdit()->width(), 121);
        QCOMPARE(sharedKeyLabel()->geometry().right(), width - 5);
    }

    // A description longer than its place, or actions sharing the key beyond two lines,
    // push everything below them down; up to two lines of those fit beside the field.
    void longTextsPushTheRestDown_data()
    {
        QTest::addColumn<int>("descriptionLines");
        QTest::addColumn<int>("sharedLines");
        QTest::addColumn<bool>("sharedPushes"); // beyond what the description pushes
        QTest::newRow("short texts") << 1 << 1 << false;
        QTest::newRow("two lines of shared actions") << 1 << 2 << false;
        QTest::newRow("three lines of shared actions") << 1 << 3 << true;
        QTest::newRow("a long description") << 12 << 0 << false;
        QTest::newRow("both long") << 12 << 4 << true;
    }

    void longTextsPushTheRestDown()
    {
        QFETCH(int, descriptionLines);
        QFETCH(int, sharedLines);
        QFETCH(bool, sharedPushes);
        m_pane->setDescription(textOfLines(actionLabel(), 281, descriptionLines));
        m_pane->setSharedKeyText(
            sharedLines == 0 ? QString() : textOfLines(sharedKeyLabel(), 154, sharedLines));
        lay(293, 800);

        const int description = std::max(99, actionLabel()->heightForWidth(281));
        QCOMPARE(actionLabel()->height(), description);
        const int down = description - 99;
        QCOMPARE(newKeyLabel()->y(), 112 + down);
        QCOMPARE(m_pane->keyEdit()->y(), 128 + down);
        QCOMPARE(sharedKeyLabel()->y(), 128 + down);
        const int shared = std::max(21, sharedKeyLabel()->heightForWidth(154));
        QCOMPARE(sharedKeyLabel()->height(), shared);
        // 11 below the field, and 4 below the shared actions.
        const int explanation = std::max(160 + down, 128 + down + shared + 4);
        QCOMPARE(extendedLabel()->y(), explanation);
        QCOMPARE(explanation > 160 + down, sharedPushes);
    }

    // The room the pane asks of the window holds every text whole at its least width.
    void asksForRoomForItsTexts_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("leastWidth");
        QTest::newRow("designed font") << 11 << 281;
        QTest::newRow("large font") << 24 << -1;
    }

    void asksForRoomForItsTexts()
    {
        QFETCH(int, pixels);
        QFETCH(int, leastWidth);
        QFont font = m_pane->font();
        font.setPixelSize(pixels);
        m_pane->setFont(font);
        m_pane->setDescription(textOfLines(actionLabel(), 281, 12));
        m_pane->setSharedKeyText(textOfLines(sharedKeyLabel(), 154, 3));
        const QSize least = m_pane->minimumSizeHint();
        // A larger font widens it in proportion to the font's height.
        const double scale = std::max(1.0, m_pane->fontMetrics().height() / 16.0);
        QCOMPARE(least.width(), leastWidth > 0 ? leastWidth : qRound(281 * scale));
        QCOMPARE(m_pane->keyEdit()->size(), QSize(qRound(121 * scale), qRound(21 * scale)));

        lay(least.width(), least.height());
        for (QLabel* text : {actionLabel(), sharedKeyLabel(), extendedLabel()}) {
            QVERIFY2(text->height() >= text->heightForWidth(text->width()),
                     qPrintable(text->objectName()));
            QVERIFY2(m_pane->rect().contains(text->geometry()), qPrintable(text->objectName()));
        }
        // More text asks for more room.
        m_pane->setDescription(actionLabel()->text() + QStringLiteral("\rOne more line"));
        QVERIFY(m_pane->minimumSizeHint().height() > least.height());
    }
};

QTEST_MAIN(DetailsPaneTest)
#include "DetailsPaneTest.moc"
