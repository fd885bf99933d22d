#include "document/FileAccess.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string>
#include <sys/stat.h>

namespace tovek::document::platform {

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

bool syncFile(std::FILE* file)
{
    return ::_commit(::_fileno(file)) == 0;
}

} // namespace tovek::document::platform
