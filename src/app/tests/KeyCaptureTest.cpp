#include "WindowFixture.h"
#include "app/AccessibleEvents.h"
#include "keys/NativeKeyCode.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>

using namespace tovek::app;

using tovek::keys::NativeKeySource;

// One key of a PC keyboard as the two window systems report it in a key event's native
// scan code: the X keycode (Linux input code + 8) and the Windows form (the key message's
// scan code, 0x100 for an extended key).
struct PhysicalKey
{
    Qt::Key key;
    quint32 x11;
    quint32 windows;
    QString text;
};

namespace keys {
const PhysicalKey A{Qt::Key_A, 38, 0x1E, QStringLiteral("a")};
const PhysicalKey F{Qt::Key_F, 41, 0x21, QStringLiteral("f")};
const PhysicalKey K{Qt::Key_K, 45, 0x25, QStringLiteral("k")};
const PhysicalKey L{Qt::Key_L, 46, 0x26, QStringLiteral("l")};
const PhysicalKey E{Qt::Key_E, 26, 0x12, QStringLiteral("e")};
const PhysicalKey X{Qt::Key_X, 53, 0x2D, QStringLiteral("x")};
const PhysicalKey Y{Qt::Key_Y, 29, 0x15, QStringLiteral("y")};
const PhysicalKey Z{Qt::Key_Z, 52, 0x2C, QStringLiteral("z")};
const PhysicalKey One{Qt::Key_1, 10, 0x02, QStringLiteral("1")};
const PhysicalKey Space{Qt::Key_Space, 65, 0x39, QStringLiteral(" ")};
const PhysicalKey Backspace{Qt::Key_Backspace, 22, 0x0E, QStringLiteral("\b")};
const PhysicalKey Delete{Qt::Key_Delete, 119, 0x153, QStringLiteral("\x7f")};
const PhysicalKey Tab{Qt::Key_Tab, 23, 0x0F, QStringLiteral("\t")};
const PhysicalKey Backtab{Qt::Key_Backtab, 23, 0x0F, QString()};
const PhysicalKey Left{Qt::Key_Left, 113, 0x14B, QString()};
const PhysicalKey Up{Qt::Key_Up, 111, 0x148, QString()};
const PhysicalKey Right{Qt::Key_Right, 114, 0x14D, QString()};
const PhysicalKey Down{Qt::Key_Down, 116, 0x150, QString()};
const PhysicalKey Return{Qt::Key_Return, 36, 0x1C, QStringLiteral("\r")};
const PhysicalKey PadEnter{Qt::Key_Enter, 104, 0x11C, QStringLiteral("\r")};
const PhysicalKey Escape{Qt::Key_Escape, 9, 0x01, QStringLiteral("\x1b")};
const PhysicalKey LeftCtrl{Qt::Key_Control, 37, 0x1D, QString()};
const PhysicalKey RightCtrl{Qt::Key_Control, 105, 0x11D, QString()};
const PhysicalKey Shift{Qt::Key_Shift, 50, 0x2A, QString()};
const PhysicalKey Alt{Qt::Key_Alt, 64, 0x38, QString()};
const PhysicalKey RightAlt{Qt::Key_Alt, 108, 0x138, QString()};
const PhysicalKey F4{Qt::Key_F4, 70, 0x3E, QString()};
const PhysicalKey F10{Qt::Key_F10, 76, 0x44, QString()};
const PhysicalKey Menu{Qt::Key_Menu, 135, 0x15D, QString()};
const PhysicalKey None{Qt::Key_unknown, 0, 0, QString()};
} // namespace keys

// The name the editor shows for a key: the US English one the test tables give, which
// Windows en-US and our own tables share. Under wine, whose user32 names a few keys after
// their X key symbols ("Control"), the system's own name instead.
QString shownName(int code, const QString& usName)
{
#ifdef Q_OS_WIN
    Q_UNUSED(usName)
    return keyName(static_cast<std::uint32_t>(code));
#else
    Q_UNUSED(code)
    return usName;
#endif
}

// What takes the focus from the key field for a while before the user moves on.
enum class Interruption
{
    OtherWindow,
    Dialog,
    PopupMenu,
};

class KeyCaptureTest : public QObject, private WindowFixture
{
    Q_OBJECT

private:
    NativeKeySource m_source = NativeKeySource::X11;
    // Not reset between the cases: the shared key field remembers the release it captured
    // last, and a press with that release's time would pass for the second half of a
    // repeat.
    ulong m_time = 1000;
    QString m_path;
    // The cases' window while a case has one of its own.
    std::unique_ptr<MainWindow> m_sharedWindow;

    // Records 0..3: A, S, D, Space; "Extra" and the action differ so a commit that
    // touches more than the key shows.
    const QByteArray m_original =
        keyFile2005(0x45415202, {{30, 7, 0}, {31, 8, 1}, {32, 9, 2}, {57, 0, 3}});

    KeyCaptureEdit& field() { return *keyEdit(); }
    std::uint32_t scanCode(int row) const
    {
        return m_window->document().bindings()[static_cast<std::size_t>(row)].keyCode;
    }

    void useSource(NativeKeySource source)
    {
        m_source = source;
        field().setNativeKeySource(source);
    }

    std::unique_ptr<QKeyEvent> keyEvent(QEvent::Type type, const PhysicalKey& key,
                                        Qt::KeyboardModifiers modifiers, bool autoRepeat,
                                        ulong time)
    {
        const quint32 native = m_source == NativeKeySource::X11 ? key.x11 : key.windows;
        auto event = std::make_unique<QKeyEvent>(type, key.key, modifiers, native, 0, 0, key.text,
                                                 autoRepeat);
        event->setTimestamp(time);
        return event;
    }

    ulong nextTime() { return m_time += 10; }

