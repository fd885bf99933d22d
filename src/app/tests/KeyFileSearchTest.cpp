// The search for key files behind the open and save dialogs' side bar.

#include "WindowFixture.h"
#include "app/AppTexts.h"
#include "app/QtFileDialogs.h"
#include "document/BackupStore.h"
#include "finder/BackupFolder.h"
#include "finder/KeyFileFinder.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace tovek::app;

class KeyFileSearchTest : public QObject, private WindowFixture
{
    Q_OBJECT

private:
    // These paths are filled in by environment() and are empty until it has run.
    QString m_home;
    QString m_wine09;
    QString m_proton08;
    QString m_store09;
    QString m_installed09;

    static QUrl folderOf(const QString& file)
    {
        // The canonical path has symbolic links resolved, which matters where the temporary folder
        // lies behind one. It is empty for a file that does not exist, so the file has to be
        // written first.
        return QUrl::fromLocalFile(QFileInfo(file).canonicalPath());
    }

    // A home with Wine's prefix and a Proton prefix in the second of two Steam libraries,
    // and a Windows-style tree whose VirtualStore holds a copy of an installed file.
    tovek::finder::KeyFileEnvironment environment()
    {
        const QString root = dir().path();
        m_home = root + QStringLiteral("/home");
        const QByteArray file = keyFile09(1, 1, {{30, 0, 0}});
        m_wine09 =
            writeKeyFile(m_home, QStringLiteral(".wine/drive_c/Program Files/Maker/Tovek09"), file);
        m_proton08 = writeKeyFile(
            root, QStringLiteral("lib2/steamapps/compatdata/99/pfx/drive_c/Program Files/Tovek08"),
            keyFile2005(1, {{30, 0, 0}}));
        // The first Steam library exists but holds no prefix, so the Proton file can be found only
        // by following the library list to lib2.
        QDir(m_home).mkpath(QStringLiteral(".local/share/Steam/steamapps"));
        QFile vdf(m_home + QStringLiteral("/.local/share/Steam/steamapps/libraryfolders.vdf"));
        if (!vdf.open(QIODevice::WriteOnly))
            qFatal("cannot write libraryfolders.vdf");
        // Both paths go in with one arg() call, which replaces the markers in a single pass: a
        // "%2" inside the first path would be left alone.
        const QString text =
            QStringLiteral("\"libraryfolders\" { \"0\" { \"path\" \"%1/.local/share/Steam\" } "
                           "\"1\" { \"path\" \"%2/lib2\" } }")
                .arg(m_home, root);
        vdf.write(text.toUtf8());
        vdf.close();
        m_installed09 =
            writeKeyFile(root, QStringLiteral("C/Program Files (x86)/Maker/Tovek09"), file);
        // The path below VirtualStore repeats the installed file's path below C, which is what
        // ties the copy to its original.
        m_store09 = writeKeyFile(
            root,
            QStringLiteral(
                "C/Users/p/AppData/Local/VirtualStore/Program Files (x86)/Maker/Tovek09"),
            file);

        tovek::finder::KeyFileEnvironment result;
        // Paths are handed over as UTF-16, so a folder name outside ASCII does not depend on the
        // locale's encoding.
        result.home = m_home.toStdU16String();
        const auto path = [&root](const QString& below) {
            return std::filesystem::path(QString(root + below).toStdU16String());
        };
        result.programFiles = {path(QStringLiteral("/C/Program Files (x86)"))};
        result.localAppData = path(QStringLiteral("/C/Users/p/AppData/Local"));
        return result;
    }

private Q_SLOTS:
    void init() { createWindow(); }
    void cleanup() { destroyWindow(); }

