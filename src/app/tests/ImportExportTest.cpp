// File > Import Setup... and Export Setup...: a setup in the forms "show --json" writes and
// "apply" reads, put into the open file as one step of the history, or written from it.

#include "WindowFixture.h"
#include "document/Setup.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace tovek::app;

namespace {

// Tovek 09: Passing/Switch Player on A, Shoot/Hook-Tie Up on S, Pause on D.
const tovek::test::Records Bindings = {{30, 0, 0}, {31, 0, 1}, {32, 0, 5}};

// A setup saved from a Tovek 2005 file, as "show --json" writes it: Pass/Switch on Q and
// Speed Burst on F, which this file has no binding for, and Pause on P.
const char* const SetupOf2005 = R"({
  "file": "/home/p/Games/Tovek 2005/user.log",
  "edition": "Tovek 2005",
  "layout": "2005-08",
  "header": 1161908738,
  "rookie_mode": false,
  "bindings": [
    {"row": 1, "scan_code": 16, "extended": false, "key": "Q", "action_index": 0, "action": "Pass/Switch", "description": "", "extra": 0},
    {"row": 2, "scan_code": 25, "extended": false, "key": "P", "action_index": 5, "action": "Pause", "description": "", "extra": 0},
    {"row": 3, "scan_code": 33, "extended": false, "key": "F", "action_index": 7, "action": "Speed Burst", "description": "", "extra": 0}
  ]
}
)";

} // namespace

