/*
 * Runs BackupStore on real files in a fresh scratch folder and reads the outcome back from disk.
 * The usual path writes a source file, hands it to keep, which copies it below a folder named
 * after the clock's time, and then compares the returned result, the files on disk and what list
 * gives, newest first. The clock is passed in, so names and order can be foretold. The tests
 * outside Windows also change file modes and owners, a resource limit and a signal handler; the
 * last two belong to the whole process and have to be put back before the test ends.
 */
#include "document/BackupStore.h"

#include "document/Edition.h"
#include "document/FileAccess.h"
#include "support/KeyFileImages.h"

#include <chrono>
#include <gtest/gtest.h>
#include <set>
#include <string>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// Every look gives the same instant, so a test can spell out the backup's path in full. Moment
// carries 456 microseconds beyond its 123 milliseconds, which shows that names and listed times
// drop what is below a millisecond.
BackupStore::Clock fixedClock()
{
    return [] {
        return Moment;
    };
}

// A clock a second on at every look.
BackupStore::Clock tickingClock()
{
    // The counter lives inside the closure, hence mutable: the first look gives Moment itself, the
    // next one a second later. The tests that use it check order and counts, not exact times, so
    // it does not matter how often a save looks at the clock.
    return [ticks = 0]() mutable {
        return Moment + chr::seconds(ticks++);
    };
}

// Counts the direct entries only, not what lies deeper. A folder that is missing or cannot be
// opened counts as 0, so a result of 0 does not prove that the folder exists.
std::size_t entriesIn(const fs::path& folder)
{
    std::error_code error;
    std::size_t count = 0;
    // The error_code overloads keep a failure from throwing out of the test; the loop then stops
    // with the count so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        ++count;
    return count;
}

// The folder name has to survive because the edition is recognised from the folder that directly
// holds the file: a copy below "Tovek07" still reads as Tovek07, and one below "My keys" as no
// edition, just like its source.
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
        EXPECT_EQ(result.outcome, BackupResult::Outcome::Kept);
        // The time stands in the name with dashes, since Windows allows no colon in a file name;
        // the listed time below has the colons again.
        EXPECT_EQ(result.file,
                  scratch / "Backups/2026-12-16T01-02-03.123Z" / c.folder / "user.log");
        EXPECT_EQ(readBytes(result.file), bytes);
        EXPECT_EQ(recognizeEdition(result.file.u16string()), c.edition);
        EXPECT_EQ(readBytes(source), bytes);

        const std::vector<Backup> backups = store.list();
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_EQ(backups[0].file, result.file);
        // The copy's own path ends in only the last two parts of the source's, so the full source
        // path has to be recorded apart from it.
        EXPECT_EQ(backups[0].source, source);
        EXPECT_EQ(isoTimeText(backups[0].time), "2026-12-16T01:02:03.123Z");
        EXPECT_EQ(entriesIn(scratch / "Backups"), 1u) << "something was left beside it";
    }
}

// However the clock moves between saves, each backup is listed before the ones made
// earlier, under a name of its own, and only the newest are kept.
TEST(BackupStoreTest, KeepsTheNewestInTheOrderMade)
{
    const struct
    {
        const char* name;
        // Added once for each look at the clock. With -7 every save seems older than the one
        // before it, so sorting by the clock's readings alone would list the backups backwards.
        chr::milliseconds step;
    } clocks[] = {
        {"a second between saves", chr::seconds(1)},
        {"all in one millisecond", chr::milliseconds(0)},
        {"the clock going back", chr::milliseconds(-7)},
    };
    // Five more than are kept, so that the five oldest have to go.
    constexpr std::size_t Made = BackupStore::KeptBackups + 5;
    for (const auto& c : clocks) {
        SCOPED_TRACE(c.name);
        const ScratchFolder scratch;
        const fs::path folder = scratch / "Backups";
        // A folder that is not a backup. It must outlive the removal of old backups, and it is the
        // one extra entry counted at the end.
        fs::create_directories(folder / "my notes");
        int ticks = 0;
        // The lambda holds ticks and the table row by reference, so both have to outlive the
        // store.
        const BackupStore store(folder, [&] { return Moment + c.step * ticks++; });
        const fs::path source = scratch / "Tovek09" / "user.log";
        std::set<fs::path> copies;
        for (std::size_t i = 0; i < Made; ++i) {
            // The start value differs from save to save: equal bytes twice in a row would be
            // answered with AlreadyKept and make no new backup. It also tells later which save a
            // backup came from.
            writeBytes(source, counting(8, static_cast<unsigned>(i)));
            const BackupResult result = store.keep(source);
            ASSERT_TRUE(result) << result.failure;
            // insert reports false for a path already in the set, that is, when a save was given
            // the name of an earlier one.
            EXPECT_TRUE(copies.insert(result.file).second) << shown(result.file);
        }

        const std::vector<Backup> backups = store.list();
        ASSERT_EQ(backups.size(), BackupStore::KeptBackups);
        // Index 0 is the last save, Made - 1. The last index, KeptBackups - 1, is save Made -
        // KeptBackups = 5, so saves 0 to 4 are the ones that went.
        for (std::size_t i = 0; i < backups.size(); ++i)
            EXPECT_EQ(readBytes(backups[i].file), counting(8, static_cast<unsigned>(Made - 1 - i)))
                << "backup " << i << ": " << shown(backups[i].file);
        EXPECT_EQ(entriesIn(folder), BackupStore::KeptBackups + 1);
        EXPECT_TRUE(fs::is_directory(folder / "my notes"));
    }
}

