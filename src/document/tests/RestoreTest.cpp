/*
 * Tests how backups of key files are found, read and compared. BackupStore::keep writes copies
 * into a scratch folder; backupsOf, backupWithCopy and backupNamed then look them up by source, by
 * copy and by what a player types. readBackup turns a copy's bytes into a KeyContent, and
 * restoreChanges sets such a content against the present one for restoreChangesText to put into
 * words. The backup times come from a clock the tests control, so folder names can be compared
 * letter by letter.
 */
#include "document/Restore.h"

#include "document/ActionTables.h"
#include "document/KeyFileError.h"
#include "document/Utf.h"
#include "support/KeyFileImages.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

namespace tovek::document {
namespace {

namespace fs = std::filesystem;
namespace chr = std::chrono;
using test::file0508;
using test::file09;
using test::Records;
using test::ScratchFolder;
using test::shown;
using test::writeBytes;

// A clock that moves on by a minute at each backup.
BackupStore::Clock minutes()
{
    // The count lives in the returned closure, so a store given a new minutes() starts at midnight
    // again. The first call gives 00:00 and the second 00:01, so no two backups share a time and
    // "newest first" has one right answer.
    return [minute = 0]() mutable {
        return chr::system_clock::time_point(chr::sys_days(chr::year(2027) / 1 / 2) +
                                             chr::minutes(minute++));
    };
}

// Keys X, S, Space; the actions Tovek 09 calls Shoot/Hook-Tie Up, Pass/..., and so on.
const Records Now = {{45, 0, 1}, {31, 0, 0}, {57, 0, 2}};

TEST(RestoreTest, BackupsOfAFileAreThoseOfItsSourceNewestFirst)
{
    const ScratchFolder scratch;
    const fs::path game = scratch / "prefix" / "Tovek09" / "user.log";
    const fs::path other = scratch / "other" / "Tovek09" / "user.log";
    writeBytes(game, file09(1, 0, Now));
    writeBytes(other, file09(1, 0, Now));
    const BackupStore store(scratch / "Backups", minutes());
    const BackupResult first = store.keep(game);
    ASSERT_TRUE(first) << first.failure;
    // Same bytes and same file name, but another source folder: this backup must not turn up among
    // those of `game`.
    ASSERT_TRUE(store.keep(other));
    writeBytes(game, file09(1, 1, Now)); // another state of it: a backup of its own
    const BackupResult second = store.keep(game);
    ASSERT_TRUE(second);

    const std::vector<Backup> backups = backupsOf(store, game);
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_EQ(backups[0].file, second.file);
    EXPECT_EQ(backups[1].file, first.file);
    // The same file by another name has the same backups.
    fs::create_directories(scratch / "prefix" / "x");
    // The folder "x" has to exist, as ".." may be resolved by walking through it on disk.
    EXPECT_EQ(backupsOf(store, scratch / "prefix" / "x" / ".." / "Tovek09" / "user.log").size(),
              2u);
    EXPECT_EQ(backupsOf(store, other).size(), 1u);
    EXPECT_TRUE(backupsOf(store, scratch / "none" / "user.log").empty());

    // The copy knows its backup; the source is no copy.
    const std::optional<Backup> held = backupWithCopy(store, first.file);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->source, game);
    EXPECT_EQ(held->time, backups[1].time);
    EXPECT_FALSE(backupWithCopy(store, game).has_value());

