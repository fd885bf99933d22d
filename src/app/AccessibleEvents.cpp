/*
 * Hands each accessibility event first to the one listener shared by the whole process, if set,
 * and then to Qt.
 */
#include "app/AccessibleEvents.h"

#include <QAccessible>
#include <utility>

namespace tovek::app {
namespace {

AccessibleEventListener& listener()
{
    static AccessibleEventListener current;
    return current;
}

} // namespace

void notifyAccessible(QAccessibleEvent& event)
{
    if (listener())
        listener()(event);
    QAccessible::updateAccessibility(&event);
}

AccessibleEventListener setAccessibleEventListener(AccessibleEventListener listener)
{
    // Qualified because the parameter hides the function of the same name.
    return std::exchange(tovek::app::listener(), std::move(listener));
}

} // namespace tovek::app
