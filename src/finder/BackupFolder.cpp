#include "finder/BackupFolder.h"

namespace tovek::finder {
namespace fs = std::filesystem;

document::BackupLocation backupLocation(const KeyFileEnvironment& environment)
{
#ifdef _WIN32
    // %LOCALAPPDATA% is made if it is missing; the folder that holds it is not.
    const fs::path dataHome = environment.localAppData;
    const fs::path home = dataHome.parent_path();
#else
    // A relative XDG_DATA_HOME is to be ignored, as the XDG base directories say. One that
    // is not there yet is made, as they say too; the folder that would hold it is not.
    fs::path dataHome = environment.dataHome.lexically_normal();
    if (!dataHome.has_filename() && dataHome.has_relative_path())
        dataHome = dataHome.parent_path();
    fs::path home = dataHome.parent_path();
    if (!dataHome.is_absolute()) {
        home = environment.home;
        dataHome = home.empty() ? fs::path() : home / ".local" / "share";
    }
#endif
    if (dataHome.empty())
        return {};
    return {home, dataHome / "tovek-keys" / "Backups"};
}

fs::path backupFolder(const KeyFileEnvironment& environment)
{
    return backupLocation(environment).folder;
}

} // namespace tovek::finder
