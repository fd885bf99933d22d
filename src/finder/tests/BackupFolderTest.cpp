/*
 * Checks how backupFolder picks the backup folder from a KeyFileEnvironment filled in by hand; the
 * platform decides which of the two sets of checks is compiled.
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
#else
    // A relative dataHome such as "data" is passed over like an empty one in favour of home's
    // .local/share, while an absolute one works even without a home. With neither, the result is
    // an empty path.
    const struct
    {
        fs::path home;
        fs::path dataHome;
        fs::path expected;
    } cases[] = {
        {"/home/p", "", "/home/p/.local/share/tovek-keys/Backups"},
        {"/home/p", "/data/p", "/data/p/tovek-keys/Backups"},
        {"/home/p", "data", "/home/p/.local/share/tovek-keys/Backups"},
        {"", "/data/p", "/data/p/tovek-keys/Backups"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        environment.home = c.home;
        environment.dataHome = c.dataHome;
        EXPECT_EQ(backupFolder(environment), c.expected)
            << "HOME=" << c.home << " XDG_DATA_HOME=" << c.dataHome;
    }
#endif
}

} // namespace
} // namespace tovek::finder
