/*
 * Checks how the backup folder and the folder that must already exist are derived from the
 * environment's paths. Only path values are compared and the test creates no folders, so the paths
 * are made up. Windows and other systems each compile their own half.
 */
#include "finder/BackupFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tovek::finder {
namespace {

namespace fs = std::filesystem;

TEST(BackupFolder, ComesFromTheEnvironment)
{
    KeyFileEnvironment environment;
#ifdef _WIN32
    EXPECT_EQ(backupFolder(environment), fs::path());
    environment.localAppData = "C:\\Users\\p\\AppData\\Local";
    EXPECT_EQ(backupFolder(environment),
              fs::path("C:\\Users\\p\\AppData\\Local\\tovek-keys\\Backups"));
    // The expected home is the parent of localAppData, not localAppData itself.
    EXPECT_EQ(backupLocation(environment).home, fs::path("C:\\Users\\p\\AppData"));
#else
    // The home is what must be there already: the backups never make it.
    const struct
    {
        // An absolute dataHome wins and its parent is the expected home, even with a trailing
        // slash, where a plain parent_path() would give /data/p. A relative one is ignored in
        // favour of the home.
        fs::path home;
        fs::path dataHome;
        fs::path expected;
        fs::path expectedHome;
    } cases[] = {
        {"/home/p", "", "/home/p/.local/share/tovek-keys/Backups", "/home/p"},
        {"/home/p", "/data/p", "/data/p/tovek-keys/Backups", "/data"},
        {"/home/p", "/data/p/", "/data/p/tovek-keys/Backups", "/data"},
        {"/home/p", "data", "/home/p/.local/share/tovek-keys/Backups", "/home/p"},
        {"", "/data/p", "/data/p/tovek-keys/Backups", "/data"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        // Both fields are overwritten in each round, so no case inherits a path from the one
        // before.
        environment.home = c.home;
        environment.dataHome = c.dataHome;
        const document::BackupLocation location = backupLocation(environment);
        EXPECT_EQ(location.folder, c.expected)
            << "HOME=" << c.home << " XDG_DATA_HOME=" << c.dataHome;
        EXPECT_EQ(location.home, c.expectedHome)
            << "HOME=" << c.home << " XDG_DATA_HOME=" << c.dataHome;
        EXPECT_EQ(backupFolder(environment), c.expected);
    }
#endif
}

} // namespace
} // namespace tovek::finder