// A save that fails, or the same file saved again unchanged, would otherwise fill the
// backups with copies of one file: the newest backup of a file that holds its bytes is
// its backup.
TEST(BackupStoreTest, KeepsNoSecondCopyOfBytesTheNewestBackupOfTheFileHolds)
{
    const ScratchFolder scratch;
    const fs::path first = scratch / "Tovek09" / "user.log";
    const fs::path second = scratch / "Tovek08" / "user.log";
    const BackupStore store(scratch / "Backups", tickingClock());
    using Outcome = BackupResult::Outcome;
    // The rows run in order on one store, and each builds on the backups the rows before it left.
    // The counts assume that KeptBackups is at least 4; otherwise old backups would go on the way.
    const struct
    {
        const char* what;
        fs::path source;
        Bytes bytes;
        Outcome outcome;
        std::size_t backups; // then listed
    } steps[] = {
        {"a first backup", first, counting(352, 1), Outcome::Kept, 1},
        {"the same bytes again", first, counting(352, 1), Outcome::AlreadyKept, 1},
        {"changed bytes", first, counting(352, 2), Outcome::Kept, 2},
        {"another file of the same bytes", second, counting(352, 2), Outcome::Kept, 3},
        {"the bytes of an older backup, not the newest", first, counting(352, 1), Outcome::Kept, 4},
        {"and again", first, counting(352, 1), Outcome::AlreadyKept, 4},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        writeBytes(step.source, step.bytes);
        const BackupResult result = store.keep(step.source);
        ASSERT_TRUE(result) << result.failure;
        // The result is true for Kept and AlreadyKept alike, so the outcome needs a check of its
        // own.
        EXPECT_EQ(result.outcome, step.outcome);
        EXPECT_EQ(readBytes(result.file), step.bytes);
        const std::vector<Backup> backups = store.list();
        ASSERT_EQ(backups.size(), step.backups);
        // With AlreadyKept, the file returned is the newest backup of that source. It is also the
        // front of the whole list only because each such row follows a row for the same source; a
        // repeat of the first file right after the second file's row would break this check.
        EXPECT_EQ(backups.front().file, result.file) << "the newest is the file's backup";
    }
}

