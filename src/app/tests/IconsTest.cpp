#include "app/Icons.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QtTest>

using tovek::app::icon;

// Every icon must draw, at the sizes tool bars and lists ask for, whether Qt can read
// SVG (Linux) or not (the Windows build, which uses the PNG renditions).
class IconsTest : public QObject
{
    Q_OBJECT

private:
    static QStringList names()
    {
        QStringList result;
        const QStringList svgs =
            QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.svg")});
        for (const QString& file : svgs)
            result << QFileInfo(file).completeBaseName();
        return result;
    }

private Q_SLOTS:
    void everyIconDraws_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        const QStringList all = names();
        QVERIFY(all.contains(QStringLiteral("open")));
        for (const QString& name : all) {
            for (const int size : {16, 32}) {
                QTest::addRow("%s at %d", qPrintable(name), size) << name << size;
            }
        }
    }

    void everyIconDraws()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        const QPixmap pixmap = icon(name).pixmap(size, size);
        QVERIFY(!pixmap.isNull());
        QCOMPARE(pixmap.size(), QSize(size, size));
        // Not a blank square: some pixel is drawn.
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y) {
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) != 0;
        }
        QVERIFY(drawn);
    }

    // An SVG added without running scripts/render-icons would draw nothing on Windows.
    void everySvgHasItsRenditions()
    {
        for (const QString& name : names()) {
            for (const int size : {16, 24, 32, 48}) {
                const QString png = QStringLiteral(":/icons/png/%1-%2.png").arg(name).arg(size);
                QVERIFY2(QImage(png).size() == QSize(size, size), qPrintable(png));
            }
        }
    }
};

QTEST_MAIN(IconsTest)
#include "IconsTest.moc"
