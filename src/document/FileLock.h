#pragma once

#include <filesystem>

namespace tovek::document {

// An advisory lock on a whole key file for a read-modify-write: every program that
// takes it on the same file waits for the others, so no one's change is lost. Held
// from construction to destruction. A save that replaces the file gives it a new
// identity; the lock then follows the name to the file it holds now. Nothing is
// locked (and nothing fails) when the file is missing, unreadable or not a regular
// file, or on systems without such locks: the program's own open says what is wrong.
class FileLock final
{
public:
    explicit FileLock(const std::filesystem::path& fileName);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd = -1;
};

} // namespace tovek::document
