#include "document/FileAccess.h"
#include "document/FileErrors.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <memory>
#include <random>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <windows.h>

namespace tovek::document {
namespace {

using fileerrors::failCreate;
using fileerrors::failOpen;
using fileerrors::systemMessage;

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string windowsMessage(DWORD error)
{
    return std::system_category().message(static_cast<int>(error));
}

// A temporary file beside the target, created exclusively so that it never clobbers
// anything; the same folder keeps the final replace on one volume. Its name is short
// whatever the target's.
FilePtr createSibling(const std::filesystem::path& shownName, const std::filesystem::path& target,
                      std::filesystem::path& siblingName)
{
    std::random_device seed;
    std::mt19937 random(seed());
    const std::filesystem::path folder = target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        siblingName = folder / (".tovek-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                std::to_string(random() % 1000000));
        errno = 0;
        if (std::FILE* file = platform::openFile(siblingName, "wbx"))
            return FilePtr(file);
        if (errno != EEXIST)
            failCreate(shownName, systemMessage(errno));
    }
    failCreate(shownName, systemMessage(EEXIST));
}

bool writeAll(std::FILE* file, std::span<const std::byte> image)
{
    return std::fwrite(image.data(), 1, image.size(), file) == image.size();
}

FileStamp stampOf(const WIN32_FILE_ATTRIBUTE_DATA& data)
{
    FileStamp stamp;
    stamp.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    stamp.modifiedSeconds = static_cast<std::int64_t>(ticks / 10000000);
    stamp.modifiedNanoseconds = static_cast<std::int64_t>(ticks % 10000000) * 100;
    return stamp;
}

} // namespace

std::vector<std::byte> loadWholeFile(const std::filesystem::path& fileName, FileKinds kinds,
                                     FileStamp* stamp)
{
    if (namesFolder(fileName))
        failOpen(fileName, fileerrors::namesFolderReason());
    errno = 0;
    const FilePtr file(platform::openFile(fileName, "rb"));
    if (!file)
        failOpen(fileName, systemMessage(errno));

    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file.get())));
    const DWORD type = ::GetFileType(handle);
    if (type != FILE_TYPE_DISK && kinds == FileKinds::RegularOnly)
        failOpen(fileName, fileerrors::notRegularReason(type == FILE_TYPE_PIPE ? "a named pipe"
                                                                               : "a device"));
    std::error_code sizeError;
    const auto expected = std::filesystem::file_size(fileName, sizeError);
    if (sizeError && sizeError == std::errc::is_a_directory)
        failOpen(fileName, systemMessage(EISDIR));
    if (!sizeError && expected > MaxKeyFileSize)
        failOpen(fileName, fileerrors::tooLargeReason(expected));
    const std::optional<FileStamp> now = fileStamp(fileName);

    // Read to the end rather than trusting the size: it can change under us, and pipes
    // and devices report none.
    std::vector<std::byte> bytes;
    std::array<std::byte, 64 * 1024> chunk{};
    for (;;) {
        errno = 0;
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get());
        if (got == 0) {
            if (std::ferror(file.get()))
                failOpen(fileName, systemMessage(errno));
            break;
        }
        if (got > MaxKeyFileSize - bytes.size())
            failOpen(fileName, fileerrors::tooLargeReason());
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    }
    if (stamp != nullptr && now)
        *stamp = *now;
    return bytes;
}

