#include "document/FileAccess.h"

#include <unistd.h>

namespace tovek::document::platform {

std::FILE* openFile(const std::filesystem::path& fileName, const char* mode)
{
    return std::fopen(fileName.c_str(), mode);
}

bool syncFile(std::FILE* file)
{
    return ::fsync(::fileno(file)) == 0;
}

} // namespace tovek::document::platform
