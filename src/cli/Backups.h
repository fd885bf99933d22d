#pragma once

#include "cli/CommandSupport.h"
#include "document/BackupStore.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tovek::cli {

// What --no-backup does, for the help of the commands that save.
inline constexpr std::string_view NoBackupOptionHelp =
    "keep no copy of FILE as it was before saving over it (without it the copy goes to the "
    "backups that \"find --backups\" lists)";

// The player's backups, in the folder the environment names.
document::BackupStore systemBackupStore();

// Call before `command` (set or convert) saves over FILE `file`: keeps a copy of it as it
// is in the player's backups, unless `noBackup`, FILE is standard input or -o `output`
// sends the save elsewhere. When no copy can be made the save is to go ahead: a warning
// line on `err` says why.
void backUpBeforeRewrite(std::string_view command, const std::string& file,
                         const std::optional<std::string>& output, bool noBackup,
                         std::ostream& err);

// find --backups: the backups, newest first, as a table or (`json`) one JSON object.
// ExitDone when there is one, ExitFindings when there is none.
ExitCode printBackups(const document::BackupStore& store, bool json, std::ostream& out);

} // namespace tovek::cli
