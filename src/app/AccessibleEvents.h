#pragma once

#include <functional>

class QAccessibleEvent;

namespace tovek::app {

// What the editor tells screen readers goes through here. Qt drops such events unless an
// assistive technology is listening, so a listener lets tests hear them as well.
using AccessibleEventListener = std::function<void(QAccessibleEvent& event)>;

void notifyAccessible(QAccessibleEvent& event);

// The previous listener is returned; an empty one stops listening.
AccessibleEventListener setAccessibleEventListener(AccessibleEventListener listener);

} // namespace tovek::app
