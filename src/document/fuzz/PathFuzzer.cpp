// File name normalisation on arbitrary names: the result is absolute, holds no "." step,
// and a ".." step only below a folder the system cannot find, is its own normal form,
// and names a folder exactly when the name ended in one; the edition recognised from it
// is the one its real folder stands for.
#include "document/Edition.h"
#include "document/FileAccess.h"
#include "document/Utf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovek::document;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos)
        return 0; // no system takes such a name
    const std::filesystem::path normal = normalFilePath(text);
    if (text.empty()) {
        if (!normal.empty())
            std::abort();
        return 0;
    }
    if (!normal.is_absolute() || normalFilePath(normal) != normal)
        std::abort();
    bool stepsBack = false;
    for (const std::filesystem::path& step : normal) {
        if (step == ".")
            std::abort();
        stepsBack = stepsBack || step == "..";
    }
    if (stepsBack) {
        std::error_code notFound;
        static_cast<void>(std::filesystem::canonical(normal.parent_path(), notFound));
        if (!notFound)
            std::abort();
    }
    if (namesFolder(normal) != normal.filename().empty())
        std::abort();

    // The folder recognition looks at is the one the normal name's parent names (for a
    // file name without "\\" or ":", which recognition takes as separators too).
    if (!namesFolder(normal) &&
        normal.filename().native().find_first_of("\\:") == std::string::npos) {
        const std::optional<Edition> edition =
            recognizeEdition(fromUtf8(normal.native()), PathStyle::Posix);
        const std::optional<Edition> fromFolder = recognizeEdition(
            fromUtf8(normal.parent_path().filename().native()) + u"/user.log", PathStyle::Posix);
        if (edition != fromFolder)
            std::abort();
    }
    return 0;
}
