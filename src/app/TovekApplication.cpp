/*
 * Offers each event to the hook first; Qt dispatches it only if not consumed.
 */
#include "app/TovekApplication.h"

TovekApplication::TovekApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TovekApplication::notify(QObject* receiver, QEvent* event)
{
    if (mHook && mHook(receiver, event))
        return true;
    return QApplication::notify(receiver, event);
}