class ImportExportTest : public QObject, private WindowFixture
{
    Q_OBJECT

private:
    QString writeSetup(const QString& name, const QByteArray& text)
    {
        const QString path = dir().path() + QLatin1Char('/') + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    QList<std::uint32_t> keyCodes() const
    {
        QList<std::uint32_t> codes;
        for (const tovek::document::KeyBinding& binding : m_window->document().bindings())
            codes << binding.keyCode;
        return codes;
    }

private Q_SLOTS:
    void init() { createWindow(); }
    void cleanup() { destroyWindow(); }

    void importSetsTheKeysItNames_data()
    {
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<QList<std::uint32_t>>("keys"); // afterwards
        QTest::addColumn<QStringList>("told");          // lines of the box, in order
        QTest::addColumn<QString>("refused");           // a part of the error, if any
        QTest::newRow("another edition's setup: the names that match")
            << QByteArray(SetupOf2005) << QList<std::uint32_t>{30, 31, 25}
            << QStringList{QStringLiteral(": 1 key changed: Pause D \u2192 P."),
                           QStringLiteral("Passed over, as this file has no binding for them: "
                                          "\"Pass/Switch\", \"Speed Burst\"."),
                           QStringLiteral("Edit > Undo takes it back.")}
            << QString();
        // As a whole Tovek 2005 setup is in a Tovek 09 file: the box names ten of them, and
        // no line repeats the file's path.
        QTest::newRow("many actions the file has no binding for: ten named")
            << QByteArray("Pass/Switch = Q\nModifier = W\nOpen Ice Control = E\nOpen Ice "
                          "Support = R\nDoes Not Exist = T\nManual Deke Shoot/Pass = Y\n"
                          "QuickPlay Def+ = U\nQuickPlay Def- = I\nQuickPlay Off+ = O\n"
                          "QuickPlay Off- = P\nM. Deke Left = A\nM. Deke Right = S\nPause = P\n")
            << QList<std::uint32_t>{30, 31, 25}
            << QStringList{QStringLiteral(": 1 key changed: Pause D \u2192 P."),
                           QStringLiteral("Passed over, as this file has no binding for them: "
                                          "\"Pass/Switch\", \"Modifier\", \"Open Ice Control\", "
                                          "\"Open Ice Support\", \"Does Not Exist\", \"Manual "
                                          "Deke Shoot/Pass\", \"QuickPlay Def+\", \"QuickPlay "
                                          "Def-\", \"QuickPlay Off+\", \"QuickPlay Off-\" and 2 "
                                          "more."),
                           QStringLiteral("Edit > Undo takes it back.")}
            << QString();
        QTest::newRow("Action = Key lines, by the start of a name too")
            << QByteArray("# mine\nPause = P\nShoot = 45\n") << QList<std::uint32_t>{30, 45, 25}
            << QStringList{QStringLiteral(": 2 keys changed: Shoot/Hook-Tie Up S \u2192 X, Pause "
                                          "D \u2192 P."),
                           QStringLiteral("Edit > Undo takes it back.")}
            << QString();
        QTest::newRow("every key as it is: no step")
            << QByteArray("Pause = D\n") << QList<std::uint32_t>{30, 31, 32}
            << QStringList{QStringLiteral(": every key it names is the key already.")} << QString();
        QTest::newRow("two bindings arrays: refused, nothing changes")
            << QByteArray(R"({"bindings": [{"row": 1, "key": "Q"}], "bindings": []})")
            << QList<std::uint32_t>{30, 31, 32} << QStringList()
            << QStringLiteral("the JSON object names \"bindings\" twice");
        QTest::newRow("a key without a name: refused, nothing changes")
            << QByteArray("Pause = P\nShoot = Warp\n") << QList<std::uint32_t>{30, 31, 32}
            << QStringList() << QStringLiteral("line 2: KEY \"Warp\" is not a key code");
    }

    void importSetsTheKeysItNames()
    {
        QFETCH(QByteArray, setup);
        QFETCH(QList<std::uint32_t>, keys);
        QFETCH(QStringList, told);
        QFETCH(QString, refused);
        open(QStringLiteral("Tovek09"), keyFile09(2, 0, Bindings));
        const QString path = writeSetup(QStringLiteral("keys.json"), setup);
        window().updateIdleState();
        QVERIFY(control<QAction>("actFileImport")->isEnabled());

        m_dialogs.openAnswer = path;
        control<QAction>("actFileImport")->trigger();
        QCOMPARE(m_dialogs.openRequests.back().nameFilters,
                 (QStringList{QStringLiteral("Setups (*.json *.txt)"),
                              QStringLiteral("All Files (*.*)")}));
        QCOMPARE(keyCodes(), keys);
        QCOMPARE(cell(2, 2), keyName(keys[2]));
        if (!refused.isEmpty()) {
            QCOMPARE(m_boxes.errors.size(), 1);
            QVERIFY2(m_boxes.errors[0].contains(refused), qPrintable(m_boxes.errors[0]));
            QVERIFY(m_boxes.informations.isEmpty());
            QVERIFY(!window().document().isModified());
            return;
        }
        QVERIFY2(m_boxes.errors.isEmpty(), qPrintable(m_boxes.errors.join(QLatin1Char('\n'))));
        QCOMPARE(m_boxes.informations.size(), 1);
        const QStringList lines = m_boxes.informations[0].split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), told.size());
        QVERIFY2(lines[0].startsWith(QStringLiteral("Imported \"")) &&
                     lines[0].contains(QStringLiteral("keys.json\"")),
                 qPrintable(lines[0]));
        for (qsizetype i = 0; i < told.size(); ++i)
            QVERIFY2(lines[i].contains(told[i]),
                     qPrintable(lines[i] + QStringLiteral(" / ") + told[i]));

