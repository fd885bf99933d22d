// The start page over the empty list: the hint, and the key files found, each opened
// as File > Open of its path.

#include "WindowFixture.h"
#include "app/KeyFileSearch.h"
#include "finder/KeyFileFinder.h"

#include <QDir>
#include <QListWidget>
#include <QScopeGuard>
#include <QtTest>
#include <condition_variable>
#include <memory>
#include <mutex>

using namespace tovek::app;
using tovek::document::Edition;

namespace {

// Where a test holds the search's thread until it has seen what it waits for.
class Gate
{
public:
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_opened.wait(lock, [this] { return m_open; });
    }
    void open()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

} // namespace

class StartPageTest : public QObject, private WindowFixture
{
    Q_OBJECT

private:
    QString m_wine09;
    QString m_wine2005;

    // Starts the search in `environment` and waits until it has ended.
    void search(const tovek::finder::KeyFileEnvironment& environment)
    {
        window().startKeyFileSearch(environment);
        auto* running = window().findChild<KeyFileSearch*>();
        QVERIFY(running != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(running->isFinished(), 20000);
    }

    // A fake home whose Wine prefix holds two editions' key files, searched.
    void searchFakeHome()
    {
        const QString home = dir().path() + QStringLiteral("/home");
        const QString programs = QStringLiteral(".wine/drive_c/Program Files/Maker/");
        m_wine09 = writeKeyFile(home, programs + QStringLiteral("Tovek09"),
                                keyFile09(1, 1, {{30, 0, 0}, {31, 0, 1}}));
        m_wine2005 = writeKeyFile(home, programs + QStringLiteral("Tovek 2005"),
                                  keyFile2005(1, {{17, 0, 0}}));
        tovek::finder::KeyFileEnvironment environment;
        environment.home = home.toStdU16String();
        search(environment);
    }

    int rowOf(const QString& path) const
    {
        for (int row = 0; row < foundKeyFiles()->count(); ++row) {
            // The search gives the system's own form of the path ("\\" on Windows).
            if (QDir::fromNativeSeparators(
                    foundKeyFiles()->item(row)->data(Qt::UserRole).toString()) ==
                QDir::fromNativeSeparators(path))
                return row;
        }
        return -1;
    }

    // The start state holds while the page shows.
    void verifyStartState()
    {
        window().updateIdleState();
        QVERIFY(!saveAction()->isEnabled());
        QVERIFY(!saveAsAction()->isEnabled());
        QVERIFY(!actionLabel()->isVisibleTo(&window()));
        QCOMPARE(editionList()->currentIndex(), -1);
        QCOMPARE(rows().rowCount(), 0);
    }

private Q_SLOTS:
    void init() { createWindow(); }
    void cleanup() { destroyWindow(); }

    void hintAloneWhileNothingIsFound()
    {
        QVERIFY(startPage()->isVisibleTo(&window()));
        QVERIFY(!foundKeyFiles()->isVisibleTo(&window()));
        QCOMPARE(control<QLabel>("lblStartHint")->text(),
                 QStringLiteral("Open your key file with File > Open (Ctrl+O)."));
        // The list itself stays in place under the page, with the focus at start.
        QVERIFY(bindingList()->isVisibleTo(&window()));
        QVERIFY(activate(window()));
        QCOMPARE(QApplication::focusWidget(), bindingList());

        tovek::finder::KeyFileEnvironment empty;
        empty.home = QString(dir().path() + QStringLiteral("/empty-home")).toStdU16String();
        QDir(dir().path()).mkpath(QStringLiteral("empty-home"));
        search(empty);
        QVERIFY(!foundKeyFiles()->isVisibleTo(&window()));
        QCOMPARE(QApplication::focusWidget(), bindingList());
    }

    void foundFileOpensOnEnter()
    {
        QVERIFY(activate(window()));
        searchFakeHome();
        QCOMPARE(foundKeyFiles()->count(), 2);
        QCOMPARE(foundKeyFiles()->item(rowOf(m_wine2005))->text(),
                 QStringLiteral("Tovek 2005 \u2014 Wine prefix ~/.wine"));
        QCOMPARE(foundKeyFiles()->accessibleName(), QStringLiteral("Key files found"));
        QCOMPARE(control<QLabel>("lblStartHint")->text(),
                 QStringLiteral("Open your key file with File > Open (Ctrl+O), or one of these "
                                "key files found on this computer with a double click or Enter:"));
        // The empty list hands the keyboard to the files found.
        QTRY_COMPARE(QApplication::focusWidget(), foundKeyFiles());
        verifyStartState();

        const int target = rowOf(m_wine09);
        QVERIFY(target >= 0);
        while (foundKeyFiles()->currentRow() != target)
            QTest::keyClick(foundKeyFiles(), Qt::Key_Down);
        QTest::keyClick(foundKeyFiles(), Qt::Key_Return);

        QVERIFY2(m_boxes.errors.isEmpty(), qPrintable(m_boxes.errors.join(QLatin1Char('\n'))));
        QCOMPARE(window().document().fileName(), std::filesystem::path(m_wine09.toStdU16String()));
        QVERIFY(window().currentEdition() == Edition::Tovek09);
        QCOMPARE(rows().rowCount(), 2);
        QCOMPARE(m_boxes.questions, 0);
        QVERIFY(!startPage()->isVisibleTo(&window()));
        QCOMPARE(QApplication::focusWidget(), bindingList());
    }

    // A double click opens; like every open from outside the menu it first asks about
    // changes made before (Rookie Mode can be changed with no file open).
    void doubleClickOpensAfterAsking()
    {
        QVERIFY(activate(window()));
        searchFakeHome();
        const QListWidgetItem* item = foundKeyFiles()->item(rowOf(m_wine2005));
        const QPoint at = foundKeyFiles()->visualItemRect(item).center();
        rookieMode()->click();
        QVERIFY(window().document().isModified());

        // The click that comes before the double click's second press.
        const auto doubleClick = [this, at] {
            QTest::mouseClick(foundKeyFiles()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(foundKeyFiles()->viewport(), Qt::LeftButton, {}, at);
        };
        m_boxes.answer = FakeMessageBoxes::Answer::Cancel;
        doubleClick();
        QCOMPARE(m_boxes.questions, 1);
        QCOMPARE(rows().rowCount(), 0);
        QVERIFY(startPage()->isVisibleTo(&window()));

        m_boxes.answer = FakeMessageBoxes::Answer::No;
        doubleClick();
        QCOMPARE(m_boxes.questions, 2);
        QCOMPARE(rows().rowCount(), 1);
        QVERIFY(window().currentEdition() == Edition::Tovek2005);
        QVERIFY(!startPage()->isVisibleTo(&window()));
    }

    // A file gone since the search: the error box as File > Open shows it, and the page
    // stays for another choice.
    void unreadableFoundFileKeepsThePage()
    {
        QVERIFY(activate(window()));
        searchFakeHome();
        QVERIFY(QFile::remove(m_wine09));
        foundKeyFiles()->setCurrentRow(rowOf(m_wine09));
        QTest::keyClick(foundKeyFiles(), Qt::Key_Return);
        QCOMPARE(m_boxes.errors.size(), 1);
        QVERIFY(m_boxes.errors.constFirst().startsWith(QStringLiteral("Cannot open file")));
        QVERIFY(startPage()->isVisibleTo(&window()));
        QCOMPARE(foundKeyFiles()->count(), 2);
    }

    // A file is listed as soon as it is found: the first one of ~/.wine while a Steam
    // library is still to be searched (the search is held there until the line shows),
    // and the lines of two copies of one edition in one prefix then tell them apart.
    void fileShowsWhileTheSearchGoesOn()
    {
        const QString home = dir().path() + QStringLiteral("/home");
        const QString prefix = QStringLiteral(".wine/drive_c/");
        const QString installed = writeKeyFile(
            home, prefix + QStringLiteral("Program Files/Tovek09"), keyFile09(1, 1, {{30, 0, 0}}));
        const QString copy = writeKeyFile(home, prefix + QStringLiteral("Games/Tovek09"),
                                          keyFile09(1, 1, {{31, 0, 0}}));
        const QString library = QStringLiteral(".local/share/Steam/steamapps/common/");
        for (int game = 0; game < 50; ++game)
            QDir(home).mkpath(library + QStringLiteral("Game %1/data/maps").arg(game));
        const QString steam08 = writeKeyFile(home, library + QStringLiteral("Tovek/Tovek08"),
                                             keyFile2005(1, {{30, 0, 0}}));
        tovek::finder::KeyFileEnvironment environment;
        environment.home = home.toStdU16String();

        QVERIFY(activate(window()));
        const auto gate = std::make_shared<Gate>();
        const auto opened = qScopeGuard([gate] { gate->open(); });
        const std::filesystem::path first = std::filesystem::canonical(installed.toStdU16String());
        window().startKeyFileSearch(
            environment, [gate, first](const auto& places, const auto& hooks) {
                tovek::finder::KeyFileSearchHooks held = hooks;
                held.found = [&hooks, gate, first](const tovek::finder::FoundKeyFile& file) {
                    hooks.found(file);
                    if (file.path == first)
                        gate->wait();
                };
                return tovek::finder::findKeyFiles(places, {}, held);
            });
        auto* search = window().findChild<KeyFileSearch*>();
        QVERIFY(search != nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(foundKeyFiles()->count(), 1, 20000);
        QCOMPARE(foundKeyFiles()->item(0)->text(),
                 QStringLiteral("Tovek 09 \u2014 Wine prefix ~/.wine"));
        QVERIFY(foundKeyFiles()->isVisibleTo(&window()));
        QTRY_COMPARE(QApplication::focusWidget(), foundKeyFiles());
        QVERIFY(!search->isFinished());

        gate->open();
        QTRY_VERIFY_WITH_TIMEOUT(search->isFinished(), 20000);
        QCOMPARE(foundKeyFiles()->count(), 3);
        const QString wine = QStringLiteral("Tovek 09 \u2014 Wine prefix ~/.wine, in ");
        const QStringList expected = {
            wine + QDir::toNativeSeparators(QStringLiteral("drive_c/Program Files/Tovek09")),
            wine + QDir::toNativeSeparators(QStringLiteral("drive_c/Games/Tovek09")),
            QStringLiteral("Tovek 08 \u2014 Steam library ~/.local/share/Steam")};
        for (int row = 0; row < 3; ++row)
            QCOMPARE(foundKeyFiles()->item(row)->text(), expected[row]);
        QCOMPARE(rowOf(installed), 0);
        QCOMPARE(rowOf(copy), 1);
        QCOMPARE(rowOf(steam08), 2);
        // The row that was current when more came stays current.
        QCOMPARE(foundKeyFiles()->currentRow(), 0);
        // The dialogs' side bar names the three folders as the lines do.
        open(QString());
        QCOMPARE(m_dialogs.openRequests.back().sidebarNames, expected);
    }

    // Once a file is open the page is gone for good, even when the search ends later.
    void fileOpenedFirstKeepsThePageAway()
    {
        open(QStringLiteral("Tovek08"), keyFile2005(1, {{30, 0, 0}}));
        QVERIFY(!startPage()->isVisibleTo(&window()));
        searchFakeHome();
        QVERIFY(!startPage()->isVisibleTo(&window()));
        QCOMPARE(foundKeyFiles()->count(), 0);
        QVERIFY(window().currentEdition() == Edition::Tovek08);
    }
};

QTEST_MAIN(StartPageTest)
#include "StartPageTest.moc"
