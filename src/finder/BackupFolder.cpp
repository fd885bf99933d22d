#include "finder/BackupFolder.h"

namespace tovek::finder {
namespace fs = std::filesystem;

fs::path backupFolder(const KeyFileEnvironment& environment)
{
#ifdef _WIN32
    const fs::path dataHome = environment.localAppData;
#else
    // A relative XDG_DATA_HOME is to be ignored, as the XDG base directories say.
    const fs::path dataHome = environment.dataHome.is_absolute() ? environment.dataHome
                              : environment.home.empty()         ? fs::path()
                                                                 : environment.home / ".local/share";
#endif
    return dataHome.empty() ? fs::path() : dataHome / "tovek-keys" / "Backups";
}

} // namespace tovek::finder
