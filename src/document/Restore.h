#pragma once

#include "document/ActionTables.h"
#include "document/BackupStore.h"
#include "document/KeyDocument.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tovek::document {

// Putting a key file back as a backup kept it: which backups are a file's, and what one
// would change in the file as it is now. Both programs offer it (the editor's File >
// Restore Backup..., the command line's restore) and word it alike.

// The backups of `file`, newest first: those whose source, as source.txt names it, is
// that file (the same name, or another name for the same file).
std::vector<Backup> backupsOf(const BackupStore& store, const std::filesystem::path& file);

// The backup whose copy `file` is, when it is one of the store's.
std::optional<Backup> backupWithCopy(const BackupStore& store, const std::filesystem::path& file);

// The backup a player names: by its folder's name ("2026-12-16T01-02-03.123Z"), its time
// as listings show it ("2026-12-16T01:02:03.123Z"), or the path of its copy or its folder.
std::optional<Backup> backupNamed(const BackupStore& store, const std::filesystem::path& name);

// The backup's file read as a document would hold it: in the layout its size fits, or in
// `layout` (the one the file it is to replace is read in) when its size fits both or
// neither. Throws KeyFileError when it cannot be read, KeyFileTooShortError when it is
// too short for that layout.
KeyContent readBackup(const Backup& backup, FileLayout layout);

// One binding whose key a restore changes.
struct KeyChange
{
    std::size_t row = 0;
    std::uint32_t actionIndex = 0;
    std::uint32_t now = 0;  // the key code it has
    std::uint32_t then = 0; // the one the backup gives it

    friend bool operator==(const KeyChange&, const KeyChange&) = default;
};

// How a backup's content differs from a document's.
struct RestoreChanges
{
    std::vector<KeyChange> keys; // rows both hold, whose key differs, in row order
    std::size_t otherRows = 0;   // rows both hold whose action or extra word differs
    std::size_t bindingsNow = 0; // how many bindings each holds
    std::size_t bindingsThen = 0;
    std::optional<bool> rookieModeThen; // the backup's Rookie Mode, where it differs
    bool headerDiffers = false;

    bool none() const
    {
        return keys.empty() && otherRows == 0 && bindingsNow == bindingsThen && !rookieModeThen &&
               !headerDiffers;
    }
};

RestoreChanges restoreChanges(const KeyContent& now, const KeyContent& then);

// The changes in a line, UTF-8, actions named from `actions` and keys by the keyboard
// layout in use: "3 keys differ: Shoot X → F7, Pass Space → A, Deke Q → W", with at most
// `listed` keys named ("... and 2 more"), then what else differs ("Rookie Mode off → on",
// "27 bindings, now 28", "2 bindings differ in their action or extra word", "another
// header word"); "the same as now" when nothing does.
// With `done`, the same for changes made, as an import tells them: "3 keys changed: ...",
// "Rookie Mode off → on", and "nothing changed".
std::string restoreChangesText(const RestoreChanges& changes, const ActionTable& actions,
                               std::size_t listed = 3, bool done = false);

} // namespace tovek::document
