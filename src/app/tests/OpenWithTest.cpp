// Files handed to the editor from outside: the command line ("Open with", the desktop
// entry) and a drop on the window.

#include "WindowFixture.h"
#include "app/StartArguments.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QtTest>
#include <memory>
#include <optional>

using namespace tovek::app;
using tovek::document::Edition;

// Checks both ways a key file reaches the editor from outside, each against what the window then
// shows. Command lines go through parseStartArguments, whose result is either a file name to open
// or an exit code with text to print; drops are sent to the window as Qt events by one helper.
// Every test gets its own window from the fixture, and the fake message boxes answer the questions
// and collect the errors. The metatype declared here lets an optional exit code be a column of a
// test table.
Q_DECLARE_METATYPE(std::optional<int>)

class OpenWithTest : public QObject, private WindowFixture
{
    Q_OBJECT

private:
    // Drags `data` over the window and drops it; whether the window took the drag.
    bool drop(QMimeData* data)
    {
        // The events carry only the raw pointer, so the data is owned here and lives until after
        // the queued work below has run. Callers therefore pass a new heap object for each drop.
        std::unique_ptr<QMimeData> owned(data);
        const QPoint at = window().rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(&window(), &enter);
        // Sent even when the drag was refused, so a refusal test also shows that a drop arriving
        // anyway opens nothing.
        QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(&window(), &dropped);
        // The file is opened once the drop has ended.
        QCoreApplication::processEvents();
        return enter.isAccepted() && dropped.isAccepted();
    }

    static QMimeData* urls(const QList<QUrl>& list)
    {
        auto* data = new QMimeData;
        data->setUrls(list);
        return data;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The "version" row below expects exactly this name and number in the output, so change
        // them together.
        QCoreApplication::setApplicationName(QStringLiteral("tovek-keys"));
        QCoreApplication::setApplicationVersion(QStringLiteral("7.8.9"));
    }
    // QtTest calls this before each row of a table as well, so no row sees a window used by
    // another.
    void init() { createWindow(); }
    void cleanup() { destroyWindow(); }

    void arguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("fileName"); // relative to the current folder
        QTest::addColumn<std::optional<int>>("exitCode");
        QTest::addColumn<QString>("output"); // a part of it
        QTest::addColumn<QString>("error");  // a part of it

