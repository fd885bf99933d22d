#include "document/FileAccess.h"

#include "document/ByteImage.h"
#include "document/Counted.h"
#include "document/FileErrors.h"
#include "document/FileReader.h"
#include "document/KeyFileError.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

namespace tovek::document {
namespace {

// Gathers the file in one buffer, sized once when the file tells its size. Bytes past
// that size (a pipe's, or a file's that grew) come through a chunk of its own: the
// last read, which finds the end, must not make the buffer grow.
class WholeFileReceiver final : public ByteReceiver
{
public:
    void begin(std::optional<std::uint64_t> size) override
    {
        if (size)
            m_bytes.resize(
                static_cast<std::size_t>(std::min<std::uint64_t>(*size, MaxKeyFileSize)));
    }
    std::span<std::byte> space() override
    {
        m_inChunk = m_used == m_bytes.size();
        if (m_inChunk)
            return m_chunk;
        return std::span(m_bytes).subspan(m_used);
    }
    void received(std::size_t count) override
    {
        if (m_inChunk)
            m_bytes.insert(m_bytes.end(), m_chunk.begin(),
                           m_chunk.begin() + static_cast<std::ptrdiff_t>(count));
        m_used += count;
    }
    std::vector<std::byte> take()
    {
        m_bytes.resize(m_used);
        return std::move(m_bytes);
    }

private:
    std::vector<std::byte> m_bytes;
    std::size_t m_used = 0;
    std::array<std::byte, 64 * 1024> m_chunk{};
    bool m_inChunk = false;
};

} // namespace

namespace fileerrors {

std::string systemMessage(int error)
{
    return std::generic_category().message(error != 0 ? error : EIO);
}

void failOpen(const std::filesystem::path& fileName, const std::string& reason)
{
    throw KeyFileError("Cannot open file \"" + displayPath(fileName) + "\". " + reason);
}

void failCreate(const std::filesystem::path& fileName, const std::string& reason)
{
    throw KeyFileError("Cannot create file \"" + displayPath(fileName) + "\". " + reason);
}

std::string namesFolderReason()
{
    return "The name ends in a folder separator, \".\" or \"..\": it names a folder, not a file";
}

std::string tooLargeReason(std::uintmax_t size)
{
    return "It holds " + counted(static_cast<std::size_t>(size), "byte", "bytes") +
           ", more than a key file can (" + counted(MaxKeyFileSize, "byte", "bytes") + ")";
}

std::string tooLargeReason()
{
    return "It holds more than a key file can (" + counted(MaxKeyFileSize, "byte", "bytes") + ")";
}

std::string notRegularReason(const std::string& what)
{
    return "It is " + what + ", not a regular file";
}

} // namespace fileerrors

void readFile(const std::filesystem::path& fileName, ByteReceiver& receiver, FileKinds kinds,
              FileStamp* stamp)
{
    FileReader reader(fileName, kinds);
    reader.read(receiver);
    if (stamp != nullptr)
        *stamp = reader.stamp();
}

std::vector<std::byte> loadWholeFile(const std::filesystem::path& fileName, FileKinds kinds,
                                     FileStamp* stamp)
{
    WholeFileReceiver receiver;
    readFile(fileName, receiver, kinds, stamp);
    return receiver.take();
}

void saveFile(const std::filesystem::path& fileName, std::span<const std::byte> bytes,
              FileKinds kinds, FileStamp* stamp)
{
    saveFile(fileName, ByteImage(bytes), kinds, stamp);
}

bool namesFolder(const std::filesystem::path& fileName)
{
    return !fileName.has_filename() || fileName.filename() == "." || fileName.filename() == "..";
}

std::string displayPath(const std::filesystem::path& fileName)
{
    std::filesystem::path native = fileName;
    native.make_preferred();
    const std::u8string text = native.u8string();
    return {text.begin(), text.end()};
}

} // namespace tovek::document