        // One step, which Undo takes back, or none at all.
        const bool changed = keys != QList<std::uint32_t>{30, 31, 32};
        QCOMPARE(window().document().isModified(), changed);
        QCOMPARE(undoAction()->isEnabled(), changed);
        if (!changed)
            return;
        QCOMPARE(undoAction()->text(), QStringLiteral("&Undo Import Setup"));
        undoAction()->trigger();
        QCOMPARE(keyCodes(), (QList<std::uint32_t>{30, 31, 32}));
        QVERIFY(!window().document().isModified());
    }

    // What Export writes is the setup "show --json" prints: the file, the edition it was
    // read as, its words and every binding with its key, named as the list names them.
    void exportWritesTheFileAsASetup()
    {
        window().updateIdleState();
        QVERIFY(!control<QAction>("actFileExport")->isEnabled());
        open(QStringLiteral("Tovek09"), keyFile09(2, 1, {{30, 0, 0}, {157, 7, 1}}));
        window().updateIdleState();
        const QString path = dir().path() + QStringLiteral("/mine.json");
        m_dialogs.saveAnswer = path;
        control<QAction>("actFileExport")->trigger();
        QVERIFY2(m_boxes.errors.isEmpty(), qPrintable(m_boxes.errors.join(QLatin1Char('\n'))));
        QCOMPARE(m_dialogs.saveRequests.back().initialFileName, QStringLiteral("keys.json"));
        QVERIFY(m_dialogs.saveRequests.back().confirmOverwrite);

        QJsonParseError error;
        const QJsonObject setup = QJsonDocument::fromJson(readAll(path), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(QDir::fromNativeSeparators(setup[QStringLiteral("file")].toString()),
                 QDir::fromNativeSeparators(
                     QString::fromStdU16String(window().document().fileName().u16string())));
        QCOMPARE(setup[QStringLiteral("edition")].toString(), QStringLiteral("Tovek 09"));
        QCOMPARE(setup[QStringLiteral("layout")].toString(), QStringLiteral("09"));
        QCOMPARE(setup[QStringLiteral("header")].toInt(), 2);
        QCOMPARE(setup[QStringLiteral("rookie_mode")].toBool(), true);
        const QJsonArray bindings = setup[QStringLiteral("bindings")].toArray();
        QCOMPARE(bindings.size(), 2);
        const QJsonObject second = bindings[1].toObject();
        QCOMPARE(second[QStringLiteral("row")].toInt(), 2);
        QCOMPARE(second[QStringLiteral("scan_code")].toInt(), 157);
        QCOMPARE(second[QStringLiteral("extended")].toBool(), true);
        // Each key by a name that a setup read back takes as that key: A, which every
        // system's key names call so (wine's user32 names others after X key symbols).
        const QJsonObject first = bindings[0].toObject();
        QCOMPARE(
            tovek::document::setupKeyCode(first[QStringLiteral("key")].toString().toStdString()),
            30u);
        QCOMPARE(second[QStringLiteral("action")].toString(), cell(1, 1));
        QCOMPARE(second[QStringLiteral("extra")].toInt(), 7);
        // Writing a setup changes nothing in the file open.
        QVERIFY(!undoAction()->isEnabled());
    }

    // Exported from one edition, imported into another: the actions both have move.
    void exportedSetupMovesToAnotherEdition()
    {
        open(QStringLiteral("Tovek 2005"),
             keyFile2005(2, {{16, 0, 0}, {25, 0, 5}, {33, 0, 7}, {44, 0, 1}}));
        window().updateIdleState();
        const QString path = dir().path() + QStringLiteral("/2005.json");
        m_dialogs.saveAnswer = path;
        control<QAction>("actFileExport")->trigger();

        open(QStringLiteral("Tovek09"), keyFile09(2, 0, Bindings));
        window().updateIdleState();
        m_dialogs.openAnswer = path;
        control<QAction>("actFileImport")->trigger();
        QVERIFY2(m_boxes.errors.isEmpty(), qPrintable(m_boxes.errors.join(QLatin1Char('\n'))));
        // Pause moves; the others have other names in Tovek 09, or no binding here.
        QCOMPARE(keyCodes(), (QList<std::uint32_t>{30, 31, 25}));
        window().updateIdleState();
        saveAction()->trigger();
        QCOMPARE(readAll(dir().path() + QStringLiteral("/Tovek09/user.log")),
                 keyFile09(2, 0, {{30, 0, 0}, {31, 0, 1}, {25, 0, 5}}));
    }
};

QTEST_MAIN(ImportExportTest)
#include "ImportExportTest.moc"