    // Delivers a press in the order the window system does: a shortcut override goes to
    // the window first; when nobody takes it the shortcut map gets the key (Qt runs the map
    // for a press sent straight to a widget), otherwise the press goes to the window.
    // True when a receiver accepted the press, i.e. the platform would not go on with it.
    bool press(const PhysicalKey& key, Qt::KeyboardModifiers modifiers = {},
               bool autoRepeat = false, ulong time = 0)
    {
        time = time != 0 ? time : nextTime();
        const auto override = keyEvent(QEvent::ShortcutOverride, key, modifiers, autoRepeat, time);
        QCoreApplication::sendEvent(window().windowHandle(), override.get());
        const auto event = keyEvent(QEvent::KeyPress, key, modifiers, autoRepeat, time);
        QObject* receiver = window().windowHandle();
        if (!override->isAccepted() && QApplication::focusWidget() != nullptr)
            receiver = QApplication::focusWidget();
        QCoreApplication::sendEvent(receiver, event.get());
        return event->isAccepted();
    }

    // A release goes to the window, which hands it on to the focused control.
    void release(const PhysicalKey& key, Qt::KeyboardModifiers modifiers = {},
                 bool autoRepeat = false, ulong time = 0)
    {
        const auto event =
            keyEvent(QEvent::KeyRelease, key, modifiers, autoRepeat, time != 0 ? time : nextTime());
        QCoreApplication::sendEvent(window().windowHandle(), event.get());
    }

    void stroke(const PhysicalKey& key)
    {
        press(key);
        release(key);
    }

    // Selects `row`, lets the idle rule show the pane and puts the focus into the key field.
    bool focusKeyField(int row)
    {
        bindingList()->selectRow(row);
        window().updateIdleState();
        field().setFocus(Qt::OtherFocusReason);
        return QApplication::focusWidget() == &field();
    }

    void addForms(const char* name, std::function<void(QTestData&)> columns)
    {
        columns(QTest::addRow("%s, X11", name) << NativeKeySource::X11);
        columns(QTest::addRow("%s, Windows", name) << NativeKeySource::Windows);
    }

    // Leaves the window as a new one would be once the fixture is open: a fresh folder and
    // fresh dialog answers, nothing modified, no row selected, the list focused, nothing
    // open on top. Opening the file again is what resets the bindings and the list.
    void startCase()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());

        // A case that failed half-way may have left a menu open.
        while (QWidget* popup = QApplication::activePopupWidget()) {
            if (!popup->close())
                break;
        }
        // What the window system still has to say about the last case lands now, not in
        // the middle of this one: offscreen, a menu's activation comes after it has shut.
        QCoreApplication::processEvents();
        if (!window().isActiveWindow()) {
            QVERIFY(activate(window()));
            // The window counts as active while a menu of its own is; its controls get
            // the focus only once it is active itself.
            QTRY_VERIFY(window().isActiveWindow());
        }

        // Open sets the box from the file, which counts as a click and so as a change:
        // the box has to agree with the file beforehand.
        rookieMode()->setChecked(false);
        // Open would ask about the last case's changes: they go to a file out of the
        // fixture's way.
        if (window().document().isModified()) {
            const bool saved = window().saveAs(dir().path() + QStringLiteral("/previous.log"));
            QVERIFY2(saved, qPrintable(m_boxes.errors.join(QLatin1Char('\n'))));
        }

        m_dialogs = FakeFileDialogs();
        m_boxes = FakeMessageBoxes();
        m_path = writeKeyFile(dir().path(), QStringLiteral("Tovek06"), m_original);
        open(m_path);
        QVERIFY2(m_boxes.errors.isEmpty(), qPrintable(m_boxes.errors.join(QLatin1Char('\n'))));
        QCOMPARE(rows().rowCount(), 4);
        QVERIFY(!window().document().isModified());

        // The focus goes to no control first: that makes the menu bar forget an Alt press
        // it was watching, and the key field, left for no control, commits nothing.
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        bindingList()->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), bindingList());
        useSource(NativeKeySource::X11);
        field().setKeyCode(0);
        window().updateIdleState();
    }

    // For a case about the window's own end; cleanup() goes back to the shared window.
    void useOwnWindow()
    {
        m_sharedWindow = std::move(m_window);
        m_window = std::make_unique<MainWindow>(m_dialogs, m_boxes);
        startCase();
    }