        const auto list = [](std::initializer_list<const char*> items) {
            QStringList result;
            for (const char* item : items)
                result << QString::fromUtf8(item);
            return result;
        };
        const auto text = [](const char* utf8) {
            return QString::fromUtf8(utf8);
        };
        // No exit code means that the program goes on to show its window. 0 ends it after printing
        // what was asked for, 2 ends it with an error.
        const std::optional<int> run;
        QTest::newRow("nothing") << QStringList() << QString() << run << QString() << QString();
        QTest::newRow("a file") << list({"Tovek09/user.log"}) << text("Tovek09/user.log") << run
                                << QString() << QString();
        // After "--" nothing is read as an option: the same word that prints the version in a row
        // below is a file name here.
        QTest::newRow("a file named like an option, after --")
            << list({"--", "--version"}) << text("--version") << run << QString() << QString();
        QTest::newRow("help") << list({"--help"}) << QString() << std::optional(0) << text("[file]")
                              << QString();
        QTest::newRow("help with Qt's options")
            << list({"--help-all"}) << QString() << std::optional(0) << text("-stylesheet FILE")
            << QString();
        QTest::newRow("version") << list({"--version"}) << QString() << std::optional(0)
                                 << text("tovek-keys 7.8.9\n") << QString();
        QTest::newRow("two files") << list({"a/user.log", "b/user.log"}) << QString()
                                   << std::optional(2) << QString() << text("only one file");
        QTest::newRow("an unknown option") << list({"--frobnicate"}) << QString()
                                           << std::optional(2) << QString() << text("frobnicate");
    }

    void arguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, fileName);
        QFETCH(std::optional<int>, exitCode);
        QFETCH(QString, output);
        QFETCH(QString, error);

        // The first entry stands for the program's own name, as in argv, and is not taken as a
        // file.
        const StartArguments start =
            parseStartArguments(QStringList{QStringLiteral("tovek-keys")} + arguments);
        QCOMPARE(start.exitCode, exitCode);
        // An empty name is compared as it is, since absoluteFilePath would turn it into the
        // current folder.
        QCOMPARE(start.fileName,
                 fileName.isEmpty() ? QString() : QDir::current().absoluteFilePath(fileName));
        QVERIFY2(start.output.contains(output), qPrintable(start.output));
        QVERIFY2(start.error.contains(error), qPrintable(start.error));
        // Every string contains the empty one, so the two checks above pass for a row that expects
        // no text. These catch unexpected output, such as an error printed along with the help.
        QCOMPARE(start.output.isEmpty(), output.isEmpty());
        QCOMPARE(start.error.isEmpty(), error.isEmpty());
    }

    // The file named on the command line is opened as File > Open opens it: the edition
    // from its folder, even for a name relative to the current folder, and the same error.
    void argumentOpensAsFileOpen()
    {
        writeKeyFile(dir().path(), QStringLiteral("Tovek09"), keyFile09(1, 1, {{30, 0, 0}}));
        const QString current = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir().path()));
        const StartArguments start =
            parseStartArguments({QStringLiteral("tovek-keys"), QStringLiteral("Tovek09/user.log")});
        const StartArguments missing =
            parseStartArguments({QStringLiteral("tovek-keys"), QStringLiteral("gone/user.log")});
        // The folder is changed back before anything is opened, so the opens below succeed only if
        // parsing already made the name absolute.
        QVERIFY(QDir::setCurrent(current));

        QVERIFY(window().open(start.fileName));
        QVERIFY(window().currentEdition() == Edition::Tovek09);
        QCOMPARE(rows().rowCount(), 1);

        // The missing file is tried twice, directly and then through the fixture's open, to get
        // one error from each way for the comparison.
        QVERIFY(!window().open(missing.fileName));
        open(missing.fileName);
        QCOMPARE(m_boxes.errors.size(), 2);
        QCOMPARE(m_boxes.errors.at(0), m_boxes.errors.at(1));
        QVERIFY(m_boxes.errors.at(0).contains(QDir::toNativeSeparators(missing.fileName)));
    }

    void droppedFileOpens()
    {
        const QString file =
            writeKeyFile(dir().path(), QStringLiteral("Tovek08"), keyFile2005(1, {{30, 0, 0}}));
        QVERIFY(drop(urls({QUrl::fromLocalFile(file)})));
        QVERIFY2(m_boxes.errors.isEmpty(), qPrintable(m_boxes.errors.join(QLatin1Char('\n'))));
        QCOMPARE(rows().rowCount(), 1);
        QVERIFY(window().currentEdition() == Edition::Tovek08);
        QCOMPARE(m_boxes.questions, 0);
    }

    // Unsaved changes are asked about first; Cancel keeps them, Yes saves them before, No
    // lets them go, and the file dropped then starts unchanged.
    void dropAsksAboutChanges()
    {
        open(QStringLiteral("Tovek09"), keyFile09(1, 0, {{30, 0, 0}}));
        // Kept now because the document's file name changes once the other file is open; the path
        // is needed later to read this file and to drop it again.
        const QString before =
            QString::fromStdU16String(window().document().fileName().u16string());
        const QString other =
            writeKeyFile(dir().path(), QStringLiteral("Tovek08"), keyFile2005(1, {{30, 0, 0}}));
        rookieMode()->click();
        window().updateIdleState();

        m_boxes.answer = FakeMessageBoxes::Answer::Cancel;
        // The drop counts as taken even though the answer is Cancel: accepting it comes before the
        // question, which is asked only when the file is about to be opened.
        QVERIFY(drop(urls({QUrl::fromLocalFile(other)})));
        QCOMPARE(m_boxes.questions, 1);
        QVERIFY(window().currentEdition() == Edition::Tovek09);
        QVERIFY(window().document().isModified());

        m_boxes.answer = FakeMessageBoxes::Answer::Yes;
        QVERIFY(drop(urls({QUrl::fromLocalFile(other)})));
        QCOMPARE(m_boxes.questions, 2);
        QVERIFY(window().currentEdition() == Edition::Tovek08);
        // The Rookie Mode word of the 09 file was saved before the other file came in.
        QCOMPARE(readAll(before), keyFile09(1, 1, {{30, 0, 0}}));

        rookieMode()->click(); // no such box in the 2005-08 layout's file, still a change
        window().updateIdleState();
        QVERIFY(window().document().isModified());
        m_boxes.answer = FakeMessageBoxes::Answer::No;
        QVERIFY(drop(urls({QUrl::fromLocalFile(before)})));
        QCOMPARE(m_boxes.questions, 3);
        QVERIFY(window().currentEdition() == Edition::Tovek09);
        QVERIFY(!window().document().isModified());
        // Answering No must leave the file on disk byte for byte as it was first written.
        QCOMPARE(readAll(other), keyFile2005(1, {{30, 0, 0}}));
    }

    void otherDropsAreRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("two files") << 0;
        QTest::newRow("a web address") << 1;
        QTest::newRow("text") << 2;
    }

    void otherDropsAreRefused()
    {
        QFETCH(int, kind);
        const QString file =
            writeKeyFile(dir().path(), QStringLiteral("Tovek08"), keyFile2005(1, {{30, 0, 0}}));
        QMimeData* data = nullptr;
        switch (kind) {
        case 0:
            // The file is a good one that opens when dropped alone, so the refusal comes from
            // there being two.
            data = urls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(file)});
            break;
        case 1:
            data = urls({QUrl(QStringLiteral("https://example.org/user.log"))});
            break;
        default:
            data = new QMimeData;
            // The text is the path of an existing key file, so it is refused for being text and
            // not for naming nothing.
            data->setText(file);
            break;
        }
        QVERIFY(!drop(data));
        QCOMPARE(rows().rowCount(), 0);
        QVERIFY(m_boxes.errors.isEmpty());
    }
};

QTEST_MAIN(OpenWithTest)
#include "OpenWithTest.moc"
