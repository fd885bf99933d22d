#pragma once

#include "document/BackupStore.h"
#include "finder/KeyFileFinder.h"

#include <filesystem>

namespace tovek::finder {

// Where the player's backups go: on Windows %LOCALAPPDATA%\tovek-keys\Backups, below
// the folder that holds %LOCALAPPDATA%; elsewhere $XDG_DATA_HOME/tovek-keys/Backups,
// below the folder that holds $XDG_DATA_HOME, or, when XDG_DATA_HOME is unset or
// relative, ~/.local/share/tovek-keys/Backups below the home folder. Empty when the
// environment names neither.
document::BackupLocation backupLocation(const KeyFileEnvironment& environment);

// Its folder, the name the open dialog's side bar shows.
std::filesystem::path backupFolder(const KeyFileEnvironment& environment);

} // namespace tovek::finder
