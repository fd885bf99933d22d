#pragma once

#include "keys/NativeKeyCode.h"

#include <QLineEdit>
#include <cstdint>
#include <optional>

namespace tovek::app {

// The key field, in the manner of QKeySequenceEdit: it shows a key's name and holds its
// key code. While it has the focus, every key released into it becomes its key; plain
// key presses neither type nor run shortcuts, while system keys (Alt, keys with Alt
// held, F10) keep their meaning. When the focus moves on to another control of the
// same window it announces its key with keyCodeCommitted(), whether or not it changed,
// unless the key is the document's own, put there by holdDocumentKeyCode().
class KeyCaptureEdit final : public QLineEdit
{
    Q_OBJECT

public:
    explicit KeyCaptureEdit(QWidget* parent = nullptr);
    ~KeyCaptureEdit() override;

    std::int32_t keyCode() const { return m_keyCode; }
    // Shows `code` by its name; announces nothing.
    void setKeyCode(std::int32_t code);
    // Shows `code`, the key the document has just taken back or again (Undo, Redo), as
    // the document's own: leaving the field writes nothing back, until a key is released
    // into it or the focus comes into it anew. Written back, it would be a change of its
    // own, taking the place of every step Redo had.
    void holdDocumentKeyCode(std::int32_t code);
    // The name of the key held, by the layout the keys are named by now; what leaving the
    // field writes back stays as it was.
    void renameKey();

    // How key events carry their scan code; the system's own unless a test says otherwise.
    void setNativeKeySource(keys::NativeKeySource source) { m_nativeKeySource = source; }

    using QLineEdit::inputMethodQuery;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // Sees every event of the application before its receiver, application filters
    // installed before this field and shortcuts do; true when it is consumed.
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void keyCodeCommitted(std::int32_t code);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool isAimedAtThisField(QObject* receiver) const;
    bool captureKey(QKeyEvent* key);
    void onFocusChanged(QWidget* old, QWidget* now);

    void showKeyCode(std::int32_t code);

    std::int32_t m_keyCode = 0;
    // The key shown is the document's own (holdDocumentKeyCode): nothing to write back.
    bool m_holdsDocumentKey = false;
    keys::NativeKeySource m_nativeKeySource = keys::SystemNativeKeySource;

    // The release captured last and what the field held before it. X reports a held key
    // as release/press pairs with one timestamp and cannot always mark them as repeats;
    // the press of such a pair takes its release back.
    struct CapturedRelease
    {
        quint32 nativeScanCode;
        quint64 timestamp;
        std::int32_t previousCode;
        QString previousText;
    };
    std::optional<CapturedRelease> m_lastRelease;
    // The menu bar holds the focus while the keyboard walks its menus; the field counts
    // as keeping it meanwhile.
    bool m_focusLentToMenuBar = false;
};

} // namespace tovek::app
