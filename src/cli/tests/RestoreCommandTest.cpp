/*
 * Runs the restore command on a Tovek 09 key file in a scratch folder and checks the exit code,
 * the output, the bytes of the file and the backups there are afterwards. The fixture fills the
 * backup folder through BackupStore with a clock of its own, so that the times and folder names
 * the tests expect are fixed text. It then leaves the file with content that none of its own
 * backups holds, so a restore always shows in the bytes. The tests call the command through
 * runCommand and read the outcome back from disk, with readBytes and a fresh BackupStore.
 */
#include "CliTestSupport.h"
#include "document/BackupStore.h"
#include "document/Utf.h"
#include "support/ScopedVariable.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

namespace tovek::cli {
namespace {

using namespace test;
namespace fs = std::filesystem;
namespace chr = std::chrono;

// Written as bytes, so that the expected text does not depend on the encoding the compiler assumes
// for the source.
const std::string Arrow = " \xE2\x86\x92 ";

std::string quoted(const fs::path& path)
{
    return "\"" + shown(path) + "\"";
}

// A Tovek 09 file with two backups of its own, made a minute apart, and one of another
// file after them, all in the player's backups as the environment names them.
class RestoreCommandTest : public ::testing::Test
{
protected:
    // Must stay the first member: dataHome, folder and file are built from it, and members are
    // destroyed in reverse order, so it outlives them.
    ScratchFolder scratch;
    ScopedVariable dataHome{DataHomeVariable, (scratch / "data").string()};
    fs::path folder = scratch / "data" / "tovek-keys" / "Backups";
    // Keys X, S; then F7, S; then F7, A.
    const Bytes older = file09(Header, 0, {{45, 0, 1}, {31, 0, 0}});
    const Bytes newer = file09(Header, 1, {{65, 0, 1}, {31, 0, 0}});
    // Against newer one key differs, 30 here and 31 there (A to S). Against older the codes 65 and
    // 45 (F7 to X) and the Rookie Mode words 1 and 0 differ as well. The change texts the tests
    // expect follow from these three contents, so altering one alters them.
    const Bytes now = file09(Header, 1, {{65, 0, 1}, {30, 0, 0}});
    // As the program names files: with the system's separators.
    fs::path file = writeKeyFile(scratch, "game/Tovek09", older).make_preferred();
    // Empty until SetUp stores the path of the first backup's copy; the "@copy" case and the
    // listing use it.
    fs::path olderCopy;

    void SetUp() override
    {
        fs::create_directories(folder.parent_path());
        const fs::path other = writeKeyFile(scratch, "other/Tovek09", now);
        int minute = 0;
        // The lambda holds minute by reference, so the counter has to outlive the store. The three
        // calls of keep are stamped at minutes 0, 1 and 2, which gives the folder names the cases
        // ask for.
        const document::BackupStore store(folder, [&minute] {
            return chr::system_clock::time_point(chr::sys_days(chr::year(2027) / 1 / 2) +
                                                 chr::minutes(minute++));
        });
        const document::BackupResult first = store.keep(file);
        ASSERT_TRUE(first) << first.failure;
        olderCopy = first.file;
        // The writes have to alternate with the calls of keep: the first backup takes older, the
        // second newer. What is written last, now, is in no backup of this file, only in the one
        // of the other file.
        writeBytes(file, newer);
        ASSERT_TRUE(store.keep(file));
        ASSERT_TRUE(store.keep(other));
        writeBytes(file, now);
    }

