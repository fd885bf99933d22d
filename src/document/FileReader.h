#pragma once

#include "document/ByteReceiver.h"
#include "document/FileAccess.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace tovek::document {

// A file opened once for reading, whose bytes a regular file gives again from its
// start: a command that goes over a large file twice, rather than keeping it, reads the
// same file both times.
class FileReader final
{
public:
    // Opens `fileName` with the checks and errors of readFile.
    FileReader(const std::filesystem::path& fileName, FileKinds kinds);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    const std::filesystem::path& fileName() const { return m_fileName; }
    const FileStamp& stamp() const { return m_stamp; }
    // The size the file told when it was opened; nothing for a pipe or a device.
    const std::optional<std::uint64_t>& size() const { return m_size; }
    // A regular file can be read again; a pipe or a device only once.
    bool canReadAgain() const { return m_size.has_value(); }

    // Reads the file from its start to its end into `receiver`. Throws KeyFileError
    // `Cannot open file "<path>". <reason>` as readFile does, and what the receiver
    // throws.
    void read(ByteReceiver& receiver);

private:
    struct Handle;

    std::filesystem::path m_fileName;
    std::unique_ptr<Handle> m_handle;
    FileStamp m_stamp;
    std::optional<std::uint64_t> m_size;
    bool m_read = false;
};

} // namespace tovek::document