    void dialogsListTheFoldersFound()
    {
        // Before any search the dialogs are asked as ever.
        open(QString());
        QVERIFY(m_dialogs.openRequests.back().sidebarFolders.isEmpty());

        window().startKeyFileSearch(environment());
        // The window's event loop carries the result over from the search's thread.
        QTRY_VERIFY_WITH_TIMEOUT(
            (open(QString()), !m_dialogs.openRequests.back().sidebarFolders.isEmpty()), 20000);
        const QList<QUrl> expected = {folderOf(m_store09), folderOf(m_wine09),
                                      folderOf(m_proton08)};
        QCOMPARE(m_dialogs.openRequests.back().sidebarFolders, expected);
        // Each named for players, the home as "~".
        const QString dash = QStringLiteral(" \u2014 ");
        const QStringList names = {
            QStringLiteral("Tovek 09") + dash +
                QDir::toNativeSeparators(
                    QFileInfo(dir().path() + QStringLiteral("/C/Users/p/AppData/Local/"
                                                            "VirtualStore"))
                        .canonicalFilePath()),
            QStringLiteral("Tovek 09") + dash + QStringLiteral("Wine prefix ~/.wine"),
            QStringLiteral("Tovek 08") + dash + QStringLiteral("Steam (Proton), library ") +
                QDir::toNativeSeparators(
                    QFileInfo(dir().path() + QStringLiteral("/lib2")).canonicalFilePath())};
        QCOMPARE(m_dialogs.openRequests.back().sidebarNames, names);
        // The rest of the request stays as it was.
        QCOMPARE(m_dialogs.openRequests.back().nameFilters,
                 (QStringList{AppTexts::openFilterKeyFile(), AppTexts::filterAllFiles()}));
        QVERIFY(m_dialogs.openRequests.back().initialFileName.isEmpty());

        open(QStringLiteral("Tovek09"), keyFile09(1, 1, {{30, 0, 0}}));
        window().updateIdleState();
        saveAsAction()->trigger();
        QCOMPARE(m_dialogs.saveRequests.back().sidebarFolders, expected);
        QCOMPARE(m_dialogs.saveRequests.back().sidebarNames, names);
        QCOMPARE(m_dialogs.saveRequests.back().initialFileName, AppTexts::defaultFileName());
    }

    void backupFolderIsAPlaceOnceItHoldsABackup()
    {
        const tovek::finder::KeyFileEnvironment found = environment();
        window().startKeyFileSearch(found);
        QTRY_VERIFY_WITH_TIMEOUT(
            (open(QString()), !m_dialogs.openRequests.back().sidebarFolders.isEmpty()), 20000);
        const QList<QUrl> gameFolders = m_dialogs.openRequests.back().sidebarFolders;
        QCOMPARE(gameFolders.size(), 3);

        const std::filesystem::path folder = tovek::finder::backupFolder(found);
        const tovek::document::BackupResult kept =
            tovek::document::BackupStore(tovek::finder::backupLocation(found))
                .keep(m_wine09.toStdU16String());
        QVERIFY2(kept, kept.failure.c_str());
        open(QString());
        const QUrl backups = QUrl::fromLocalFile(QString::fromStdU16String(folder.u16string()));
        QCOMPARE(m_dialogs.openRequests.back().sidebarFolders, gameFolders + QList<QUrl>{backups});
        // The backup folder has no place name: its tool tip stays its path.
        QCOMPARE(m_dialogs.openRequests.back().sidebarNames.size(), 4);
        QVERIFY(m_dialogs.openRequests.back().sidebarNames.back().isEmpty());

        // A backup opened from there is read as the edition of the file it was copied from.
        QVERIFY(window().currentEdition() != tovek::document::Edition::Tovek09);
        open(QString::fromStdU16String(kept.file.u16string()));
        QVERIFY2(m_boxes.errors.isEmpty(), qPrintable(m_boxes.errors.join(QLatin1Char('\n'))));
        QVERIFY(window().currentEdition() == tovek::document::Edition::Tovek09);
    }

