#pragma once

#include "finder/KeyFileFinder.h"

#include <filesystem>

namespace tovek::finder {

// The player's backup folder: on Windows %LOCALAPPDATA%\tovek-keys\Backups, elsewhere
// $XDG_DATA_HOME/tovek-keys/Backups (~/.local/share when XDG_DATA_HOME is unset or
// relative). Its name is what the open dialog's side bar shows. Empty when the
// environment names neither.
std::filesystem::path backupFolder(const KeyFileEnvironment& environment);

} // namespace tovek::finder
