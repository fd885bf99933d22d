#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

// The files and folders of the player's own that the backups are kept in: made private
// to the player, and only in a tree the player owns. Each failure is the system's reason
// (or ours), worded for a message; "" is success.
namespace tovek::document::privatefiles {

// Opens the folders from `home` (which must exist: it is never made) down to `folder`,
// below it, making those that are missing when `create` (only the player may enter
// them), and `folder` itself private to the player when it is not yet. On POSIX systems
// a folder on the way must belong to the player (or root), and a symbolic link on the
// way is followed only when the player (or root) made it: another user's link or folder
// there could lead the player's files into that user's hands.
std::string openFolders(const std::filesystem::path& home, const std::filesystem::path& folder,
                        bool create);

// A new folder only the player may enter; an existing one is a failure.
std::string makeFolder(const std::filesystem::path& folder);

// A new file holding `bytes`, flushed to disk, with no more permissions than
// `permissions` (POSIX bits; Windows has none). An existing file or link of that name is
// a failure, never written through.
std::string writeNewFile(const std::filesystem::path& fileName, std::span<const std::byte> bytes,
                         std::filesystem::perms permissions);

// Flushes the entries of `folder` (a file made, a rename) to disk, where the system
// needs that.
void flushFolder(const std::filesystem::path& folder);

} // namespace tovek::document::privatefiles