    // The status bar says which file is open and where; the dialogs start where it is,
    // and Save As of a backup's copy offers the file it came from.
    void statusBarAndDialogsFollowTheOpenFile()
    {
        const auto same = [](const QString& a, const QString& b) {
            return QDir::cleanPath(QDir::fromNativeSeparators(a)) ==
                   QDir::cleanPath(QDir::fromNativeSeparators(b));
        };
        const auto status = [this](const char* name) {
            const auto* label = control<QLabel>(name);
            // An elided label keeps its whole text for screen readers.
            return label->accessibleName().isEmpty() ? label->text() : label->accessibleName();
        };
        // Shown while it says something: an empty part is still framed in Windows' style.
        const auto shown = [this](const char* name) {
            return control<QLabel>(name)->isVisibleTo(control<QWidget>("stbStatus"));
        };
        const auto statusParts = {"lblStatusFile", "lblStatusPlace", "lblStatusLayout",
                                  "lblStatusChanges"};
        window().updateIdleState();
        for (const char* label : statusParts) {
            QVERIFY2(status(label).isEmpty(), label);
            QVERIFY2(!shown(label), label);
        }

        const tovek::finder::KeyFileEnvironment found = environment();
        window().startKeyFileSearch(found);
        QTRY_VERIFY_WITH_TIMEOUT(
            (open(QString()), !m_dialogs.openRequests.back().sidebarFolders.isEmpty()), 20000);
        // Nothing open: the dialog starts in the folder of the first file found.
        QVERIFY2(same(m_dialogs.openRequests.back().folder, QFileInfo(m_store09).canonicalPath()),
                 qPrintable(m_dialogs.openRequests.back().folder));

        open(m_wine09);
        QVERIFY2(m_boxes.errors.isEmpty(), qPrintable(m_boxes.errors.join(QLatin1Char('\n'))));
        window().updateIdleState();
        QCOMPARE(status("lblStatusFile"),
                 QStringLiteral("~/.wine/drive_c/Program Files/Maker/Tovek09/user.log"));
        QCOMPARE(status("lblStatusPlace"), QStringLiteral("Tovek 09 \u2014 Wine prefix ~/.wine"));
        QCOMPARE(status("lblStatusLayout"), QStringLiteral("Read in the 09 layout"));
        // The file's Rookie Mode set the box, which counts as a change.
        QCOMPARE(status("lblStatusChanges"), QStringLiteral("Unsaved changes"));
        for (const char* label : statusParts)
            QVERIFY2(shown(label), label);
        QCOMPARE(window().windowTitle(), QStringLiteral("Tovek 2005-09 Configure Keyboard"));
        m_boxes.answer = MessageBoxes::Answer::No; // then the dialog, which is cancelled
        open(QString());
        QVERIFY(same(m_dialogs.openRequests.back().folder, QFileInfo(m_wine09).path()));

        window().updateIdleState();
        saveAction()->trigger(); // keeps the file as it was in the backups first
        window().updateIdleState();
        QCOMPARE(status("lblStatusChanges"), QString());
        QVERIFY(!shown("lblStatusChanges"));
        pickEdition(3);
        QCOMPARE(status("lblStatusLayout"),
                 QStringLiteral("Read in the 09 layout, saved in the 2005-08 layout"));

        const std::vector<tovek::document::Backup> backups =
            tovek::document::BackupStore(tovek::finder::backupFolder(found)).list();
        QCOMPARE(backups.size(), std::size_t(1));
        open(QString::fromStdU16String(backups[0].file.u16string()));
        QVERIFY2(m_boxes.errors.isEmpty(), qPrintable(m_boxes.errors.join(QLatin1Char('\n'))));
        const QString made =
            QDateTime::fromMSecsSinceEpoch(backups[0].time.time_since_epoch().count())
                .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        QCOMPARE(status("lblStatusPlace"),
                 QStringLiteral("Backups, %1, of ~/.wine/\u2026/Tovek09/user.log").arg(made));
        window().updateIdleState();
        saveAsAction()->trigger();
        QVERIFY2(same(m_dialogs.saveRequests.back().folder, QFileInfo(m_wine09).path()),
                 qPrintable(m_dialogs.saveRequests.back().folder));
        QCOMPARE(m_dialogs.saveRequests.back().initialFileName, QStringLiteral("user.log"));
    }

#ifdef Q_OS_WIN
    // The system's dialog is asked for its places; what its navigation pane then shows
    // is the system's to draw (wine draws none). It opens over the window with them and
    // a Cancel gives no name.
    void realDialogTakesThePlaces()
    {
        const QString folder = dir().path() + QStringLiteral("/Tovek09");
        QDir(dir().path()).mkpath(QStringLiteral("Tovek09"));
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        const auto owner = reinterpret_cast<HWND>(window().winId());
        for (const bool save : {false, true}) {
            HWND shown = nullptr;
            HWND shownOwner = nullptr;
            QTimer poll;
            connect(&poll, &QTimer::timeout, this, [&] {
                // The dialog is the window's own: its owner is the main window.
                EnumThreadWindows(
                    GetCurrentThreadId(),
                    [](HWND candidate, LPARAM found) {
                        if (!IsWindowVisible(candidate) ||
                            GetWindow(candidate, GW_OWNER) == nullptr)
                            return TRUE;
                        *reinterpret_cast<HWND*>(found) = candidate;
                        return FALSE;
                    },
                    reinterpret_cast<LPARAM>(&shown));
                if (shown != nullptr) {
                    poll.stop();
                    shownOwner = GetWindow(shown, GW_OWNER);
                    PostMessageW(shown, WM_CLOSE, 0, 0);
                }
            });
            poll.start(50);
            QTimer::singleShot(20000, &poll, &QTimer::stop); // never stay open for good
            QtFileDialogs dialogs;
            const FileDialogRequest request{
                {AppTexts::openFilterKeyFile(), AppTexts::filterAllFiles()},
                save ? AppTexts::defaultFileName() : QString(),
                save,
                { QUrl::fromLocalFile(folder) }};
            const QString answer = save ? dialogs.getSaveFileName(&window(), request)
                                        : dialogs.getOpenFileName(&window(), request);
            QVERIFY2(shown != nullptr, save ? "no Save As dialog" : "no Open dialog");
            QCOMPARE(shownOwner, owner);
            QVERIFY(answer.isEmpty());
        }
    }
#else
    void realDialogShowsThemAndHiddenFolders()
    {
        const QUrl folder = QUrl::fromLocalFile(dir().path() + QStringLiteral("/.wine"));
        QDir(dir().path()).mkpath(QStringLiteral(".wine"));
        // The folder the backups go to, in a home of the test's own.
        tovek::finder::KeyFileEnvironment home;
        home.home = dir().path().toStdU16String();
        const QString backupFolder =
            QString::fromStdU16String(tovek::finder::backupFolder(home).u16string());
        QDir(dir().path()).mkpath(backupFolder);
        const QUrl backups = QUrl::fromLocalFile(backupFolder);
        QList<QUrl> shown;
        QString backupsName;
        QDir::Filters filter;
        QStringList nameFilters;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            shown = dialog->sidebarUrls();
            // The side bar keeps the places of earlier dialogs: ours is the one whose tool
            // tip is its path.
            const QAbstractItemModel* places =
                dialog->findChild<QListView*>(QStringLiteral("sidebar"))->model();
            for (int row = 0; row < places->rowCount(); ++row) {
                const QModelIndex place = places->index(row, 0);
                if (place.data(Qt::ToolTipRole) == QDir::toNativeSeparators(backupFolder))
                    backupsName = place.data().toString();
            }
            filter = dialog->filter();
            nameFilters = dialog->nameFilters();
            dialog->reject();
        });
        QtFileDialogs dialogs;
        const QString answer = dialogs.getOpenFileName(
            nullptr, {{AppTexts::openFilterKeyFile(), AppTexts::filterAllFiles()},
                      {},
                      false,
                      {folder, backups}});
        QVERIFY(answer.isEmpty());
        QVERIFY(shown.contains(folder));
        QVERIFY(shown.contains(backups));
        QCOMPARE(backupsName, QStringLiteral("Backups"));
        QVERIFY(filter.testFlag(QDir::Hidden));
        QCOMPARE(nameFilters,
                 (QStringList{AppTexts::openFilterKeyFile(), AppTexts::filterAllFiles()}));
    }

    // Two prefixes' copies of one edition are both "Tovek09" in the side bar, which takes
    // no label of ours: their tool tips tell them apart, also once the dialog has read the
    // folders (when the side bar names each place, and gives its path as tool tip, anew).
    void realDialogTellsFoldersOfOneNameApart()
    {
        QDir(dir().path()).mkpath(QStringLiteral("a/Tovek09"));
        QDir(dir().path()).mkpath(QStringLiteral("b/Tovek09"));
        const QString first = dir().path() + QStringLiteral("/a/Tovek09");
        const QString second = dir().path() + QStringLiteral("/b/Tovek09");
        const QStringList names = {QStringLiteral("Tovek 09 \u2014 Wine prefix ~/.wine"),
                                   QStringLiteral("Tovek 09 \u2014 Lutris prefix ~/Games/b")};
        QStringList toolTips;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            const QAbstractItemModel* places =
                dialog->findChild<QListView*>(QStringLiteral("sidebar"))->model();
            // What the dialog's file system model does whenever it has read more of a
            // folder (it sorts it anew): the side bar then sets every place's tool tip to
            // its path again.
            auto* files = dialog->findChild<QFileSystemModel*>();
            QVERIFY(files != nullptr);
            Q_EMIT files->layoutChanged();
            for (int row = 0; row < places->rowCount(); ++row) {
                const QModelIndex place = places->index(row, 0);
                if (place.data().toString() == QStringLiteral("Tovek09"))
                    toolTips.append(place.data(Qt::ToolTipRole).toString());
            }
            dialog->reject();
        });
        QtFileDialogs dialogs;
        FileDialogRequest request{{AppTexts::openFilterKeyFile()},
                                  {},
                                  false,
                                  {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)},
                                  names};
        QVERIFY(dialogs.getOpenFileName(nullptr, request).isEmpty());
        // Earlier dialogs' places stay in the side bar too.
        const QStringList wanted = {QString(names[0] + QLatin1Char('\n') + first),
                                    QString(names[1] + QLatin1Char('\n') + second)};
        for (const QString& toolTip : wanted)
            QVERIFY2(toolTips.contains(toolTip), qPrintable(toolTips.join(QLatin1Char('|'))));
    }

    // At 15 pt the places' names and the file type are shown whole, as at the desktop's
    // font, and so are a key file's size and type in the list of files.
    void realDialogFitsALargeFont_data()
    {
        QTest::addColumn<QString>("styleSheet");
        QTest::newRow("desktop font") << QString();
        QTest::newRow("15 pt") << QStringLiteral("* {font-size:15pt}");
    }

    void realDialogFitsALargeFont()
    {
        QFETCH(QString, styleSheet);
        qApp->setStyleSheet(styleSheet);
        // A name as long as a prefix's folder often has.
        const QString folder = dir().path() + QStringLiteral("/Tovek 2005 Gold Edition");
        QDir(dir().path()).mkpath(QStringLiteral("Tovek 2005 Gold Edition"));
        writeKeyFile(folder, QStringLiteral("Tovek 2005"), keyFile2005(1, {{30, 0, 0}}));
        const QString keyFile = folder + QStringLiteral("/Tovek 2005/user.log");
        QStringList cut;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            const auto* sidebar = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
            // The places are named once the dialog's file system model has read them.
            const auto named = [sidebar] {
                for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
                    if (sidebar->model()->index(row, 0).data().toString().isEmpty())
                        return false;
                }
                return true;
            };
            QTRY_VERIFY_WITH_TIMEOUT(named(), 20000);
            // What the places' delegate needs for the widest name, icon and margins.
            if (sidebar->viewport()->width() < sidebar->sizeHintForColumn(0))
                cut.append(QStringLiteral("the side bar's places"));
            const auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            const QHeaderView* header = files->header();
            for (int column = 0; column < header->count(); ++column) {
                const QString title = files->model()->headerData(column, Qt::Horizontal).toString();
                if (header->sectionSize(column) < header->fontMetrics().horizontalAdvance(title))
                    cut.append(title);
            }
            // The key file's row, once the dialog's model has read its folder.
            const auto* model = qobject_cast<const QFileSystemModel*>(files->model());
            QVERIFY(model != nullptr);
            QTRY_VERIFY_WITH_TIMEOUT(!model->index(keyFile, 2).data().toString().isEmpty(), 20000);
            for (int column : {1, 2}) {
                const QString text = model->index(keyFile, column).data().toString();
                if (header->sectionSize(column) < files->fontMetrics().horizontalAdvance(text))
                    cut.append(text);
            }
            const auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            if (types->width() < types->sizeHint().width())
                cut.append(types->currentText());
            dialog->reject();
        });
        QtFileDialogs dialogs;
        const QString answer = dialogs.getOpenFileName(
            nullptr, {{AppTexts::openFilterKeyFile(), AppTexts::filterAllFiles()},
                      {},
                      false,
                      {QUrl::fromLocalFile(folder)},
                      {},
                      QFileInfo(keyFile).path()});
        qApp->setStyleSheet(QString());
        QVERIFY(answer.isEmpty());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    }
#endif
};

// QTEST_MAIN sets up the application object that the windows and dialogs of these tests need.
QTEST_MAIN(KeyFileSearchTest)
#include "KeyFileSearchTest.moc"