    // A player names one by its folder, its time or its paths.
    const std::string folderName = shown(first.file.parent_path().parent_path().filename());
    // The time may be given with the dashes of the folder name or with colons. The copy lies two
    // levels below the folder named by its time, hence the two parent_path() calls.
    for (const fs::path& name :
         {fs::path("2027-01-02T00-00-00.000Z"), fs::path("2027-01-02T00:00:00.000Z"), first.file,
          first.file.parent_path().parent_path()}) {
        SCOPED_TRACE(shown(name));
        const std::optional<Backup> named = backupNamed(store, name);
        ASSERT_TRUE(named.has_value());
        EXPECT_EQ(named->file, first.file);
    }
    EXPECT_EQ(folderName, "2027-01-02T00-00-00.000Z");
    // A time without its "Z", a day alone, the source file and the store's own folder name no
    // backup: a part of a name is not enough.
    for (const fs::path& name :
         {fs::path("2027-01-02T00-00-00.000"), fs::path("2027-01-02"), game, scratch / "Backups"})
        EXPECT_FALSE(backupNamed(store, name).has_value()) << shown(name);
}

TEST(RestoreTest, BackupIsReadInTheLayoutItsSizeFits)
{
    const ScratchFolder scratch;
    struct ReadCase
    {
        const char* name;
        test::Bytes bytes;
        FileLayout layout; // the document's
        KeyContent expected;
    };
    // The file's size decides the layout, not the document's. A 2005-08 file holds no Rookie Mode,
    // so it reads as false. In the damaged case 7 is the header, 45 0 1 the one whole record, and
    // the words 31 0 left over are dropped.
    const std::vector<ReadCase> cases = {
        {"09 file, document in 09", file09(7, 1, Now), FileLayout::Layout09, {Now, 7, true}},
        {"09 file, document in 2005-08",
         file09(7, 1, Now),
         FileLayout::Layout2005to08,
         {Now, 7, true}},
        {"2005-08 file, document in 09", file0508(7, Now), FileLayout::Layout09, {Now, 7, false}},
        // Fits neither: read as the document is, whole records only.
        {"damaged, document in 2005-08",
         test::wordBytes({7, 45, 0, 1, 31, 0}),
         FileLayout::Layout2005to08,
         {{{45, 0, 1}}, 7, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path copy = scratch / c.name / "user.log";
        writeBytes(copy, c.bytes);
        // Only the folder and the copy's path are filled in: reading needs neither source nor
        // time.
        EXPECT_EQ(readBackup({copy.parent_path(), copy, {}, {}}, c.layout), c.expected);
    }
    const fs::path tiny = scratch / "tiny" / "user.log";
    writeBytes(tiny, test::octets({1, 2}));
    // Two bytes do not even fill the header word, which has an error type of its own.
    EXPECT_THROW(readBackup({tiny.parent_path(), tiny, {}, {}}, FileLayout::Layout09),
                 KeyFileTooShortError);
    EXPECT_THROW(
        readBackup({scratch / "gone", scratch / "gone" / "user.log", {}, {}}, FileLayout::Layout09),
        KeyFileError);
}

TEST(RestoreTest, ChangesAreNamedAsThePlayerSeesThem)
{
    const ActionTable& actions = actionTableFor(Edition::Tovek09);
    const std::string shoot = toUtf8(actionNameText(actions, 1));
    const std::string pass = toUtf8(actionNameText(actions, 0));
    const KeyContent now{Now, 1, false};
    // Each case: the backup's bindings, header and Rookie Mode, and the line that tells them.
    const auto expectText = [&](const char* name, const Records& bindings, std::uint32_t header,
                                bool rookieMode, const std::string& text) {
        SCOPED_TRACE(name);
        // The present content goes first and the backup second; swapped, the arrows in the text
        // would point the other way.
        const RestoreChanges changes = restoreChanges(now, {bindings, header, rookieMode});
        EXPECT_EQ(changes.none(), text == "the same as now");
        // The 2 is how many keys are named before the rest are only counted, as in "and 1 more".
        EXPECT_EQ(restoreChangesText(changes, actions, 2), text);
    };
    expectText("nothing differs", Now, 1, false, "the same as now");
    expectText("one key", {{65, 0, 1}, {31, 0, 0}, {57, 0, 2}}, 1, false,
               "1 key differs: " + shoot + " X \xE2\x86\x92 F7");
    expectText("three keys, two named", {{65, 0, 1}, {30, 0, 0}, {16, 0, 2}}, 1, false,
               "3 keys differ: " + shoot + " X \xE2\x86\x92 F7, " + pass +
                   " S \xE2\x86\x92 A and 1 more");
    expectText("Rookie Mode", Now, 1, true, "Rookie Mode off \xE2\x86\x92 on");
    // Rows are compared as far as both sides have them: row 1 goes from S (31) to Q (16), while
    // the third binding, missing in the backup, shows in the count of bindings and not as a
    // changed key.
    expectText("fewer bindings, another header", {{45, 0, 1}, {16, 0, 0}}, 2, false,
               "1 key differs: " + pass +
                   " S \xE2\x86\x92 Q; 2 bindings, now 3; another header word");
    // A record is key code, extra word, action. Row 1 differs in its action (0 to 5) and row 2 in
    // its extra word (0 to 9); both fall under one count.
    expectText("an action and an extra word", {{45, 0, 1}, {31, 0, 5}, {57, 9, 2}}, 1, false,
               "2 bindings differ in their action or extra word");
    // The other way round: the backup's key codes are the "then".
    const RestoreChanges back = restoreChanges({{{65, 0, 1}}, 1, true}, {{{45, 0, 1}}, 1, false});
    // Row 0, action 1, key code 65 now and 45 then.
    EXPECT_EQ(back.keys, (std::vector<KeyChange>{{0, 1, 65, 45}}));
    EXPECT_EQ(back.rookieModeThen, std::optional<bool>(false));
    EXPECT_EQ(restoreChangesText(back, actions),
              "1 key differs: " + shoot + " F7 \xE2\x86\x92 X; Rookie Mode on \xE2\x86\x92 off");
    // As changes made: an import's.
    EXPECT_EQ(restoreChangesText(back, actions, 3, true),
              "1 key changed: " + shoot + " F7 \xE2\x86\x92 X; Rookie Mode on \xE2\x86\x92 off");
    EXPECT_EQ(restoreChangesText(restoreChanges(now, now), actions, 3, true), "nothing changed");
}

} // namespace
} // namespace tovek::document
