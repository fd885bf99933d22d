#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tovek::document {

using BackupTime = std::chrono::sys_time<std::chrono::milliseconds>;

// The time as ISO 8601 gives it in UTC: 2026-12-16T01:02:03.123Z.
std::string isoTimeText(BackupTime time);

// One copy of a key file as it was before a save wrote over it.
struct Backup
{
    std::filesystem::path folder; // the backup's own folder, named by its time
    std::filesystem::path file;   // the copy: <folder>/<the source's folder name>/<its name>
    std::filesystem::path source; // where it was copied from
    BackupTime time;              // when it was made (UTC)
};

// Where the backups go: `folder`, below `home`. The home must exist already and is
// never made (a home that is not there is a wrong environment, not one to fill); the
// folders between are made when missing.
struct BackupLocation
{
    std::filesystem::path home;
    std::filesystem::path folder;
};

// What keep() did, and the copy that holds the source as it is, if any.
struct BackupResult
{
    enum class Outcome
    {
        Kept,          // a new backup
        AlreadyKept,   // the newest backup of the source holds these bytes already
        NothingToKeep, // there is no regular file to keep (keepBeforeSaving)
        Failed,
    };
    Outcome outcome = Outcome::NothingToKeep;
    std::filesystem::path file; // the copy, new or the one already kept
    std::string failure;        // "Cannot back up "<source>" in "<folder>". <reason>"

    explicit operator bool() const { return outcome != Outcome::Failed; }
};

// The player's backups of key files, one folder per save:
//   <folder>/2026-12-16T01-02-03.123Z/Tovek09/user.log
//   <folder>/2026-12-16T01-02-03.123Z/source.txt   (the source's path, UTF-8)
// The copy keeps the name of the folder that held the source, so that opening it
// recognises its edition as opening the source did. Folder names sort by time; backups
// made within one millisecond, or while the clock stands behind the newest backup's
// time, add -1, -2, ... to the newest name.
//
// A backup is made whole under a temporary name and then given its time's name, so
// only whole ones are ever listed or counted: a backup killed midway never shows (what
// such a one leaves is removed once an hour old). Only the newest KeptBackups are kept.
// Folders of other names are never listed nor removed. Backups are as private as the
// files they keep: a copy has no more permissions than its source, and only the player
// may enter the folders, which are made only in a tree the player owns (see
// privatefiles::openFolders).
class BackupStore final
{
public:
    static constexpr std::size_t KeptBackups = 50;

    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // `location.folder` may be empty when the environment names none
    // (finder::backupLocation): keep() then fails.
    explicit BackupStore(BackupLocation location, Clock clock = std::chrono::system_clock::now);
    // The store in `folder`, which the folder that holds it must exist to make.
    explicit BackupStore(const std::filesystem::path& folder,
                         Clock clock = std::chrono::system_clock::now);

    const std::filesystem::path& folder() const { return m_location.folder; }

    // Copies the regular file `source`, byte for byte, into a new backup and removes the
    // oldest beyond KeptBackups; when the newest backup of `source` holds the same bytes,
    // that one is its backup and no other is made. Never throws for a failure of the
    // files: a source that cannot be read, is not a regular file or is larger than any
    // key file, or a folder that cannot be written, is a `failure` to tell the player,
    // and nothing is left behind. A file size limit (`ulimit -f`) is such a failure.
    BackupResult keep(const std::filesystem::path& source) const;

    // What both programs call before a save writes over `target` (the editor's Save and
    // Save As, and every command line command that saves over its FILE): keeps it when
    // it is an existing regular file; NothingToKeep when it is not (a new file, a pipe
    // or a device). The save is to go ahead whatever this returns, a failure being for
    // telling the player.
    BackupResult keepBeforeSaving(const std::filesystem::path& target) const;

    // The whole backups, newest first.
    std::vector<Backup> list() const;

private:
    BackupLocation m_location;
    Clock m_clock;
};

} // namespace tovek::document