// Each case has to fail with a message that names the source and the reason, return no file, and
// leave the whole scratch tree as it was.
TEST(BackupStoreTest, TellsWhyNoBackupWasMadeAndLeavesNothing)
{
    const ScratchFolder scratch;
    const fs::path source = scratch / "Tovek09" / "user.log";
    writeBytes(source, counting(352));
    // One byte over the limit. The expected message below spells the size out as 1048577, so a
    // change of MaxKeyFileSize has to change that text too.
    writeBytes(scratch / "Tovek09" / "huge" / "user.log", Bytes(MaxKeyFileSize + 1));
    writeBytes(scratch / "a file", counting(4));
    // Permission bits stop no one running as root; a folder below a file stops everyone.
    const fs::path blocked = scratch / "a file" / "Backups";
    // Not created here, so a failed backup that had made the folder already would show up in the
    // snapshot.
    const fs::path usable = scratch / "Backups";
    const struct
    {
        const char* name;
        // The home folder comes first, then the folder for the backups; {} leaves both empty.
        BackupLocation location;
        fs::path source;
        std::string reason;
    } cases[] = {
        {"folder below a file", {scratch / "a file", blocked}, source, shown(blocked) + "\". "},
        {"no folder known", {}, source, "The environment names no folder"},
        {"missing source",
         {scratch.path(), usable},
         scratch / "Tovek09" / "gone.log",
         "\". No such file"},
        {"source is a folder",
         {scratch.path(), usable},
         scratch / "Tovek09",
         "It is not a regular file"},
        {"source too large",
         {scratch.path(), usable},
         scratch / "Tovek09" / "huge" / "user.log",
         "It holds 1048577 bytes, more than a key file can"},
        // A home that is not there is a wrong environment (a service's, a removed
        // account's): it is never made.
        {"missing home",
         {scratch / "gone", scratch / "gone" / ".local/share/tovek-keys/Backups"},
         source,
         "The home folder \"" + shown(scratch / "gone") + "\" does not exist"},
    };
    // Taken once for all cases, so something left behind by one case also fails the cases after
    // it.
    const auto before = test::snapshot(scratch.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BackupResult result = BackupStore(c.location).keep(c.source);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.outcome, BackupResult::Outcome::Failed);
        EXPECT_TRUE(result.file.empty());
        EXPECT_TRUE(result.failure.starts_with("Cannot back up \"" + shown(c.source) + "\" in \""))
            << result.failure;
        EXPECT_NE(result.failure.find(c.reason), std::string::npos) << result.failure;
        EXPECT_EQ(test::snapshot(scratch.path()), before);
    }
}

// The other side of the limit: exactly MaxKeyFileSize bytes are taken and come back whole, while
// one byte more is refused in the test above.
TEST(BackupStoreTest, TakesAFileOfTheLargestKeyFileSize)
{
    const ScratchFolder scratch;
    const fs::path source = scratch / "Tovek09" / "user.log";
    const Bytes bytes = counting(MaxKeyFileSize);
    writeBytes(source, bytes);
    const BackupResult result = BackupStore(scratch / "Backups").keep(source);
    ASSERT_TRUE(result) << result.failure;
    EXPECT_EQ(readBytes(result.file), bytes);
}

// Before a save, a missing file is no failure, since a new file has nothing to lose yet. That is
// how keepBeforeSaving differs from keep, which answers Failed for a missing source and for a
// folder alike.
TEST(BackupStoreTest, KeepsBeforeSavingOnlyAnExistingRegularFile)
{
    const ScratchFolder scratch;
    const fs::path source = scratch / "Tovek09" / "user.log";
    writeBytes(source, counting(352));
    const BackupStore store(scratch / "Backups");
    EXPECT_EQ(store.keepBeforeSaving(scratch / "Tovek09" / "new.log").outcome,
              BackupResult::Outcome::NothingToKeep);
    EXPECT_EQ(store.keepBeforeSaving(scratch / "Tovek09").outcome,
              BackupResult::Outcome::NothingToKeep);
    EXPECT_TRUE(store.list().empty());
    EXPECT_EQ(store.keepBeforeSaving(source).outcome, BackupResult::Outcome::Kept);
    EXPECT_EQ(store.list().size(), 1u);
}

// What a backup killed midway leaves, and what earlier versions left (a copy without
// its record, a record without its copy), is neither listed nor counted among the
// kept; it goes, but for a backup that may still be being made.
TEST(BackupStoreTest, ListsAndCountsOnlyWholeBackups)
{
    const ScratchFolder scratch;
    const fs::path folder = scratch / "Backups";
    const fs::path source = scratch / "Tovek09" / "user.log";
    writeBytes(source, counting(352));
    const struct
    {
        const char* what;
        fs::path file; // below folder
        // Only the time of the topmost folder is set back, not that of the files in it.
        bool old;      // last written more than an hour ago
        bool stays;
    } leftovers[] = {
        {"a copy without its record", "2026-12-16T00-00-00.000Z/Tovek09/user.log", false, false},
        {"a record without its copy", "2026-12-16T00-00-01.000Z/source.txt", false, false},
        {"an empty copy without its record", "2026-12-16T00-00-02.000Z/Tovek09/user.log", false,
         false},
        {"a backup being made", ".new-12345/Tovek09/user.log", false, true},
#ifndef _WIN32
        // (Windows sets no folder's time through the standard library.)
        {"a backup its maker left an hour ago", ".new-67890/Tovek09/user.log", true, false},
#endif
    };
    for (const auto& leftover : leftovers) {
        writeBytes(folder / leftover.file,
                   leftover.file.filename() == "source.txt" ? counting(10, 'a') : counting(352));
        // The first part of the relative path is the entry directly below the backups folder, such
        // as ".new-12345".
        const fs::path top = folder / *leftover.file.begin();
        // This has to come after the write, because making an entry inside a folder renews that
        // folder's time.
        if (leftover.old)
            fs::last_write_time(top, fs::file_time_type::clock::now() - chr::hours(2));
    }
    const BackupStore store(folder, tickingClock());
    EXPECT_TRUE(store.list().empty());

    // Exactly as many saves as are kept. If a leftover counted as a backup, the limit would be
    // passed and save 0 would go, which the check of the last listed backup would show.
    for (std::size_t i = 0; i < BackupStore::KeptBackups; ++i) {
        writeBytes(source, counting(352, static_cast<unsigned>(i)));
        ASSERT_TRUE(store.keep(source));
    }
    const std::vector<Backup> backups = store.list();
    EXPECT_EQ(backups.size(), BackupStore::KeptBackups);
    EXPECT_EQ(readBytes(backups.back().file), counting(352, 0)) << "a whole one was not kept";
    for (const auto& leftover : leftovers)
        EXPECT_EQ(fs::exists(folder / *leftover.file.begin()), leftover.stays) << leftover.what;
    // The one extra entry is the unfinished ".new-12345", too fresh to be removed.
    EXPECT_EQ(entriesIn(folder), BackupStore::KeptBackups + 1);
}

