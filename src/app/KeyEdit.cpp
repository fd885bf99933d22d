#include "KeyEdit.h"

KeyEdit::KeyEdit(QWidget* parent) : QLineEdit(parent)
{
    // A key is captured, not composed: an input method would swallow or transform it.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}
