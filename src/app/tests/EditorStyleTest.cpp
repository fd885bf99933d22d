// The editor's style: Qt's own, with the bars' extension arrows asked of it only when
// first drawn, and then drawn as Qt's style draws them.

#include "app/EditorStyle.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

using tovek::app::EditorStyle;

namespace {

// Fusion, counting how often it is asked for the extension arrows.
class CountingStyle final : public QProxyStyle
{
public:
    // QProxyStyle takes ownership of the style it is given, and baseStyle() hands that Fusion
    // back, which lets a test ask for its icons without being counted.
    CountingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    // Counts a request for either extension arrow, then forwards every request unchanged, so
    // counting has no effect on what is drawn.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override
    {
        if (icon == SP_ToolBarHorizontalExtensionButton ||
            icon == SP_ToolBarVerticalExtensionButton)
            ++arrowsAsked;
        return QProxyStyle::standardIcon(icon, option, widget);
    }

    // Mutable because standardIcon() is const.
    mutable int arrowsAsked = 0;
};

QStyleOption optionFor(Qt::LayoutDirection direction)
{
    QStyleOption option;
    option.direction = direction;
    return option;
}

} // namespace

class EditorStyleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The style must be installed before the bars are made, since a tool bar fetches its extension
    // arrow while it is being constructed. The count is then followed from 0, through the first
    // drawing at 1, to a second bar's drawing that leaves it at 1.
    void aBarsArrowIsReadWhenFirstDrawn()
    {
        auto* counting = new CountingStyle;
        auto* style = new EditorStyle(counting);
        // The application owns the style from here on; both raw pointers are used only until
        // another style replaces it at the end of the test.
        QApplication::setStyle(style);
        QToolBar first;
        QToolBar second;
        QMenuBar menuBar;
        // Made, but not read: each bar's button holds an arrow that draws.
        QCOMPARE(counting->arrowsAsked, 0);
        QToolButton* button = first.findChild<QToolButton*>();
        QVERIFY(button != nullptr);
        // An icon left empty would also keep the count at 0, so the button must be shown to hold a
        // real one.
        QVERIFY(!button->icon().isNull());
        QCOMPARE(counting->arrowsAsked, 0);

        // Asking for a pixmap makes the icon produce its picture, which is what takes the count
        // from 0 to 1.
        const QImage drawn = button->icon().pixmap(16, 16).toImage();
        QCOMPARE(counting->arrowsAsked, 1);
        QStyleOption option;
        option.initFrom(button);
        // Asked through baseStyle(), past the counting override, so the count is still 1 for the
        // last check.
        QCOMPARE(drawn, counting->baseStyle()
                            ->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option)
                            .pixmap(16, 16)
                            .toImage());
        // The bars share it: the second draws without asking again.
        QToolButton* other = second.findChild<QToolButton*>();
        QVERIFY(other != nullptr);
        QCOMPARE(other->icon().pixmap(16, 16).toImage(), drawn);
        QCOMPARE(counting->arrowsAsked, 1);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }

    // Three icons, two directions, four sizes and three ratios make 72 rows. The warning icon
    // stands for those that are not extension arrows.
    void drawsTheStylesOwnPictures_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("size");
        QTest::addColumn<qreal>("ratio");
        const QList<std::pair<const char*, QStyle::StandardPixmap>> icons = {
            {"horizontal arrow", QStyle::SP_ToolBarHorizontalExtensionButton},
            {"vertical arrow", QStyle::SP_ToolBarVerticalExtensionButton},
            {"another icon", QStyle::SP_MessageBoxWarning},
        };
        for (const auto& [name, icon] : icons) {
            for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
                for (const int size : {8, 16, 24, 32}) {
                    // The ratio multiplies the pixels asked for: 16 px at 1.5 is a request for 24
                    // device pixels.
                    for (const qreal ratio : {1.0, 1.5, 2.0}) {
                        QTest::addRow("%s, %s, %d px at %.1f", name,
                                      direction == Qt::LeftToRight ? "left to right"
                                                                   : "right to left",
                                      size, ratio)
                            << int(icon) << direction << size << ratio;
                    }
                }
            }
        }
    }

    void drawsTheStylesOwnPictures()
    {
        QFETCH(int, icon);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, size);
        QFETCH(qreal, ratio);
        const auto which = static_cast<QStyle::StandardPixmap>(icon);
        // A separate Fusion instance gives the expected pictures, so the style under test is not
        // compared with itself.
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        const EditorStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
        const QStyleOption option = optionFor(direction);
        const QIcon theirs = fusion->standardIcon(which, &option);
        const QIcon ours = style.standardIcon(which, &option);

        const QPixmap expected = theirs.pixmap(QSize(size, size), ratio);
        const QPixmap drawn = ours.pixmap(QSize(size, size), ratio);
        // Two null pixmaps would compare equal and prove nothing.
        QVERIFY(!expected.isNull());
        QCOMPARE(drawn.size(), expected.size());
        QCOMPARE(drawn.devicePixelRatio(), expected.devicePixelRatio());
        QCOMPARE(drawn.toImage(), expected.toImage());
        QCOMPARE(ours.actualSize(QSize(size, size)), theirs.actualSize(QSize(size, size)));
        QCOMPARE(ours.availableSizes(), theirs.availableSizes());

        // Painted into a rectangle as a button paints it.
        QImage paintedTheirs(QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels; filling it before copying gives both paintings
        // the same start. The largest icon, 32 px at (3, 5), ends inside the 40 x 40 image.
        paintedTheirs.fill(Qt::transparent);
        QImage paintedOurs = paintedTheirs;
        {
            // The inner scope ends the painter before its image is compared.
            QPainter painter(&paintedTheirs);
            theirs.paint(&painter, QRect(3, 5, size, size));
        }
        {
            QPainter painter(&paintedOurs);
            ours.paint(&painter, QRect(3, 5, size, size));
        }
        QCOMPARE(paintedOurs, paintedTheirs);
    }
};

QTEST_MAIN(EditorStyleTest)
#include "EditorStyleTest.moc"
