#include "document/FileAccess.h"

#include "document/KeyFileError.h"

#include <cerrno>
#include <memory>
#include <random>
#include <system_error>

namespace tovek::document {
namespace {

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string systemMessage(int error)
{
    return std::generic_category().message(error != 0 ? error : EIO);
}

[[noreturn]] void failOpen(const std::filesystem::path& fileName, int error)
{
    throw KeyFileError("Cannot open file \"" + displayPath(fileName) + "\". " +
                       systemMessage(error));
}

[[noreturn]] void failCreate(const std::filesystem::path& fileName, int error)
{
    throw KeyFileError("Cannot create file \"" + displayPath(fileName) + "\". " +
                       systemMessage(error));
}

[[noreturn]] void failCreate(const std::filesystem::path& fileName, const std::error_code& error)
{
    throw KeyFileError("Cannot create file \"" + displayPath(fileName) + "\". " + error.message());
}

// A temporary file beside the target, created exclusively so that it never clobbers
// anything; the same folder keeps the final rename on one file system. Failures name
// `shownName`, the file the player asked for.
FilePtr createSibling(const std::filesystem::path& shownName, const std::filesystem::path& target,
                      std::filesystem::path& siblingName)
{
    std::random_device seed;
    std::mt19937 random(seed());
    const std::filesystem::path folder = target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path name = target.filename();
        name += ".tmp" + std::to_string(random() % 1000000);
        siblingName = folder / name;
        errno = 0;
        if (std::FILE* file = platform::openFile(siblingName, "wbx"))
            return FilePtr(file);
        if (errno != EEXIST)
            failCreate(shownName, errno);
    }
    failCreate(shownName, EEXIST);
}

// The file a save replaces. Renaming over a symbolic link would replace the link and
// leave the file it points to stale, so a link is followed to its file. A link that
// leads nowhere is replaced itself: there is no file to keep up to date.
std::filesystem::path replacedFile(const std::filesystem::path& fileName)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(fileName, error)))
        return fileName;
    std::filesystem::path resolved = std::filesystem::canonical(fileName, error);
    return error ? fileName : resolved;
}

} // namespace

std::string displayPath(const std::filesystem::path& fileName)
{
    std::filesystem::path native = fileName;
    native.make_preferred();
    const std::u8string text = native.u8string();
    return {text.begin(), text.end()};
}

std::vector<std::byte> loadWholeFile(const std::filesystem::path& fileName)
{
    errno = 0;
    FilePtr file(platform::openFile(fileName, "rb"));
    if (!file)
        failOpen(fileName, errno);

    std::error_code sizeError;
    const auto expected = std::filesystem::file_size(fileName, sizeError);
    if (sizeError && sizeError == std::errc::is_a_directory)
        failOpen(fileName, EISDIR);

    std::vector<std::byte> bytes;
    if (!sizeError)
        bytes.reserve(static_cast<std::size_t>(expected));
    // Read to the end rather than trusting the size: it can change under us, and some
    // files (pipes, /proc) report none.
    std::byte chunk[64 * 1024];
    for (;;) {
        errno = 0;
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk) {
            if (std::ferror(file.get()))
                failOpen(fileName, errno);
            break;
        }
    }
    return bytes;
}

void writeFileAtomically(const std::filesystem::path& fileName, std::span<const std::byte> bytes)
{
    const std::filesystem::path target = replacedFile(fileName);
    std::error_code error;
    const auto targetStatus = std::filesystem::status(target, error);
    const bool targetExists = std::filesystem::exists(targetStatus);
    if (targetExists) {
        if (std::filesystem::is_directory(targetStatus))
            failCreate(fileName, EISDIR);
        // A file we may not write stays untouched, as it would if it were rewritten in
        // place; probing without truncating keeps its bytes whatever happens.
        errno = 0;
        FilePtr probe(platform::openFile(target, "r+b"));
        if (!probe)
            failCreate(fileName, errno);
    }

    std::filesystem::path siblingName;
    FilePtr sibling = createSibling(fileName, target, siblingName);
    const auto discardSibling = [&] {
        sibling.reset();
        std::error_code ignored;
        std::filesystem::remove(siblingName, ignored);
    };

    errno = 0;
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), sibling.get()) == bytes.size();
    if (!written || std::fflush(sibling.get()) != 0 || !platform::syncFile(sibling.get())) {
        const int cause = errno;
        discardSibling();
        failCreate(fileName, cause);
    }
    errno = 0;
    const int closed = std::fclose(sibling.release());
    if (closed != 0) {
        const int cause = errno;
        discardSibling();
        failCreate(fileName, cause);
    }

    if (targetExists) {
        // Keep the player's permission bits on the replacement.
        std::filesystem::permissions(siblingName, targetStatus.permissions(), error);
    }
    std::filesystem::rename(siblingName, target, error);
    if (error) {
        discardSibling();
        failCreate(fileName, error);
    }
}

} // namespace tovek::document
