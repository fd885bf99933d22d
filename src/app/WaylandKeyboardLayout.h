#pragma once

class QObject;

namespace tovek::app {

// Under Wayland, names keys by the keymap the compositor gives the program's seat and the
// layout active in it, from when the keymap comes (until then, and where none comes, by
// the system's keyboard settings). Each change, a new keymap or another active layout,
// reaches the program's windows as a KeyboardLayoutChange event. Does nothing on other
// platforms, or in a build without Qt's Wayland client module.
namespace WaylandKeyboardLayout {

// Follows the compositor's keyboard from now on; `owner` owns the follower, and must go
// before the application object does.
void follow(QObject* owner);

} // namespace WaylandKeyboardLayout
} // namespace tovek::app