private Q_SLOTS:
    // A new window takes seconds to become active under wine: the cases share one.
    void initTestCase()
    {
        createWindow();
        QVERIFY(activate(window()));
    }

    void cleanupTestCase() { destroyWindow(); }

    void init() { startCase(); }

    void cleanup()
    {
        if (m_sharedWindow != nullptr)
            m_window = std::move(m_sharedWindow);
    }

    void plainKeysAreCapturedNotTyped_data()
    {
        QTest::addColumn<NativeKeySource>("source");
        QTest::addColumn<PhysicalKey>("held");
        QTest::addColumn<PhysicalKey>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        const auto add = [this](const char* name, const PhysicalKey& held, const PhysicalKey& key,
                                Qt::KeyboardModifiers modifiers, int code, const char* text) {
            addForms(name, [&](QTestData& row) {
                row << held << key << modifiers << code << QString::fromLatin1(text);
            });
        };
        const Qt::KeyboardModifiers none;
        add("letter", keys::None, keys::A, none, 30, "A");
        add("digit", keys::None, keys::One, none, 2, "1");
        add("Space", keys::None, keys::Space, none, 57, "Space");
        add("Backspace", keys::None, keys::Backspace, none, 14, "BkSp");
        add("Delete", keys::None, keys::Delete, none, 211, "Del");
        add("Tab", keys::None, keys::Tab, none, 15, "Tab");
        add("Shift+Tab", keys::Shift, keys::Backtab, Qt::ShiftModifier, 15, "Tab");
        add("Left", keys::None, keys::Left, none, 203, "Left");
        add("Up", keys::None, keys::Up, none, 200, "Up");
        add("Right", keys::None, keys::Right, none, 205, "Right");
        add("Down", keys::None, keys::Down, none, 208, "Down");
        add("Enter", keys::None, keys::Return, none, 28, "Enter");
        add("numeric-pad Enter", keys::None, keys::PadEnter, Qt::KeypadModifier, 156, "Enter");
        add("Esc", keys::None, keys::Escape, none, 1, "Esc");
        add("right Ctrl", keys::None, keys::RightCtrl, none, 157, "Ctrl");
        add("left Ctrl", keys::None, keys::LeftCtrl, none, 29, "Ctrl");
        add("Ctrl+A", keys::LeftCtrl, keys::A, Qt::ControlModifier, 30, "A");
        // A key Windows has no scan code for (here KEY_RFKILL) is no key at all.
        QTest::addRow("key without a scan code, X11")
            << NativeKeySource::X11 << keys::None << PhysicalKey{Qt::Key_unknown, 255, 0, {}}
            << none << 0 << QString();
    }

    void plainKeysAreCapturedNotTyped()
    {
        QFETCH(NativeKeySource, source);
        QFETCH(PhysicalKey, held);
        QFETCH(PhysicalKey, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, code);
        QFETCH(QString, name);
        useSource(source);

        QVERIFY(focusKeyField(3));
        // Caret inside "Space": typing, deleting and caret keys would all show.
        field().setCursorPosition(2);
        if (held.key != Qt::Key_unknown)
            press(held, modifiers);
        press(key, modifiers);
        QCOMPARE(field().text(), QStringLiteral("Space"));
        QCOMPARE(field().cursorPosition(), 2);
        QCOMPARE(QApplication::focusWidget(), &field());
        QCOMPARE(field().keyCode(), 57);

        release(key, modifiers);
        QCOMPARE(field().keyCode(), code);
        QCOMPARE(field().text(), shownName(code, name));
        QCOMPARE(QApplication::focusWidget(), &field());
        if (held.key != Qt::Key_unknown)
            release(held);

        // Capturing leaves the document alone.
        QCOMPARE(scanCode(3), 57u);
        QCOMPARE(cell(3, 2), QStringLiteral("Space"));
        QVERIFY(!window().document().isModified());
        QCOMPARE(m_dialogs.openRequests.size(), std::size_t(1)); // the fixture's own Open
    }

    void everyReleaseIsCapturedAndTheLastOneStays_data()
    {
        QTest::addColumn<NativeKeySource>("source");
        QTest::addColumn<PhysicalKey>("modifier");
        QTest::addColumn<bool>("keyReleasedFirst");
        QTest::addColumn<int>("firstCode");
        QTest::addColumn<int>("lastCode");
        QTest::addColumn<QString>("lastName");
        addForms("Ctrl+A, A released first", [](QTestData& row) {
            row << keys::LeftCtrl << true << 30 << 29 << QStringLiteral("Ctrl");
        });
        addForms("Ctrl+A, Ctrl released first", [](QTestData& row) {
            row << keys::LeftCtrl << false << 29 << 30 << QStringLiteral("A");
        });
        addForms("right Ctrl+A, A released first", [](QTestData& row) {
            row << keys::RightCtrl << true << 30 << 157 << QStringLiteral("Ctrl");
        });
    }

    void everyReleaseIsCapturedAndTheLastOneStays()
    {
        QFETCH(NativeKeySource, source);
        QFETCH(PhysicalKey, modifier);
        QFETCH(bool, keyReleasedFirst);
        QFETCH(int, firstCode);
        QFETCH(int, lastCode);
        QFETCH(QString, lastName);
        useSource(source);

        QVERIFY(focusKeyField(1));
        press(modifier, Qt::ControlModifier);
        press(keys::A, Qt::ControlModifier);
        release(keyReleasedFirst ? keys::A : modifier, Qt::ControlModifier);
        QCOMPARE(field().keyCode(), firstCode);
        release(keyReleasedFirst ? modifier : keys::A);
        QCOMPARE(field().keyCode(), lastCode);
        QCOMPARE(field().text(), shownName(lastCode, lastName));
    }

    void commandShortcutsDoNotRunInTheKeyField_data()
    {
        QTest::addColumn<Qt::Key>("letter");
        QTest::addColumn<bool>("inKeyField");
        QTest::addColumn<bool>("fromTheWindowSystem");
        QTest::addColumn<bool>("runs");
        for (const bool fromTheWindowSystem : {true, false}) {
            const char* path = fromTheWindowSystem ? "window system" : "sent to the control";
            QTest::addRow("Ctrl+O in the key field, %s", path)
                << Qt::Key_O << true << fromTheWindowSystem << false;
            QTest::addRow("Ctrl+S in the key field, %s", path)
                << Qt::Key_S << true << fromTheWindowSystem << false;
            // The same keys elsewhere show that the test reaches the commands at all.
            QTest::addRow("Ctrl+O in the list, %s", path)
                << Qt::Key_O << false << fromTheWindowSystem << true;
            QTest::addRow("Ctrl+S in the list, %s", path)
                << Qt::Key_S << false << fromTheWindowSystem << true;
        }
    }

    void commandShortcutsDoNotRunInTheKeyField()
    {
        QFETCH(Qt::Key, letter);
        QFETCH(bool, inKeyField);
        QFETCH(bool, fromTheWindowSystem);
        QFETCH(bool, runs);

        // An unsaved change, so that Save is available and would rewrite the file.
        QVERIFY(focusKeyField(0));
        stroke(keys::RightCtrl);
        bindingList()->setFocus(Qt::MouseFocusReason);
        QCOMPARE(scanCode(0), 157u);
        window().updateIdleState();
        QVERIFY(saveAction()->isEnabled());

        if (inKeyField)
            QVERIFY(focusKeyField(1));
        m_dialogs.openAnswer.clear();              // a dialog that is asked is cancelled
        m_boxes.answer = MessageBoxes::Answer::No; // Open asks about the change first
        if (fromTheWindowSystem)
            QTest::keyClick(window().windowHandle(), letter, Qt::ControlModifier);
        else
            QTest::keyClick(QApplication::focusWidget(), letter, Qt::ControlModifier);

        const bool opened = m_dialogs.openRequests.size() == 2;
        const bool saved = readAll(m_path) != m_original;
        QCOMPARE(opened || saved, runs);
        QCOMPARE(m_boxes.questions, letter == Qt::Key_O && runs ? 1 : 0);
        QCOMPARE(window().document().isModified(), !(letter == Qt::Key_S && runs));
        if (inKeyField) {
            QCOMPARE(QApplication::focusWidget(), &field());
            QCOMPARE(scanCode(1), 31u);
        }
    }

    void undoShortcutsAreKeysInTheKeyField_data()
    {
        QTest::addColumn<PhysicalKey>("letter");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("redo"); // the commit is undone first, to be redone
        QTest::addColumn<bool>("inKeyField");
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        for (const bool inKeyField : {true, false}) {
            const char* where = inKeyField ? "in the key field" : "in the list";
            QTest::addRow("Ctrl+Z %s", where) << keys::Z << ctrl << false << inKeyField;
            QTest::addRow("Ctrl+Shift+Z %s", where) << keys::Z << ctrlShift << true << inKeyField;
            QTest::addRow("Ctrl+Y %s", where) << keys::Y << ctrl << true << inKeyField;
        }
    }

    // Undo and Redo run from the list; in the key field their shortcuts are keys to capture.
    void undoShortcutsAreKeysInTheKeyField()
    {
        QFETCH(PhysicalKey, letter);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, redo);
        QFETCH(bool, inKeyField);

        QVERIFY(focusKeyField(0));
        stroke(keys::RightCtrl);
        bindingList()->setFocus(Qt::MouseFocusReason);
        QCOMPARE(scanCode(0), 157u);
        if (redo) {
            undoAction()->trigger();
            QCOMPARE(scanCode(0), 30u);
        }
        const int index = window().history().index();

        // From the list the key field is not visited: leaving it would commit its key.
        if (inKeyField)
            QVERIFY(focusKeyField(1));
        QCOMPARE(QApplication::focusWidget(),
                 inKeyField ? static_cast<QWidget*>(keyEdit()) : bindingList());
        press(letter, modifiers);
        release(letter, modifiers);

        if (inKeyField) {
            QCOMPARE(window().history().index(), index);
            QCOMPARE(scanCode(0), redo ? 30u : 157u);
            QCOMPARE(field().keyCode(), static_cast<int>(letter.windows));
        } else {
            QCOMPARE(window().history().index(), redo ? index + 1 : index - 1);
            QCOMPARE(scanCode(0), redo ? 157u : 30u);
            // Back at the file as opened: nothing to save.
            QCOMPARE(window().document().isModified(), redo);
        }
    }

    void ownShortcutOverrideIsTakenAtTheWindow()
    {
        // The window system asks the window first whether a press is a shortcut; only a
        // taken override keeps Qt from running Ctrl+O before the press is seen.
        QVERIFY(focusKeyField(1));
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_O, Qt::ControlModifier, 32, 0, 0,
                           QString());
        QCoreApplication::sendEvent(window().windowHandle(), &override);
        QVERIFY(override.isAccepted());

        // A system key's override stays open for the accelerators.
        QKeyEvent altK(QEvent::ShortcutOverride, Qt::Key_K, Qt::AltModifier, 45, 0, 0,
                       QStringLiteral("k"));
        QCoreApplication::sendEvent(window().windowHandle(), &altK);
        QVERIFY(!altK.isAccepted());
    }

    void heldKeyIsCapturedOnce_data()
    {
        QTest::addColumn<NativeKeySource>("source");
        QTest::addColumn<bool>("repeatsWithReleases");
        QTest::addColumn<bool>("markedAsRepeat");
        QTest::newRow("X11, marked as repeat") << NativeKeySource::X11 << true << true;
        // X marks a repeat by a release and a press with one timestamp; when the press is
        // not read yet the release comes unmarked.
        QTest::newRow("X11, unmarked repeat") << NativeKeySource::X11 << true << false;
        QTest::newRow("Windows") << NativeKeySource::Windows << false << true;
    }

    void heldKeyIsCapturedOnce()
    {
        QFETCH(NativeKeySource, source);
        QFETCH(bool, repeatsWithReleases);
        QFETCH(bool, markedAsRepeat);
        useSource(source);

        QVERIFY(focusKeyField(1));
        press(keys::A);
        for (int repeat = 0; repeat < 3; ++repeat) {
            const ulong time = nextTime();
            if (repeatsWithReleases)
                release(keys::A, {}, markedAsRepeat, time);
            press(keys::A, {}, markedAsRepeat, time);
            QCOMPARE(field().keyCode(), 31);
            QCOMPARE(field().text(), QStringLiteral("S"));
        }
        release(keys::A);
        QCOMPARE(field().keyCode(), 30);
        QCOMPARE(field().text(), QStringLiteral("A"));
    }

    void quickSecondPressKeepsTheCapturedKey()
    {
        QVERIFY(focusKeyField(1));
        press(keys::A);
        release(keys::A);
        press(keys::A); // a new press, not half of a repeat: nothing to take back
        QCOMPARE(field().keyCode(), 30);
        release(keys::A);
        QCOMPARE(field().keyCode(), 30);
        QCOMPARE(field().text(), QStringLiteral("A"));
    }

    void systemKeyDownsPassWithoutTyping_data()
    {
        QTest::addColumn<NativeKeySource>("source");
        QTest::addColumn<bool>("withAlt");
        QTest::addColumn<PhysicalKey>("key");
        QTest::addColumn<int>("keyCode");
        addForms("Alt+X", [](QTestData& row) { row << true << keys::X << 45; });
        addForms("Alt+Backspace", [](QTestData& row) { row << true << keys::Backspace << 14; });
        addForms("Alt+F4", [](QTestData& row) { row << true << keys::F4 << 62; });
        addForms("F10", [](QTestData& row) { row << false << keys::F10 << 68; });
    }

    void systemKeyDownsPassWithoutTyping()
    {
        QFETCH(NativeKeySource, source);
        QFETCH(bool, withAlt);
        QFETCH(PhysicalKey, key);
        QFETCH(int, keyCode);
        useSource(source);

        QVERIFY(focusKeyField(3));
        field().setCursorPosition(2);
        const Qt::KeyboardModifiers modifiers = withAlt ? Qt::AltModifier : Qt::NoModifier;
        if (withAlt)
            press(keys::Alt, modifiers);
        // Left unaccepted, the press goes on to the platform: on Windows that is what
        // turns Alt+F4 into the close request.
        QVERIFY(!press(key, modifiers));
        QCOMPARE(field().text(), QStringLiteral("Space"));
        QCOMPARE(field().cursorPosition(), 2);
        QCOMPARE(QApplication::focusWidget(), &field());

        release(key, modifiers);
        QCOMPARE(field().keyCode(), keyCode);
        if (withAlt) {
            release(keys::Alt);
            QCOMPARE(field().keyCode(), 56);
            QCOMPARE(field().text(), QStringLiteral("Alt"));
        }
        QCOMPARE(QApplication::focusWidget(), &field());
    }

    void altOrF10AloneBecomesTheKey_data()
    {
        QTest::addColumn<NativeKeySource>("source");
        QTest::addColumn<PhysicalKey>("key");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        addForms("left Alt",
                 [](QTestData& row) { row << keys::Alt << 56 << QStringLiteral("Alt"); });
        addForms("right Alt",
                 [](QTestData& row) { row << keys::RightAlt << 184 << QStringLiteral("Alt"); });
        addForms("F10", [](QTestData& row) { row << keys::F10 << 68 << QStringLiteral("F10"); });
    }

    void altOrF10AloneBecomesTheKey()
    {
        QFETCH(NativeKeySource, source);
        QFETCH(PhysicalKey, key);
        QFETCH(int, code);
        QFETCH(QString, name);
        useSource(source);

        QVERIFY(focusKeyField(1));
        press(key, key.key == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier);
        release(key);
        QCOMPARE(field().keyCode(), code);
        QCOMPARE(field().text(), shownName(code, name));
        // The menu bar did not take the release as "Alt alone": the focus stays here
        // and the next key is captured as usual.
        QCOMPARE(QApplication::focusWidget(), &field());
        stroke(keys::A);
        QCOMPARE(field().keyCode(), 30);
        QCOMPARE(QApplication::focusWidget(), &field());
        QVERIFY(!window().document().isModified());
    }

    void altKFromTheListLeavesTheKeyReleasedLast_data()
    {
        QTest::addColumn<NativeKeySource>("source");
        QTest::addColumn<bool>("altReleasedLast");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        addForms("K released last",
                 [](QTestData& row) { row << false << 37 << QStringLiteral("K"); });
        addForms("Alt released last",
                 [](QTestData& row) { row << true << 56 << QStringLiteral("Alt"); });
    }

    void altKFromTheListLeavesTheKeyReleasedLast()
    {
        QFETCH(NativeKeySource, source);
        QFETCH(bool, altReleasedLast);
        QFETCH(int, code);
        QFETCH(QString, name);
        useSource(source);

        bindingList()->selectRow(2);
        window().updateIdleState();
        bindingList()->setFocus(Qt::OtherFocusReason);
        press(keys::Alt, Qt::AltModifier);
        press(keys::K, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), &field());
        QCOMPARE(field().keyCode(), 32); // the row's key until a release

        release(altReleasedLast ? keys::K : keys::Alt, Qt::AltModifier);
        release(altReleasedLast ? keys::Alt : keys::K);
        QCOMPARE(field().keyCode(), code);
        QCOMPARE(field().text(), shownName(code, name));
        QCOMPARE(QApplication::focusWidget(), &field());
        QVERIFY(!window().document().isModified());
        QCOMPARE(scanCode(2), 32u);
    }

    void altLAndAltELeaveTheFieldWithTheKey_data()
    {
        QTest::addColumn<NativeKeySource>("source");
        QTest::addColumn<PhysicalKey>("key");
        QTest::addColumn<QString>("target");
        addForms("Alt+L", [](QTestData& row) { row << keys::L << QStringLiteral("lstScanCodes"); });
        addForms("Alt+E", [](QTestData& row) { row << keys::E << QStringLiteral("cmbTovekMode"); });
    }

    void altLAndAltELeaveTheFieldWithTheKey()
    {
        QFETCH(NativeKeySource, source);
        QFETCH(PhysicalKey, key);
        QFETCH(QString, target);
        useSource(source);

        // Tab and Esc are keys to capture, so Alt combinations are the keyboard's way out.
        QVERIFY(focusKeyField(1));
        stroke(keys::Tab);
        QCOMPARE(field().keyCode(), 15);
        QVERIFY(!window().document().isModified());
        press(keys::Alt, Qt::AltModifier);
        press(key, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), target);
        QCOMPARE(scanCode(1), 15u);
        QVERIFY(window().document().isModified());
        // The releases land on the new focus and change nothing.
        release(key, Qt::AltModifier);
        release(keys::Alt);
        QCOMPARE(QApplication::focusWidget()->objectName(), target);
        QCOMPARE(scanCode(1), 15u);
        QCOMPARE(cell(1, 2), QStringLiteral("Tab"));
        QVERIFY(field().toolTip().contains(QStringLiteral("Alt+L")));
        QVERIFY(field().accessibleDescription().contains(QStringLiteral("Alt+E")));
    }

    void screenReadersHearTheKeyAndTheSharedKeyNotice()
    {
        QList<QPair<QObject*, QAccessible::Event>> heard;
        QStringList values;
        const AccessibleEventListener previous =
            setAccessibleEventListener([&](QAccessibleEvent& event) {
                heard.append({event.object(), event.type()});
                if (event.type() == QAccessible::ValueChanged)
                    values << static_cast<QAccessibleValueChangeEvent&>(event).value().toString();
            });
        const auto restore = qScopeGuard([previous] { setAccessibleEventListener(previous); });

        QVERIFY(focusKeyField(1));
        values.clear();  // the row's own key, shown on selection
        stroke(keys::A); // row 0's key: the rows now share it
        QCOMPARE(values, QStringList{QStringLiteral("A")});
        bindingList()->setFocus(Qt::MouseFocusReason);
        QLabel* notice = sharedKeyLabel();
        QVERIFY(notice->text().startsWith(QStringLiteral("Also bound to: ")));
        QVERIFY(heard.contains({notice, QAccessible::NameChanged}));

        // The list's shared-key mark is a picture; its cell says it in words.
        const QModelIndex mark = rows().index(1, 0);
        QVERIFY(!mark.data(Qt::DecorationRole).isNull());
        QCOMPARE(mark.data(Qt::AccessibleTextRole).toString(), QStringLiteral("N, shared key"));
        QCOMPARE(mark.data(Qt::AccessibleDescriptionRole).toString(), notice->text());
        QVERIFY(rows().index(2, 0).data(Qt::AccessibleTextRole).isNull());
    }

    void menuOpenedWithAltFDoesNotCommit_data()
    {
        QTest::addColumn<bool>("backToTheField");
        QTest::newRow("back to the field, then to the list") << true;
        QTest::newRow("from the menu bar straight to the list") << false;
    }

    void menuOpenedWithAltFDoesNotCommit()
    {
        QFETCH(bool, backToTheField);

        QVERIFY(focusKeyField(1));
        stroke(keys::RightCtrl);
        press(keys::Alt, Qt::AltModifier);
        press(keys::F, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QCOMPARE(menu, mainMenu()->actions().constFirst()->menu());
        // While the menu is open its keys are its own.
        release(keys::F, Qt::AltModifier);
        release(keys::Alt);
        QCOMPARE(field().keyCode(), 157);
        QVERIFY(!window().document().isModified());

        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        QVERIFY(!window().document().isModified());
        if (backToTheField) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCOMPARE(QApplication::focusWidget(), &field());
            QVERIFY(!window().document().isModified());
        }
        bindingList()->setFocus(Qt::MouseFocusReason);
        QCOMPARE(scanCode(1), 157u);
        QCOMPARE(cell(1, 0), QStringLiteral("Y"));
        QVERIFY(window().document().isModified());
    }

    void focusLentElsewhereDoesNotCommit_data()
    {
        QTest::addColumn<Interruption>("interruption");
        QTest::newRow("another window") << Interruption::OtherWindow;
        QTest::newRow("a dialog") << Interruption::Dialog;
        QTest::newRow("a popup menu") << Interruption::PopupMenu;
    }

    void focusLentElsewhereDoesNotCommit()
    {
        QFETCH(Interruption, interruption);

        QVERIFY(focusKeyField(1));
        stroke(keys::RightCtrl);
        switch (interruption) {
        case Interruption::OtherWindow: {
            QLineEdit other;
            other.show();
            QVERIFY(activate(other));
            other.setFocus(Qt::ActiveWindowFocusReason);
            QCOMPARE(QApplication::focusWidget(), &other);
            QVERIFY(!window().document().isModified());
            break;
        }
        case Interruption::Dialog: {
            QDialog dialog(&window());
            auto* edit = new QLineEdit(&dialog);
            dialog.open();
            QVERIFY(activate(dialog));
            QTRY_COMPARE(QApplication::focusWidget(), edit);
            QVERIFY(!window().document().isModified());
            dialog.reject();
            break;
        }
        case Interruption::PopupMenu: {
            QMenu menu(&window());
            menu.addAction(QStringLiteral("Entry"));
            menu.popup(window().mapToGlobal(QPoint(20, 20)));
            QTRY_COMPARE(QApplication::activePopupWidget(), &menu);
            QVERIFY(!window().document().isModified());
            // A key that reaches the window while the menu is open is the menu's (its
            // release, once the menu has gone, is the field's again).
            press(keys::Escape);
            QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
            QCOMPARE(field().keyCode(), 157);
            break;
        }
        }
        QVERIFY(activate(window()));
        QTRY_COMPARE(QApplication::focusWidget(), &field());
        QVERIFY(!window().document().isModified());
        QCOMPARE(scanCode(1), 31u);
        QCOMPARE(field().keyCode(), 157);

        editionList()->setFocus(Qt::TabFocusReason);
        QCOMPARE(scanCode(1), 157u);
        QVERIFY(window().document().isModified());
    }

    void commitWritesTheHeldKeyIntoTheSelectedRecord_data()
    {
        QTest::addColumn<NativeKeySource>("source");
        QTest::addColumn<PhysicalKey>("key");
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("name");
        addForms("right Ctrl", [](QTestData& row) {
            row << keys::RightCtrl << 157u << QStringLiteral("Y") << QStringLiteral("Ctrl");
        });
        addForms("numeric-pad Enter", [](QTestData& row) {
            row << keys::PadEnter << 156u << QStringLiteral("Y") << QStringLiteral("Enter");
        });
        addForms("Enter", [](QTestData& row) {
            row << keys::Return << 28u << QStringLiteral("N") << QStringLiteral("Enter");
        });
        // Software can send scan codes of 128 and more; they are kept as they come.
        QTest::newRow("scan code 0xA5, Windows")
            << NativeKeySource::Windows << PhysicalKey{Qt::Key_unknown, 0, 0xA5, {}} << 165u
            << QStringLiteral("Y") << QStringLiteral("K");
        QTest::newRow("scan code 0xA5 extended, Windows")
            << NativeKeySource::Windows << PhysicalKey{Qt::Key_unknown, 0, 0x1A5, {}} << 293u
            << QStringLiteral("N") << QStringLiteral("K");
    }

    void commitWritesTheHeldKeyIntoTheSelectedRecord()
    {
        QFETCH(NativeKeySource, source);
        QFETCH(PhysicalKey, key);
        QFETCH(uint, code);
        QFETCH(QString, mark);
        QFETCH(QString, name);
        useSource(source);

        QVERIFY(focusKeyField(2));
        stroke(key);
        bindingList()->setFocus(Qt::MouseFocusReason);

        QCOMPARE(scanCode(2), code);
        QCOMPARE(window().document().bindings()[2].extra, 9u);
        QCOMPARE(window().document().bindings()[2].actionIndex, 2u);
        QCOMPARE(cell(2, 0), mark);
        QCOMPARE(cell(2, 2), shownName(static_cast<int>(code), name));
        QCOMPARE(cell(1, 2), QStringLiteral("S"));
        QVERIFY(window().document().isModified());
        window().updateIdleState();
        QVERIFY(saveAction()->isEnabled());
    }

    void rightAndLeftCtrlShareTheNameNotTheMark_data()
    {
        QTest::addColumn<NativeKeySource>("source");
        QTest::newRow("X11") << NativeKeySource::X11;
        QTest::newRow("Windows") << NativeKeySource::Windows;
    }

    void rightAndLeftCtrlShareTheNameNotTheMark()
    {
        QFETCH(NativeKeySource, source);
        useSource(source);

        QVERIFY(focusKeyField(0));
        stroke(keys::RightCtrl);
        bindingList()->setFocus(Qt::MouseFocusReason);
        QVERIFY(focusKeyField(1));
        stroke(keys::LeftCtrl);
        rookieMode()->setFocus(Qt::MouseFocusReason);

        QCOMPARE(cell(0, 2), shownName(157, QStringLiteral("Ctrl")));
        QCOMPARE(cell(1, 2), shownName(29, QStringLiteral("Ctrl")));
        QCOMPARE(cell(0, 0), QStringLiteral("Y"));
        QCOMPARE(cell(1, 0), QStringLiteral("N"));
        window().updateIdleState();
        saveAction()->trigger();
        QCOMPARE(readAll(m_path),
                 keyFile2005(0x45415202, {{157, 7, 0}, {29, 8, 1}, {32, 9, 2}, {57, 0, 3}}));
    }

    void leavingWithoutAKeyWritesTheRecordsOwnCode()
    {
        QVERIFY(focusKeyField(1));
        bindingList()->setFocus(Qt::MouseFocusReason);
        QCOMPARE(scanCode(1), 31u);
        QCOMPARE(cell(1, 0), QStringLiteral("N"));
        QCOMPARE(cell(1, 2), QStringLiteral("S"));
        QVERIFY(window().document().isModified());
        window().updateIdleState();
        QVERIFY(saveAction()->isEnabled());

        m_boxes.answer = MessageBoxes::Answer::Cancel;
        QVERIFY(!window().close());
        QCOMPARE(m_boxes.questions, 1);
    }

    void savingWhileAKeyIsHeldLeavesItOut_data()
    {
        QTest::addColumn<bool>("saveAs");
        QTest::newRow("Save") << false;
        QTest::newRow("Save As") << true;
    }

    void savingWhileAKeyIsHeldLeavesItOut()
    {
        QFETCH(bool, saveAs);

        rookieMode()->click(); // modified; the 2005-08 layout has no Rookie word
        QVERIFY(focusKeyField(1));
        stroke(keys::RightCtrl);
        window().updateIdleState();
        // The tool bar's buttons take no focus, so the field keeps it through the save.
        QString written = m_path;
        if (saveAs) {
            written = dir().path() + QStringLiteral("/copy.log");
            m_dialogs.saveAnswer = written;
            saveAsAction()->trigger();
        } else {
            saveAction()->trigger();
        }
        QCOMPARE(QApplication::focusWidget(), &field());
        QCOMPARE(readAll(written), m_original);
        QVERIFY(!window().document().isModified());

        bindingList()->setFocus(Qt::MouseFocusReason);
        QCOMPARE(scanCode(1), 157u);
        QVERIFY(window().document().isModified());
    }

    void closingLosesTheHeldKey_data()
    {
        QTest::addColumn<bool>("alreadyModified");
        QTest::newRow("no changes before") << false;
        QTest::newRow("changes before") << true;
    }

    void closingLosesTheHeldKey()
    {
        QFETCH(bool, alreadyModified);
        // The window closes and is destroyed: one of its own, not the one the cases share.
        useOwnWindow();
        if (QTest::currentTestFailed())
            return;

        if (alreadyModified)
            rookieMode()->click();
        QVERIFY(focusKeyField(1));
        stroke(keys::RightCtrl);
        m_boxes.answer = MessageBoxes::Answer::No;
        QVERIFY(window().close());
        QCOMPARE(m_boxes.questions, alreadyModified ? 1 : 0);
        QCOMPARE(scanCode(1), 31u);
        QCOMPARE(window().document().isModified(), alreadyModified);
        QCOMPARE(readAll(m_path), m_original);
        m_window.reset(); // destroyed while the field held the focus
    }

    void keyIsNotCommittedWithoutASelectedRow_data()
    {
        QTest::addColumn<bool>("openAnotherFile");
        QTest::newRow("another file opened") << true;
        QTest::newRow("selection removed") << false;
    }

    void keyIsNotCommittedWithoutASelectedRow()
    {
        QFETCH(bool, openAnotherFile);

        QVERIFY(focusKeyField(1));
        stroke(keys::RightCtrl);
        const QByteArray other = keyFile2005(5, {{44, 1, 0}, {45, 2, 1}});
        if (openAnotherFile) {
            m_dialogs.openAnswer = writeKeyFile(dir().path(), QStringLiteral("Tovek07"), other);
            openAction()->trigger();
        } else {
            bindingList()->clearSelection();
        }
        // The idle rule hides the pane, which takes the focus from the field.
        window().updateIdleState();
        QVERIFY(QApplication::focusWidget() != &field());

        QVERIFY(!window().document().isModified());
        if (openAnotherFile) {
            QCOMPARE(scanCode(0), 44u);
            QCOMPARE(scanCode(1), 45u);
        } else {
            QCOMPARE(scanCode(1), 31u);
        }
        for (int row = 0; row < rows().rowCount(); ++row)
            QCOMPARE(cell(row, 0), QStringLiteral("N"));
    }

    void clickingARowCommitsIntoTheRowSelectedBefore_data()
    {
        QTest::addColumn<int>("clickedRow");
        QTest::addColumn<int>("fieldTag");
        QTest::newRow("another row") << 2 << 32;
        QTest::newRow("the selected row") << 1 << 157;
    }

    void clickingARowCommitsIntoTheRowSelectedBefore()
    {
        QFETCH(int, clickedRow);
        QFETCH(int, fieldTag);

        QVERIFY(focusKeyField(1));
        stroke(keys::RightCtrl);
        QTableView& list = *bindingList();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualRect(rows().index(clickedRow, 1)).center());

        QCOMPARE(QApplication::focusWidget(), &list);
        QCOMPARE(scanCode(1), 157u);
        QCOMPARE(cell(1, 0), QStringLiteral("Y"));
        QCOMPARE(cell(1, 2), shownName(157, QStringLiteral("Ctrl")));
        QCOMPARE(list.selectionModel()->selectedRows().size(), 1);
        QCOMPARE(list.selectionModel()->selectedRows().constFirst().row(), clickedRow);
        QCOMPARE(scanCode(2), 32u);
        QCOMPARE(field().keyCode(), fieldTag);
        QVERIFY(window().document().isModified());
    }

    void menuKeyOpensNoContextMenu_data()
    {
        QTest::addColumn<QContextMenuEvent::Reason>("reason");
        QTest::addColumn<bool>("menuOpens");
        QTest::newRow("menu key") << QContextMenuEvent::Keyboard << false;
        QTest::newRow("right mouse button") << QContextMenuEvent::Mouse << true;
    }

    void menuKeyOpensNoContextMenu()
    {
        QFETCH(QContextMenuEvent::Reason, reason);
        QFETCH(bool, menuOpens);

        QVERIFY(focusKeyField(1));
        // The window system asks with the menu key's press, at the window; Qt makes the
        // mouse's request itself from the button press, for the control under the mouse.
        const QPoint inField = field().rect().center();
        QContextMenuEvent request(reason, inField, field().mapToGlobal(inField));
        if (reason == QContextMenuEvent::Keyboard)
            QCoreApplication::sendEvent(window().windowHandle(), &request);
        else
            QCoreApplication::sendEvent(&field(), &request);
        QWidget* popup = QApplication::activePopupWidget();
        if (popup != nullptr)
            popup->close();
        QCOMPARE(popup != nullptr, menuOpens);
        if (reason == QContextMenuEvent::Keyboard) {
            stroke(keys::Menu);
            QCOMPARE(field().keyCode(), 221);
            QCOMPARE(field().text(), QString());
            QCOMPARE(QApplication::focusWidget(), &field());
        }
    }

    void pastedTextChangesOnlyWhatIsShown()
    {
        QVERIFY(focusKeyField(1));
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        QContextMenuEvent request(QContextMenuEvent::Mouse, field().rect().center(),
                                  field().mapToGlobal(field().rect().center()));
        QCoreApplication::sendEvent(&field(), &request);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QAction* paste = nullptr;
        for (QAction* entry : menu->actions()) {
            if (entry->text().startsWith(QStringLiteral("&Paste")))
                paste = entry;
        }
        QVERIFY(paste != nullptr);
        paste->trigger();
        menu->close();
        QCOMPARE(field().text(), QStringLiteral("Spasted"));
        QCOMPARE(field().keyCode(), 31);

        bindingList()->setFocus(Qt::MouseFocusReason);
        QCOMPARE(scanCode(1), 31u);
        QCOMPARE(cell(1, 2), QStringLiteral("S"));
        QVERIFY(focusKeyField(1));
        stroke(keys::A);
        QCOMPARE(field().text(), QStringLiteral("A"));
    }

    void keyFieldOffersNoInputMethod()
    {
        QVERIFY(focusKeyField(1));
        // What a platform input method asks before it composes text for the focus.
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QCoreApplication::sendEvent(&field(), &query);
        QVERIFY(!query.value(Qt::ImEnabled).toBool());
    }
};

// The key capture lives in the application object's hook, so the test runs under it.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    KeyCaptureTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "KeyCaptureTest.moc"
