#pragma once

#include <cstdint>
#include <filesystem>

namespace tovek::document {

// An advisory lock on a whole key file for a read-modify-write: every program that
// takes it on the same file waits for the others, so no one's change is lost. Held
// from construction to destruction. A save that replaces the file gives it a new
// identity; the lock then follows the name to the file it holds now. Nothing is
// locked (and nothing fails) when the file is missing, unreadable or not a regular
// file, or on systems without such locks: the program's own open says what is wrong.
//
// A save that rewrites a file in place, and the finishing of one a kill cut short,
// hold the same lock (see saveFile); they take it themselves unless this process holds
// it already through a FileLock.
class FileLock final
{
public:
    explicit FileLock(const std::filesystem::path& fileName);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Whether a FileLock of this process holds the file of `device` and `inode`.
    static bool heldHere(std::uint64_t device, std::uint64_t inode);

private:
    int m_fd = -1;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
};

} // namespace tovek::document