    std::size_t backupsOfFile() const
    {
        // Opens the store anew at each call, so it sees what the command has just written. Two of
        // the fixture's three backups count; the third has another source.
        std::size_t count = 0;
        for (const document::Backup& backup : document::BackupStore(folder).list())
            count += backup.source == file ? 1 : 0;
        return count;
    }
};

TEST_F(RestoreCommandTest, PutsTheNewestOrTheNamedBackBackingUpTheFileFirst)
{
    const struct
    {
        const char* name;
        std::vector<std::string> args; // after FILE; "@copy" is the older backup's copy
        int code;
        // Points at a member of the fixture. The bytes are compared in the refused cases too,
        // where they must still be now.
        const Bytes* after;      // FILE afterwards
        std::string said;        // a part of the output (of standard error for status 2)
        std::size_t backupsMade; // of FILE
    } cases[] = {
        {"the newest",
         {},
         0,
         &newer,
         "restored " + quoted(file) + " from the backup of 2027-01-02T00:01:00.000Z (" +
             quoted(folder / "2027-01-02T00-01-00.000Z" / "Tovek09" / "user.log") +
             "): 1 key differs: Passing/Switch Player A" + Arrow + "S\n",
         1},
        {"by its folder's name",
         {"2027-01-02T00-00-00.000Z"},
         0,
         &older,
         "2 keys differ: Shoot/Hook-Tie Up F7" + Arrow + "X, Passing/Switch Player A" + Arrow +
             "S; Rookie Mode on" + Arrow + "off",
         1},
        {"by its time", {"2027-01-02T00:00:00.000Z"}, 0, &older, "2027-01-02T00:00:00.000Z", 1},
        {"by its copy's path", {"@copy"}, 0, &older, "restored", 1},
        {"dry run", {"--dry-run"}, 0, &now, "(dry run: nothing was written)", 0},
        {"no backup of the file first", {"--no-backup"}, 0, &newer, "restored", 0},
        {"quiet", {"-q"}, 0, &newer, "", 1},
        {"a backup of another file",
         {"2027-01-02T00-02-00.000Z"},
         2,
         &now,
         "the backup \"2027-01-02T00-02-00.000Z\" is one of " +
             quoted(scratch / "other" / "Tovek09" / "user.log") + ", not of " + quoted(file),
         0},
        {"no such backup",
         {"2026-01-01T00-00-00.000Z"},
         2,
         &now,
         "there is no backup \"2026-01-01T00-00-00.000Z\" in " + quoted(folder),
         0},
        {"standard input", {}, 2, &now, "FILE \"-\" is standard input", 0},
        {"--list and a backup",
         {"--list", "2027-01-02T00-00-00.000Z"},
         2,
         &now,
         "give no BACKUP with it",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The backups the cases before made go: each case starts from the fixture's three.
        for (const document::Backup& backup : document::BackupStore(folder).list()) {
            // Without this a case would start from the leftovers of the one before: a backup of
            // now would be the newest, and restoring "the newest" would change nothing. The
            // comparison is strict, so the fixture's last backup, at minute 2, stays.
            if (backup.time > chr::sys_days(chr::year(2027) / 1 / 2) + chr::minutes(2))
                fs::remove_all(backup.folder);
        }
        writeBytes(file, now);
        const std::size_t before = backupsOfFile();
        // The name is a plain char pointer, so one side is made a std::string to compare the text
        // and not the addresses.
        std::vector<std::string> commandLine = {
            "restore", c.name == std::string("standard input") ? std::string("-") : pathArg(file)};
        for (const std::string& arg : c.args)
            commandLine.push_back(arg == "@copy" ? pathArg(olderCopy) : arg);
        const RunResult result = runCommand(commandLine);
        EXPECT_EQ(result.code, c.code) << result.err;
        EXPECT_EQ(readBytes(file), *c.after);
        if (c.code == 2) {
            expectError(result, c.said);
        } else {
            EXPECT_EQ(result.err, "");
            EXPECT_NE(result.out.find(c.said), std::string::npos) << result.out;
            // Searching for an empty text succeeds in any output, so the quiet case needs this
            // check of its own.
            if (c.said.empty()) {
                EXPECT_EQ(result.out, "");
            }
        }
        // The file as it was before is a backup now, newest of all, unless asked not to.
        ASSERT_EQ(backupsOfFile(), before + c.backupsMade);
        // A backup was counted just above, so the list is not empty and front may be called. It
        // relies on list giving the newest first.
        if (c.backupsMade > 0) {
            EXPECT_EQ(readBytes(document::BackupStore(folder).list().front().file), now);
        }
    }
}

// The newest comes first, and each backup is compared with the file as it is at that moment, not
// with the next backup. The other file's backup at minute 2 must not appear.
TEST_F(RestoreCommandTest, ListsTheFilesBackupsWithWhatEachWouldChange)
{
    const RunResult result = runCommand({"restore", pathArg(file), "--list"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // Each as find prints a file, in 80 columns.
    for (const std::string& line : linesOf(result.out))
        EXPECT_LE(document::displayWidth(line), 79u) << line;
    const std::string newest = shown(folder / "2027-01-02T00-01-00.000Z" / "Tovek09" / "user.log");
    EXPECT_EQ(labelledBlocks(result.out, "Time", {"Backup"}),
              (std::vector<LabelledBlock>{
                  {{"Time", "2027-01-02T00:01:00.000Z"},
                   {"Backup", newest},
                   {"Changes", "1 key differs: Passing/Switch Player A" + Arrow + "S"}},
                  {{"Time", "2027-01-02T00:00:00.000Z"},
                   {"Backup", shown(olderCopy)},
                   {"Changes", "2 keys differ: Shoot/Hook-Tie Up F7" + Arrow +
                                   "X, Passing/Switch Player A" + Arrow + "S; Rookie Mode on" +
                                   Arrow + "off"}},
              }))
        << result.out;
    // With the file equal to its newest backup, that entry has no change left to tell.
    writeBytes(file, newer);
    EXPECT_NE(runCommand({"restore", pathArg(file), "--list"}).out.find("the same as now"),
              std::string::npos);
    EXPECT_EQ(readBytes(file), newer);
}

// The store is not empty here, it holds the fixture's three backups, so the messages are about
// this one file. Listing nothing ends with 1, while asking to restore nothing is an error.
TEST_F(RestoreCommandTest, AFileWithoutBackupsHasNoneToPutBack)
{
    const fs::path alone = writeKeyFile(scratch, "alone/Tovek09", now).make_preferred();
    const RunResult listed = runCommand({"restore", pathArg(alone), "--list"});
    EXPECT_EQ(listed.code, 1);
    EXPECT_EQ(listed.out, "No backups of " + quoted(alone) + " in " + quoted(folder) + ".\n");
    expectError(runCommand({"restore", pathArg(alone)}),
                "There is no backup of " + quoted(alone) + " in " + quoted(folder) + ".");
    EXPECT_EQ(readBytes(alone), now);
}

// The file the game lost: its newest backup puts it back.
TEST_F(RestoreCommandTest, AMissingFileIsWrittenAnew)
{
    // With no file there is nothing to back up or to compare with, yet the restore has to succeed
    // and say why it names no changes.
    fs::remove(file);
    const RunResult result = runCommand({"restore", pathArg(file)});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("FILE cannot be read now (Cannot open file"), std::string::npos)
        << result.out;
    EXPECT_EQ(readBytes(file), newer);
}

} // namespace
} // namespace tovek::cli
