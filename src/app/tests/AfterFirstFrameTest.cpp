// Work held back until a window's first frame: not before it, once after it.

#include "app/AfterFirstFrame.h"

#include <QLabel>
#include <QPointer>
#include <QtTest>

using namespace tovek::app;

namespace {

// A window that counts the frames it has finished drawing.
class CountingWindow final : public QLabel
{
public:
    using QLabel::QLabel;
    int frames = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        ++frames;
    }
};

} // namespace

class AfterFirstFrameTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsOnceAfterTheFirstFrame()
    {
        CountingWindow window(QStringLiteral("A window"));
        int framesWhenRun = -1;
        int runs = 0;
        QPointer<AfterFirstFrame> pending = new AfterFirstFrame(window, [&] {
            ++runs;
            framesWhenRun = window.frames;
        });

        // Not while the window is not shown, however long the event loop runs.
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(runs, 1);
        // The frame was drawn whole before.
        QVERIFY(framesWhenRun >= 1);
        // Once: later frames run nothing, and the object is gone.
        window.repaint();
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
        QTRY_VERIFY(pending.isNull());
    }
};

QTEST_MAIN(AfterFirstFrameTest)
#include "AfterFirstFrameTest.moc"
