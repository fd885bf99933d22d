#pragma once

// The fixture of the editor's GUI tests: one window with scripted dialogs and a
// scratch folder per test, its controls found by their objectNames as UI automation
// finds them, and key files built by the image builder the other tests share.

#include "Fakes.h"
#include "app/KeyCaptureEdit.h"
#include "app/MainWindow.h"
#include "keys/KeyNames.h"
#include "support/KeyFileImages.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QString>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUndoStack>
#include <QtTest>
#include <cstdint>
#include <memory>

inline QByteArray qtBytes(const tovek::test::Bytes& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

inline QByteArray keyFile2005(std::uint32_t header, const tovek::test::Records& records)
{
    return qtBytes(tovek::test::file0508(header, records));
}

inline QByteArray keyFile09(std::uint32_t header, std::uint32_t rookie,
                            const tovek::test::Records& records)
{
    return qtBytes(tovek::test::file09(header, rookie, records));
}

// Writes `bytes` to <root>/<folder>/user.log and returns that path.
inline QString writeKeyFile(const QString& root, const QString& folder, const QByteArray& bytes)
{
    QDir(root).mkpath(folder);
    const QString path = root + QLatin1Char('/') + folder + QStringLiteral("/user.log");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

// The name the list gives a key code: the system's (user32 with the active layout on
// Windows, where wine under X names some keys after X key symbols; the US tables
// elsewhere).
inline QString keyName(std::uint32_t code)
{
    return QString::fromStdU16String(tovek::keys::keyName(static_cast<std::int32_t>(code)));
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

class WindowFixture
{
protected:
    std::unique_ptr<QTemporaryDir> m_dir;
    FakeFileDialogs m_dialogs;
    FakeMessageBoxes m_boxes;
    std::unique_ptr<tovek::app::MainWindow> m_window;

    // A fresh folder, fresh dialog answers and a fresh window; call it from init().
    void createWindow()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_dialogs = FakeFileDialogs();
        m_boxes = FakeMessageBoxes();
        m_window = std::make_unique<tovek::app::MainWindow>(m_dialogs, m_boxes);
    }

    void destroyWindow()
    {
        m_window.reset();
        m_dir.reset();
    }

    tovek::app::MainWindow& window() { return *m_window; }
    QTemporaryDir& dir() { return *m_dir; }

    // The window's control with this objectName; a missing one ends the test run.
    template <typename Control> Control* control(const char* objectName) const
    {
        auto* found = m_window->findChild<Control*>(QString::fromLatin1(objectName));
        if (found == nullptr)
            qFatal("the window has no %s", objectName);
        return found;
    }

    QToolBar* standardToolBar() const { return control<QToolBar>("tbrStandard"); }
    QMenuBar* mainMenu() const { return control<QMenuBar>("tbrMainMenu"); }
    QComboBox* editionList() const { return control<QComboBox>("cmbTovekMode"); }
    QCheckBox* rookieMode() const { return control<QCheckBox>("chkRookieMode"); }
    QTableView* bindingList() const { return control<QTableView>("lstScanCodes"); }
    QLabel* actionLabel() const { return control<QLabel>("lblAction"); }
    QLabel* newKeyLabel() const { return control<QLabel>("lblNewKey"); }
    QLabel* extendedLabel() const { return control<QLabel>("lblExtended"); }
    QLabel* sharedKeyLabel() const { return control<QLabel>("lblSharedKey"); }
    // The start page over the empty list, and its list of the key files found.
    QWidget* startPage() const { return control<QWidget>("pnlStartPage"); }
    QListWidget* foundKeyFiles() const { return control<QListWidget>("lstFoundKeyFiles"); }
    tovek::app::KeyCaptureEdit* keyEdit() const
    {
        return control<tovek::app::KeyCaptureEdit>("edtNewKey2");
    }
    QAction* openAction() const { return control<QAction>("actFileOpen"); }
    QAction* saveAction() const { return control<QAction>("actFileSave"); }
    QAction* saveAsAction() const { return control<QAction>("actFileSaveAs"); }
    QAction* exitAction() const { return control<QAction>("actFileExit"); }
    QAction* undoAction() const { return control<QAction>("actEditUndo"); }
    QAction* redoAction() const { return control<QAction>("actEditRedo"); }

    QAbstractItemModel& rows() const { return *bindingList()->model(); }
    QString cell(int row, int column) const { return rows().index(row, column).data().toString(); }

    // File > Open with the dialog answering `path`.
    void open(const QString& path)
    {
        m_dialogs.openAnswer = path;
        openAction()->trigger();
    }

    // Writes `bytes` to <folder>/user.log in the scratch folder and opens it, expecting
    // no error.
    void open(const QString& folder, const QByteArray& bytes)
    {
        open(writeKeyFile(dir().path(), folder, bytes));
        QVERIFY2(m_boxes.errors.isEmpty(), qPrintable(m_boxes.errors.join(QLatin1Char('\n'))));
    }

    // The user's choice of an edition in the list, not one made by code.
    void pickEdition(int edition)
    {
        editionList()->setCurrentIndex(edition);
        Q_EMIT editionList()->activated(edition);
    }

    // Shows `widget` and waits until its window is the active one.
    bool activate(QWidget& widget)
    {
        widget.show();
        widget.activateWindow();
        return QTest::qWaitForWindowActive(&widget);
    }

    // Gives the selected binding `code` as the player does: the focus goes into the key
    // field, the field takes the key, and the focus moves on to the list.
    void commitKey(std::int32_t code)
    {
        QVERIFY(activate(window()));
        window().updateIdleState();
        keyEdit()->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), keyEdit());
        keyEdit()->setKeyCode(code);
        bindingList()->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), bindingList());
    }
};
