#pragma once

#include <QString>

namespace tovek::app {

struct StartArguments;

// The application's names, version and icon, as the desktop, --version and the window
// show them.
void describeApplication(const QString& version);

// The editor as a player starts it once its command line has been read: keys named by
// the player's layout, the window with the system's own dialogs, the file the command
// line names opened. Runs the event loop until the window closes; its exit code.
int runEditor(const StartArguments& start);

} // namespace tovek::app