#ifndef _WIN32
// status follows a link, so for a link these are the permissions of its target.
fs::perms permissionsOf(const fs::path& path)
{
    return fs::status(path).permissions() & fs::perms::mask;
}

constexpr fs::perms Private = fs::perms::owner_all;

// A backup lets nobody read what its source would not, and only the player may enter
// the folders it makes and the store's own (an earlier version's open one among them).
TEST(BackupStoreTest, IsAsPrivateAsTheFileItKeeps)
{
    using P = fs::perms;
    const struct
    {
        const char* what;
        fs::perms source;
        // An upper bound, not the exact mode, so a stricter umask does not fail the test. For the
        // executable source, a copy with mode 0600 leaves no bit outside the bound, while 0700
        // would leave 0100 and fail.
        fs::perms copyAtMost;
    } cases[] = {
        {"only the owner's", P::owner_read | P::owner_write, P::owner_read | P::owner_write},
        {"readable by all", P::owner_read | P::owner_write | P::group_read | P::others_read,
         P::owner_read | P::owner_write | P::group_read | P::others_read},
        {"read-only", P::owner_read, P::owner_read},
        {"executable by mistake", P::owner_all, P::owner_read | P::owner_write},
    };
    for (const bool earlierFolders : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (earlierFolders ? ", in open folders" : ""));
            const ScratchFolder scratch;
            const fs::path folder = scratch / ".local/share/tovek-keys/Backups";
            if (earlierFolders) {
                fs::create_directories(folder);
                // Mode 0755 stands for a backups folder that others may enter; keep has to narrow
                // it to the owner.
                fs::permissions(folder, P::owner_all | P::group_read | P::group_exec |
                                            P::others_read | P::others_exec);
            }
            const fs::path source = scratch / "Tovek09" / "user.log";
            writeBytes(source, counting(352));
            fs::permissions(source, c.source);

            const BackupResult result =
                BackupStore(BackupLocation{scratch.path(), folder}).keep(source);
            ASSERT_TRUE(result) << result.failure;
            EXPECT_EQ(permissionsOf(result.file) & ~c.copyAtMost, P::none);
            // The record sits two levels above the copy, in the folder named after the time. It
            // holds to owner read and write even where the source is readable by all.
            EXPECT_EQ(permissionsOf(result.file.parent_path().parent_path() / "source.txt") &
                          ~(P::owner_read | P::owner_write),
                      P::none);
            // The folders it made, or (those being the player's own) the store's folder
            // and what is in it.
            const fs::path top = earlierFolders ? folder.parent_path() : scratch.path();
            // Walks upwards from the copy's folder and stops before top. With earlier folders it
            // checks the source's folder name, the time and Backups; otherwise it goes on through
            // tovek-keys and share up to .local, all made by keep.
            for (fs::path made = result.file.parent_path(); made != top;
                 made = made.parent_path()) {
                SCOPED_TRACE(shown(made));
                EXPECT_EQ(permissionsOf(made), Private);
            }
            fs::permissions(source, P::owner_all);
        }
    }
}

