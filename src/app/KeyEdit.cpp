#include "app/KeyEdit.h"

#include <QKeyEvent>

KeyEdit::KeyEdit(QWidget* parent) : QLineEdit(parent)
{
    // A key is captured, not composed: an input method would swallow or transform it.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

QVariant KeyEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Input methods ask this, not the attribute above, before they take a line edit's keys.
    if (query == Qt::ImEnabled)
        return false;
    return QLineEdit::inputMethodQuery(query);
}

void KeyEdit::keyPressEvent(QKeyEvent* event)
{
    // Only system keys get here (Alt held, F10): they type and edit nothing, and left
    // unaccepted they keep their meaning to the window system, such as Alt+F4.
    event->ignore();
}
