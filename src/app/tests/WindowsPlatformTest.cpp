// What only the Windows build does, run under Windows (or wine): the key names of the
// list come from user32 with the active layout, the window uses the classic fonts, and
// a path with backslashes from the open dialog is read from the folder that holds it.
#include "Fakes.h"
#include "WindowFixture.h"
#include "app/BindingListModel.h"
#include "app/MainWindow.h"
#include "keys/KeyNames.h"

#include <QAction>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using namespace tovek::app;

class WindowsPlatformTest : public QObject
{
    Q_OBJECT

private:
    FakeFileDialogs m_dialogs;
    FakeMessageBoxes m_boxes;

    // Opens `bytes` as <temp>/<folder>/user.log through File > Open, the dialog giving
    // the path with backslashes as the Windows dialog does.
    void openThroughTheDialog(MainWindow& window, const QTemporaryDir& dir, const QString& folder,
                              const QByteArray& bytes)
    {
        const QString path = writeKeyFile(dir.path(), folder, bytes);
        m_dialogs.openAnswer = QDir::toNativeSeparators(path);
        QVERIFY(m_dialogs.openAnswer.contains(QLatin1Char('\\')));
        window.findChild<QAction*>(QStringLiteral("actFileOpen"))->trigger();
        QCOMPARE(m_boxes.errors, QStringList{});
    }

private Q_SLOTS:
    void backslashPathIsReadFromItsFolder()
    {
        QTemporaryDir dir;
        MainWindow window(m_dialogs, m_boxes);
        openThroughTheDialog(window, dir, QStringLiteral("Tovek09"),
                             keyFile09(0x45415202, 1, {{30, 7, 0}, {157, 8, 1}}));
        // Tovek 09, recognised from the folder
        QVERIFY(window.currentEdition() == tovek::document::Edition::Tovek09);
        // Read in the 09 layout: two records after the Rookie Mode word.
        QCOMPARE(window.document().bindingCount(), std::size_t{2});
        QCOMPARE(window.document().binding(1).keyCode, 157u);
        QCOMPARE(window.document().binding(1).extra, 8u);
        QVERIFY(window.document().rookieMode());
    }

    void keyNamesComeFromUser32_data()
    {
        QTest::addColumn<std::uint32_t>("code");
        // Letters, the keys Windows names by their extended flag, and the numeric pad.
        for (const std::uint32_t code :
             {16u, 21u,  28u,  29u,  42u,  54u,  55u,  56u,  57u,  69u,  70u, 71u,
              82u, 156u, 157u, 181u, 183u, 184u, 197u, 199u, 200u, 210u, 211u}) {
            QTest::addRow("%u", code) << code;
        }
    }

    void keyNamesComeFromUser32()
    {
        QFETCH(std::uint32_t, code);
        QTemporaryDir dir;
        MainWindow window(m_dialogs, m_boxes);
        openThroughTheDialog(window, dir, QStringLiteral("Tovek06"),
                             keyFile2005(0x45415202, {{code, 0, 0}}));
        auto* list = window.findChild<QTableView*>(QStringLiteral("lstScanCodes"));
        const QString shown =
            list->model()->index(0, BindingListModel::KeyColumn).data(Qt::DisplayRole).toString();
        // The names user32 gives with the active layout (wine under X names some keys by
        // their X key symbols, "KP_Multiply" for Print Screen): the list must show those,
        // not the built-in US tables' names.
        QCOMPARE(shown, QString::fromStdU16String(tovek::keys::keyName(
                            static_cast<std::int32_t>(code), tovek::keys::systemKeyboard())));
        QVERIFY(!shown.isEmpty());
    }

    // The Windows-only look: the classic fonts. (wine has no "MS Sans Serif" bitmap
    // font and draws the window with a fallback; Windows has it.)
    void classicFontsAreAskedFor()
    {
        MainWindow window(m_dialogs, m_boxes);
        QCOMPARE(window.font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(window.font().pointSize(), 8);
        const auto* bar = window.findChild<QToolBar*>(QStringLiteral("tbrStandard"));
        QVERIFY(bar != nullptr);
        QCOMPARE(bar->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(bar->font().pixelSize(), 11);
    }
};

QTEST_MAIN(WindowsPlatformTest)
#include "WindowsPlatformTest.moc"