// Another user's link or folder where the backups go could hand the player's files to
// that user, or lead root's backups anywhere: no backup is kept there, and none listed.
TEST(BackupStoreTest, KeepsNothingInATreeThePlayerDoesNotOwn)
{
    // Only root may give files to another user, so without root this test is skipped, not passed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make files of another user";
    constexpr uid_t Other = 65534;
    const struct
    {
        const char* what;
        const char* planted; // below the data home, owned by Other
        bool link;
        std::string reason; // "" when the backup is kept
    } cases[] = {
        {"another user's link where the store's folder goes", "tovek-keys", true,
         "is a link that another user made"},
        {"another user's link where the backups go", "tovek-keys/Backups", true,
         "is a link that another user made"},
        {"another user's folder", "tovek-keys", false, "belongs to another user"},
        {"the player's own link", "", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchFolder scratch;
        const fs::path dataHome = scratch / "data";
        const fs::path elsewhere = scratch / "elsewhere";
        fs::create_directories(dataHome);
        fs::create_directories(elsewhere);
        // An empty name marks the player's own link, which is put at tovek-keys as well but keeps
        // its owner.
        const fs::path planted = dataHome / (*c.planted != '\0' ? c.planted : "tovek-keys");
        fs::create_directories(planted.parent_path());
        if (c.link)
            fs::create_directory_symlink(elsewhere, planted);
        else
            fs::create_directory(planted);
        if (*c.planted != '\0') {
            // lchown changes the link itself; chown would follow it and change the folder it leads
            // to, leaving the link with the player.
            ASSERT_EQ(::lchown(planted.c_str(), Other, Other), 0);
            ASSERT_EQ(::lchown(elsewhere.c_str(), Other, Other), 0);
        }
        const fs::path source = scratch / "Tovek09" / "user.log";
        writeBytes(source, counting(352));
        const BackupStore store(
            BackupLocation{scratch.path(), dataHome / "tovek-keys" / "Backups"});

        const BackupResult result = store.keep(source);
        if (c.reason.empty()) {
            ASSERT_TRUE(result) << result.failure;
            // The link stands in for tovek-keys, so Backups comes to lie directly in the folder it
            // leads to.
            EXPECT_TRUE(fs::exists(elsewhere / "Backups")) << "the link was not followed";
            EXPECT_EQ(store.list().size(), 1u);
            continue;
        }
        EXPECT_FALSE(result);
        // The message has to end with the very link or folder that is in the way, not just the
        // backups folder below it.
        EXPECT_TRUE(result.failure.ends_with(shown(planted) + "\" " + c.reason)) << result.failure;
        EXPECT_EQ(entriesIn(elsewhere), 0u) << "something was made in the other user's folder";
        EXPECT_EQ(entriesIn(planted), 0u);
        // A backup of the other user's making is not shown as the player's either.
        if (c.link) {
            // With the link at Backups itself, this puts a copy and a record exactly where the
            // store looks for its backups.
            writeBytes(elsewhere / "2026-12-16T00-00-00.000Z/Tovek09/user.log", counting(352));
            writeBytes(elsewhere / "2026-12-16T00-00-00.000Z/source.txt", counting(10, 'a'));
            EXPECT_TRUE(store.list().empty());
        }
    }
}

// A file size limit (ulimit -f) fails the backup with the system's reason, and leaves
// no part of it; it does not end the program with SIGXFSZ, even where nothing has
// ignored that signal yet.
TEST(BackupStoreTest, AFileSizeLimitIsAFailureNotTheEnd)
{
    const ScratchFolder scratch;
    const fs::path source = scratch / "Tovek09" / "user.log";
    writeBytes(source, counting(352));
    const BackupStore store(scratch / "Backups");
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // The default action of SIGXFSZ ends the process. Setting it here makes the test independent
    // of a handler that an earlier test or the test runner may have left.
    const auto handler = std::signal(SIGXFSZ, SIG_DFL);
    rlimit none = saved;
    // Only the soft limit drops to 0, so that any write that makes a file grow fails. The hard
    // limit stays, because a process without privileges could not raise it again.
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &none);
    // Nothing but the backup runs under the limit. It holds for the whole process, so the limit
    // and the handler are put back before any check could write its report to a file.
    const BackupResult result = store.keep(source);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);

    EXPECT_FALSE(result);
    EXPECT_TRUE(result.failure.ends_with(". File too large")) << result.failure;
    EXPECT_TRUE(store.list().empty());
    // The backups folder may exist or not, as both count as 0; what matters is that no unfinished
    // copy stays in it.
    EXPECT_EQ(entriesIn(scratch / "Backups"), 0u);
}
#endif

} // namespace
} // namespace tovek::document