void saveFile(const std::filesystem::path& fileName, std::span<const std::byte> image,
              FileKinds kinds, FileStamp* stamp)
{
    if (namesFolder(fileName))
        failCreate(fileName, fileerrors::namesFolderReason());
    std::error_code error;
    const auto targetStatus = std::filesystem::status(fileName, error);
    const bool targetExists = std::filesystem::exists(targetStatus);
    if (targetExists) {
        if (std::filesystem::is_directory(targetStatus))
            failCreate(fileName, systemMessage(EISDIR));
        // A file we may not write stays untouched; probing without truncating keeps
        // its bytes whatever happens.
        errno = 0;
        FilePtr probe(platform::openFile(fileName, "r+b"));
        if (!probe)
            failCreate(fileName, systemMessage(errno));
        const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(probe.get())));
        if (::GetFileType(handle) != FILE_TYPE_DISK) {
            if (kinds == FileKinds::RegularOnly)
                failCreate(fileName, fileerrors::notRegularReason("a device"));
            // A device or pipe is written straight into.
            errno = 0;
            if (!writeAll(probe.get(), image))
                failCreate(fileName, systemMessage(errno));
            if (std::fflush(probe.get()) != 0)
                failCreate(fileName, systemMessage(errno));
            return;
        }
    }

    std::filesystem::path siblingName;
    FilePtr sibling = createSibling(fileName, fileName, siblingName);
    const auto discardSibling = [&] {
        sibling.reset();
        ::DeleteFileW(siblingName.c_str());
    };

    errno = 0;
    if (!writeAll(sibling.get(), image) || std::fflush(sibling.get()) != 0 ||
        ::_commit(::_fileno(sibling.get())) != 0) {
        const int cause = errno;
        discardSibling();
        failCreate(fileName, systemMessage(cause));
    }
    errno = 0;
    if (std::fclose(sibling.release()) != 0) {
        const int cause = errno;
        discardSibling();
        failCreate(fileName, systemMessage(cause));
    }

    // ReplaceFileW keeps the replaced file's ACL, attributes, creation time and
    // alternate streams, which a rename would drop with the old file.
    const BOOL replaced =
        targetExists ? ::ReplaceFileW(fileName.c_str(), siblingName.c_str(), nullptr,
                                      REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                     : ::MoveFileExW(siblingName.c_str(), fileName.c_str(), MOVEFILE_WRITE_THROUGH);
    if (!replaced) {
        const DWORD cause = ::GetLastError();
        discardSibling();
        failCreate(fileName, windowsMessage(cause));
    }
    if (stamp != nullptr) {
        if (const auto now = fileStamp(fileName))
            *stamp = *now;
    }
}

std::filesystem::path normalFilePath(const std::filesystem::path& fileName)
{
    // Windows itself takes "." and ".." steps by their names before it looks at any
    // folder, so the name is made normal as text: it then names what Windows opens.
    if (fileName.empty())
        return fileName;
    // Whether the name stands for a folder is read from the name as given: Windows
    // makes a path absolute with its own rules and drops the final separator that
    // "user.log/." or "user.log/.." leave behind.
    const bool folder = namesFolder(fileName.lexically_normal());
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(fileName, error);
    if (error)
        full = fileName; // no current folder: the system says why when the file is opened
    full = full.lexically_normal();
    // lexically_normal keeps a final "." or ".." of a path that has nothing left to
    // take it away with ("/.."); either way the name stands for a folder.
    if (full.filename() == "." || full.filename() == "..")
        full = full.parent_path() / "";
    else if (folder && full.has_filename())
        full /= "";
    return full.make_preferred();
}

std::optional<FileStamp> fileStamp(const std::filesystem::path& fileName)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!::GetFileAttributesExW(fileName.c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return stampOf(data);
}

namespace platform {

void keepFileSizeLimitFromKilling()
{
    // Windows has no such signal: a write past a quota fails with an error.
}

std::FILE* openFile(const std::filesystem::path& fileName, const char* mode)
{
    std::wstring wideMode;
    bool exclusive = false;
    bool update = false;
    for (const char* c = mode; *c != '\0'; ++c) {
        exclusive = exclusive || *c == 'x';
        update = update || *c == '+';
        if (*c != 'x')
            wideMode.push_back(static_cast<wchar_t>(*c));
    }
    if (!exclusive)
        return ::_wfopen(fileName.c_str(), wideMode.c_str());

    // msvcrt.dll, which MinGW links, silently ignores "x" and truncates an existing
    // file, so the exclusive creation is done at the descriptor level.
    const int access = update ? _O_RDWR : _O_WRONLY;
    const int fd =
        ::_wopen(fileName.c_str(), access | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::_wfdopen(fd, wideMode.c_str());
    if (file == nullptr) {
        const int cause = errno;
        ::_close(fd);
        errno = cause;
    }
    return file;
}

} // namespace platform

} // namespace tovek::document
