#include "FileAccess.h"

#include <io.h>
#include <stdio.h>

#include <string>

namespace tovek::platform {

std::FILE* OpenFile(const std::filesystem::path& fileName, const char* mode)
{
    std::wstring wideMode;
    for (const char* c = mode; *c != '\0'; ++c)
        wideMode.push_back(static_cast<wchar_t>(*c));
    return ::_wfopen(fileName.c_str(), wideMode.c_str());
}

bool SyncFile(std::FILE* file)
{
    return ::_commit(::_fileno(file)) == 0;
}

} // namespace tovek::platform
