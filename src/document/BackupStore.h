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
    std::filesystem::path source; // where it was copied from; empty when that is not known
    BackupTime time;              // when it was made (UTC)
};

// What keep() did: the copy's path, or why there is none.
struct BackupResult
{
    std::filesystem::path file;
    std::string failure; // "Cannot back up "<source>" in "<folder>". <reason>"

    explicit operator bool() const { return failure.empty(); }
};

// The player's backups of key files, one folder per save:
//   <folder>/2026-12-16T01-02-03.123Z/Tovek09/user.log
//   <folder>/2026-12-16T01-02-03.123Z/source.txt   (the source's path, UTF-8)
// The copy keeps the name of the folder that held the source, so that opening it
// recognises its edition as opening the source did. Folder names sort by time; backups
// made within one millisecond, or while the clock stands behind the newest backup's
// time, add -1, -2, ... to the newest name. Only the newest KeptBackups are kept.
// Folders of other names are never listed nor removed.
class BackupStore final
{
public:
    static constexpr std::size_t KeptBackups = 50;
    // A key file is a few hundred bytes; a larger source is some other file.
    static constexpr std::uintmax_t MaxSourceSize = std::uintmax_t{1} << 20;

    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // `folder` may be empty when the environment names none (finder::backupFolder): keep()
    // then fails.
    explicit BackupStore(std::filesystem::path folder,
                         Clock clock = std::chrono::system_clock::now);

    const std::filesystem::path& folder() const { return m_folder; }

    // Copies the regular file `source`, byte for byte, into a new backup and removes the
    // oldest beyond KeptBackups. Call it before a save writes over an existing file.
    // Never throws for a failure of the files: a source that cannot be read, is not a
    // regular file or is larger than MaxSourceSize, or a folder that cannot be written,
    // is a `failure` to tell the player, and nothing is left behind.
    BackupResult keep(const std::filesystem::path& source) const;

    // The backups, newest first.
    std::vector<Backup> list() const;

private:
    std::filesystem::path m_folder;
    Clock m_clock;
};

} // namespace tovek::document
