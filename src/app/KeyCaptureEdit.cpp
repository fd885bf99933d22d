#include "app/KeyCaptureEdit.h"

#include "app/AccessibleEvents.h"
#include "keys/KeyNames.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWindow>
#include <utility>

namespace tovek::app {

KeyCaptureEdit::KeyCaptureEdit(QWidget* parent) : QLineEdit(parent)
{
    // A key is captured, not composed: an input method would swallow or transform it.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // An application filter sees a key event at the window, before the window hands it
    // to the focused control and before the menu bar's shortcuts see it.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &KeyCaptureEdit::onFocusChanged);
}

KeyCaptureEdit::~KeyCaptureEdit()
{
    qApp->removeEventFilter(this);
}

void KeyCaptureEdit::setKeyCode(std::int32_t code)
{
    m_holdsDocumentKey = false;
    showKeyCode(code);
}

void KeyCaptureEdit::holdDocumentKeyCode(std::int32_t code)
{
    showKeyCode(code);
    m_holdsDocumentKey = true;
}

void KeyCaptureEdit::renameKey()
{
    showKeyCode(m_keyCode);
}

void KeyCaptureEdit::showKeyCode(std::int32_t code)
{
    m_keyCode = code;
    const std::u16string name = keys::keyName(code);
    const QString shown = QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
    const bool changed = shown != text();
    setText(shown);
    // The field's value is the key: a screen reader says the key the player pressed.
    if (changed) {
        QAccessibleValueChangeEvent event(this, shown);
        notifyAccessible(event);
    }
}

QVariant KeyCaptureEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Input methods ask this, not the attribute above, before they take a line edit's keys.
    if (query == Qt::ImEnabled)
        return false;
    return QLineEdit::inputMethodQuery(query);
}

void KeyCaptureEdit::keyPressEvent(QKeyEvent* event)
{
    // Only system keys get here (Alt held, F10): they type and edit nothing, and left
    // unaccepted they keep their meaning to the window system, such as Alt+F4.
    event->ignore();
}

void KeyCaptureEdit::onFocusChanged(QWidget* old, QWidget* now)
{
    // Only a move to another control of this window commits; another window, a dialog
    // or a popup menu taking the focus hands it back to the field later.
    if (now == nullptr || now->window() != window())
        return;
    // Alt with a menu's letter puts the menu bar in charge of the keyboard, and it takes
    // the focus for that while. The field has not been left yet: the commit waits for
    // where the focus goes from the menu bar.
    if (qobject_cast<QMenuBar*>(now) != nullptr) {
        if (old != nullptr && old->window() == window())
            m_focusLentToMenuBar = old == this;
        return;
    }
    const bool leftField =
        old == this || (qobject_cast<QMenuBar*>(old) != nullptr && m_focusLentToMenuBar);
    m_focusLentToMenuBar = false;
    // Come in from another control, the field holds the key as the player found it, which
    // leaving writes back; back from the menu bar, a dialog or another window it holds
    // what it held.
    if (now == this && !leftField && old != nullptr && old->window() == window())
        m_holdsDocumentKey = false;
    if (leftField && now != this && !std::exchange(m_holdsDocumentKey, false))
        Q_EMIT keyCodeCommitted(m_keyCode);
}

bool KeyCaptureEdit::isAimedAtThisField(QObject* receiver) const
{
    if (receiver == this)
        return true;
    // A key event from the window system reaches the window before the focused
    // control; catching it there keeps the window's own filters from seeing it first.
    // While a popup menu is open, what reaches the window goes on to the menu.
    const QWidget* topLevel = window();
    return topLevel != nullptr &&
           receiver == static_cast<const QObject*>(topLevel->windowHandle()) &&
           QApplication::focusWidget() == this && QApplication::activePopupWidget() == nullptr;
}

bool KeyCaptureEdit::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ContextMenu) {
        // The menu key asks for the field's context menu with its press. It is a key to
        // capture like any other, so the menu stays shut; the mouse still opens it.
        return static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard &&
               isAimedAtThisField(watched);
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    if (!isAimedAtThisField(watched))
        return false;
    return captureKey(static_cast<QKeyEvent*>(event));
}

bool KeyCaptureEdit::captureKey(QKeyEvent* key)
{
    const QEvent::Type type = key->type();
    if (type == QEvent::KeyRelease) {
        // A held key repeats as release/press pairs; only its last release counts.
        if (!key->isAutoRepeat()) {
            m_lastRelease =
                CapturedRelease{key->nativeScanCode(), key->timestamp(), m_keyCode, text()};
            setKeyCode(keys::keyCodeFromNativeScanCode(key->nativeScanCode(), m_nativeKeySource));
        }
        return true;
    }

    // Qt marks a repeat pair only when the press has already arrived as it reads the
    // release; otherwise the pair shows itself now, by the release's timestamp.
    if (m_lastRelease && m_lastRelease->nativeScanCode == key->nativeScanCode() &&
        m_lastRelease->timestamp == key->timestamp()) {
        m_keyCode = m_lastRelease->previousCode;
        setText(m_lastRelease->previousText);
    }
    m_lastRelease.reset();

    const bool altAlone = key->key() == Qt::Key_Alt || key->key() == Qt::Key_AltGr;
    const bool systemKey =
        altAlone || key->key() == Qt::Key_F10 || key->modifiers().testFlag(Qt::AltModifier);
    if (systemKey) {
        // Alt alone pressed here must not arm the menu bar: its release is this field's
        // key, not a request for the menus. Accepting the override keeps it from the
        // window, where the menu bar watches for it; Alt with a letter still opens a menu.
        if (type == QEvent::ShortcutOverride && altAlone && key->modifiers() == Qt::AltModifier)
            key->accept();
        return false;
    }
    // Accepting the override keeps Ctrl+O and the like from running their command.
    if (type == QEvent::ShortcutOverride)
        key->accept();
    return true;
}

} // namespace tovek::app
