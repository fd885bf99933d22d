/*
 * Checks how a BackupStore copies a key file into a dated folder, lists the copies, drops old ones
 * and reports failures. Each test writes its source below a scratch folder, calls keep() and
 * compares the result with what is then on disk. A clock handed to the store makes the folder
 * names and the order of backups predictable; the tests that do not look at times leave it out.
 * keep() reports trouble in its result, so success is asserted before the returned path is used.
 */
#include "document/BackupStore.h"

#include "document/Edition.h"
#include "support/KeyFileImages.h"

#include <chrono>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace tovek::document {
namespace {

namespace fs = std::filesystem;
namespace chr = std::chrono;
using test::Bytes;
using test::counting;
using test::readBytes;
using test::ScratchFolder;
using test::shown;
using test::writeBytes;

// 2026-12-16 01:02:03.123 UTC
const chr::system_clock::time_point Moment = chr::sys_days(chr::year(2026) / 12 / 16) +
                                             chr::hours(1) + chr::minutes(2) + chr::seconds(3) +
                                             chr::milliseconds(123) + chr::microseconds(456);

// Gives the same instant on each call, so a test can spell out the backup's path in full. The 456
// microseconds in Moment must drop out: names and listed times stop at .123.
BackupStore::Clock fixedClock()
{
    return [] {
        return Moment;
    };
}

TEST(BackupStoreTest, CopiesTheBytesIntoAFolderOfTheSourceFoldersName)
{
    // Every byte value, line ends and end-of-file marks among them, must come through.
    const Bytes bytes = counting(352, 0);
    const struct
    {
        std::string folder;
        std::optional<Edition> edition;
    } cases[] = {
        {"Tovek 2005", Edition::Tovek2005}, {"Tovek06", Edition::Tovek06},
        {"Tovek07", Edition::Tovek07},      {"Tovek08", Edition::Tovek08},
        {"tovek09", Edition::Tovek09},      {"My keys", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const ScratchFolder scratch;
        const fs::path source = scratch / "game" / c.folder / "user.log";
        writeBytes(source, bytes);
        const BackupStore store(scratch / "Backups", fixedClock());

        const BackupResult result = store.keep(source);
        ASSERT_TRUE(result) << result.failure;
        // The time in the folder's name has hyphens where isoTimeText writes colons, which Windows
        // does not allow in file names.
        EXPECT_EQ(result.file,
                  scratch / "Backups/2026-12-16T01-02-03.123Z" / c.folder / "user.log");
        EXPECT_EQ(readBytes(result.file), bytes);
        // The edition is read from the path, so the copy has to sit in a folder of the same name
        // to be recognized like its source. "My keys" stands for no edition, and the folders above
        // it must not add one.
        EXPECT_EQ(recognizeEdition(result.file.u16string()), c.edition);
        EXPECT_EQ(readBytes(source), bytes);

        const std::vector<Backup> backups = store.list();
        // Asserted, not expected, because the lines below index the first element.
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_EQ(backups[0].file, result.file);
        EXPECT_EQ(backups[0].source, source);
        EXPECT_EQ(isoTimeText(backups[0].time), "2026-12-16T01:02:03.123Z");
    }
}

// However the clock moves between saves, each backup is listed before the ones made
// earlier, under a name of its own, and only the newest are kept.
TEST(BackupStoreTest, KeepsTheNewestInTheOrderMade)
{
    const struct
    {
        const char* name;
        chr::milliseconds step;
    } clocks[] = {
        {"a second between saves", chr::seconds(1)},
        {"all in one millisecond", chr::milliseconds(0)},
        {"the clock going back", chr::milliseconds(-7)},
    };
    // Five more than the store keeps, so the saves numbered 0 to 4 must be gone at the end.
    constexpr std::size_t Made = BackupStore::KeptBackups + 5;
    for (const auto& c : clocks) {
        SCOPED_TRACE(c.name);
        const ScratchFolder scratch;
        const fs::path folder = scratch / "Backups";
        // A folder that is no backup, placed among them to show that removing old backups passes
        // it by.
        fs::create_directories(folder / "my notes");
        int ticks = 0;
        // Each reading moves the clock by one step, backwards for the negative one: Moment, then 7
        // ms earlier, then 14 ms earlier. With a step of zero the time alone cannot tell two
        // backups apart.
        const BackupStore store(folder, [&] { return Moment + c.step * ticks++; });
        const fs::path source = scratch / "Tovek09" / "user.log";
        std::set<fs::path> copies;
        for (std::size_t i = 0; i < Made; ++i) {
            // The bytes depend on the save's number, so a copy's content tells later which save
            // made it.
            writeBytes(source, counting(8, static_cast<unsigned>(i)));
            const BackupResult result = store.keep(source);
            ASSERT_TRUE(result) << result.failure;
            // The insertion fails if a path was handed out before, even when that earlier backup
            // has since been removed.
            EXPECT_TRUE(copies.insert(result.file).second) << shown(result.file);
        }

        const std::vector<Backup> backups = store.list();
        ASSERT_EQ(backups.size(), BackupStore::KeptBackups);
        // Newest first: entry 0 holds save Made - 1, and the last entry, KeptBackups - 1, holds
        // save 5, the oldest one kept.
        for (std::size_t i = 0; i < backups.size(); ++i)
            EXPECT_EQ(readBytes(backups[i].file), counting(8, static_cast<unsigned>(Made - 1 - i)))
                << "backup " << i << ": " << shown(backups[i].file);
        std::size_t folders = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
            ++folders;
        // The one extra entry is "my notes".
        EXPECT_EQ(folders, BackupStore::KeptBackups + 1);
        EXPECT_TRUE(fs::is_directory(folder / "my notes"));
    }
}

TEST(BackupStoreTest, TellsWhyNoBackupWasMadeAndLeavesNothing)
{
    const ScratchFolder scratch;
    const fs::path source = scratch / "Tovek09" / "user.log";
    writeBytes(source, counting(352));
    // One byte past the limit, the smallest size that must be refused; the largest size accepted
    // has a test of its own below.
    writeBytes(scratch / "Tovek09" / "huge" / "user.log", Bytes(BackupStore::MaxSourceSize + 1));
    writeBytes(scratch / "a file", counting(4));
    // Permission bits stop no one running as root; a folder below a file stops everyone.
    const fs::path blocked = scratch / "a file" / "Backups";
    // Not created here, so a failed keep() that left even an empty backup folder would show up in
    // the snapshot.
    const fs::path usable = scratch / "Backups";
    const struct
    {
        const char* name;
        fs::path folder;
        fs::path source;
        // A part of the message that must appear somewhere in it. For the blocked folder it ends
        // where the system's own words begin, as those are not compared.
        std::string reason;
    } cases[] = {
        {"folder below a file", blocked, source, shown(blocked) + "\". "},
        {"no folder known", fs::path(), source, "The environment names no folder"},
        {"missing source", usable, scratch / "Tovek09" / "gone.log", "\". No such file"},
        {"source is a folder", usable, scratch / "Tovek09", "It is not a regular file"},
        {"source too large", usable, scratch / "Tovek09" / "huge" / "user.log",
         "It holds more than 1048576 bytes"},
    };
    // Taken after all files are set up. The cases share one scratch folder, which works because
    // none of them may change it.
    const auto before = test::snapshot(scratch.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BackupResult result = BackupStore(c.folder).keep(c.source);
        EXPECT_FALSE(result);
        EXPECT_TRUE(result.file.empty());
        EXPECT_TRUE(result.failure.starts_with("Cannot back up \"" + shown(c.source) + "\" in \""))
            << result.failure;
        EXPECT_NE(result.failure.find(c.reason), std::string::npos) << result.failure;
        EXPECT_EQ(test::snapshot(scratch.path()), before);
    }
}

TEST(BackupStoreTest, TakesAFileOfTheLargestKeyFileSize)
{
    const ScratchFolder scratch;
    const fs::path source = scratch / "Tovek09" / "user.log";
    const Bytes bytes = counting(BackupStore::MaxSourceSize);
    writeBytes(source, bytes);
    const BackupResult result = BackupStore(scratch / "Backups").keep(source);
    ASSERT_TRUE(result) << result.failure;
    EXPECT_EQ(readBytes(result.file), bytes);
}

} // namespace
} // namespace tovek::document
