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
#include <QMenuBar>
#include <QString>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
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
    std::unique_ptr<QTemporaryDir> mDir;
    FakeFileDialogs mDialogs;
    FakeMessageBoxes mBoxes;
    std::unique_ptr<tovek::app::MainWindow> mWindow;

    // A fresh folder, fresh dialog answers and a fresh window; call it from init().
    void createWindow()
    {
        mDir = std::make_unique<QTemporaryDir>();
        QVERIFY(mDir->isValid());
        mDialogs = FakeFileDialogs();
        mBoxes = FakeMessageBoxes();
        mWindow = std::make_unique<tovek::app::MainWindow>(mDialogs, mBoxes);
    }

    void destroyWindow()
    {
        mWindow.reset();
        mDir.reset();
    }

    tovek::app::MainWindow& window() { return *mWindow; }
    QTemporaryDir& dir() { return *mDir; }

    // The window's control with this objectName; a missing one ends the test run.
    template <typename Control> Control* control(const char* objectName) const
    {
        auto* found = mWindow->findChild<Control*>(QString::fromLatin1(objectName));
        if (found == nullptr)
            qFatal("the window has no %s", objectName);
        return found;
    }

    QToolBar* tbrStandard() const { return control<QToolBar>("tbrStandard"); }
    QMenuBar* tbrMainMenu() const { return control<QMenuBar>("tbrMainMenu"); }
    QComboBox* cmbTovekMode() const { return control<QComboBox>("cmbTovekMode"); }
    QCheckBox* chkRookieMode() const { return control<QCheckBox>("chkRookieMode"); }
    QTableView* lstScanCodes() const { return control<QTableView>("lstScanCodes"); }
    QLabel* lblAction() const { return control<QLabel>("lblAction"); }
    QLabel* lblNewKey() const { return control<QLabel>("lblNewKey"); }
    QLabel* lblExtended() const { return control<QLabel>("lblExtended"); }
    QLabel* lblSharedKey() const { return control<QLabel>("lblSharedKey"); }
    tovek::app::KeyCaptureEdit* edtNewKey2() const
    {
        return control<tovek::app::KeyCaptureEdit>("edtNewKey2");
    }
    QAction* actFileOpen() const { return control<QAction>("actFileOpen"); }
    QAction* actFileSave() const { return control<QAction>("actFileSave"); }
    QAction* actFileSaveAs() const { return control<QAction>("actFileSaveAs"); }
    QAction* actFileExit() const { return control<QAction>("actFileExit"); }

    QAbstractItemModel& rows() const { return *lstScanCodes()->model(); }
    QString cell(int row, int column) const { return rows().index(row, column).data().toString(); }

    // File > Open with the dialog answering `path`.
    void open(const QString& path)
    {
        mDialogs.openAnswer = path;
        actFileOpen()->trigger();
    }

    // Writes `bytes` to <folder>/user.log in the scratch folder and opens it, expecting
    // no error.
    void open(const QString& folder, const QByteArray& bytes)
    {
        open(writeKeyFile(dir().path(), folder, bytes));
        QVERIFY2(mBoxes.errors.isEmpty(), qPrintable(mBoxes.errors.join(QLatin1Char('\n'))));
    }

    // The user's choice of an edition in the list, not one made by code.
    void pickEdition(int edition)
    {
        cmbTovekMode()->setCurrentIndex(edition);
        Q_EMIT cmbTovekMode()->activated(edition);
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
        edtNewKey2()->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), edtNewKey2());
        edtNewKey2()->setKeyCode(code);
        lstScanCodes()->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), lstScanCodes());
    }
};
