/*
 * Checks how find --backups lists backups and how one is made before a file is rewritten. The
 * fixture points the data home variable into a scratch folder, so that the program and the tests'
 * own BackupStore look at the same place. The listing test fills that folder through a store with
 * a made-up clock; the later ones call backUpBeforeRewrite directly or run set, then look at the
 * folder or the warning.
 */
#include "cli/Backups.h"

#include "CliTestSupport.h"
#include "document/Utf.h"
#include "support/ScopedVariable.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

namespace tovek::cli {
namespace {

using namespace test;
namespace fs = std::filesystem;
namespace chr = std::chrono;

// The player's backups in a scratch folder, as the environment names it.
class BackupsTest : public ::testing::Test
{
protected:
    // Has to be declared before the two members below, whose initialisers use its path.
    ScratchFolder scratch;
    ScopedVariable dataHome{DataHomeVariable, (scratch / "data").string()};
    fs::path folder = scratch / "data" / "tovek-keys" / "Backups";

    std::vector<document::Backup> backups() const { return document::BackupStore(folder).list(); }
};

TEST_F(BackupsTest, FindListsThemNewestFirstWithTheirSources)
{
    // A path longer than a terminal is wide.
    const std::string game = "game/" + std::string(70, 'g') + "/Tovek09";
    // The path from "game" to "user.log" is 92 characters, more than the 79 columns a line may
    // take, so find has to break it. make_preferred gives it the platform's own separators, as the
    // listing shows them.
    const fs::path keys09 = writeKeyFile(scratch, game, file09(1, 1, {A, B})).make_preferred();
    const fs::path keysElsewhere = writeKeyFile(scratch, "My keys", file0508(1, {A}));
    const chr::system_clock::time_point start = chr::sys_days(chr::year(2026) / 12 / 16);
    int seconds = 0;
    // Each reading of the clock is one second after the last. The two backups listed below get
    // seconds 0 and 1, which fixes both their folder names and their order.
    const document::BackupStore store(document::BackupLocation{scratch.path(), folder},
                                      [&] { return start + chr::seconds(seconds++); });
    ASSERT_TRUE(store.keep(keys09));
    ASSERT_TRUE(store.keep(keysElsewhere));
    // One that lost its record is not a whole backup, and not listed.
    writeKeyFile(scratch, game, file09(1, 1, {A, C}));
    // The bytes differ from the first backup's, so this is a third backup rather than a repeat of
    // the first.
    const document::BackupResult lost = store.keep(keys09);
    ASSERT_TRUE(lost);
    // A backup lies at TIME/NAME/user.log and its source.txt in the TIME folder, hence two levels
    // up from the file.
    fs::remove(lost.file.parent_path().parent_path() / "source.txt");

    // The folder name has hyphens in the time, since Windows allows no colon in a file name; the
    // listing prints the same time with colons.
    const std::string first = shown(folder / "2026-12-16T00-00-00.000Z" / "Tovek09" / "user.log");
    const std::string second = shown(folder / "2026-12-16T00-00-01.000Z" / "My keys" / "user.log");
    const RunResult text = runCommand({"find", "--backups"});
    EXPECT_EQ(text.code, 0) << text.err;
    EXPECT_EQ(text.err, "");
    // Each as find prints a file, in 80 columns.
    for (const std::string& line : linesOf(text.out))
        EXPECT_LE(document::displayWidth(line), 79u) << line;
    EXPECT_EQ(
        labelledBlocks(text.out, "Time", {"Backup", "Source"}),
        (std::vector<LabelledBlock>{
            {{"Time", "2026-12-16T00:00:01.000Z"},
             {"Backup", second},
             {"Source", shown(keysElsewhere)}},
            {{"Time", "2026-12-16T00:00:00.000Z"}, {"Backup", first}, {"Source", shown(keys09)}},
        }))
        << text.out;

    const RunResult json = runCommand({"find", "--backups", "--json"});
    EXPECT_EQ(json.code, 0) << json.err;
    const nlohmann::json parsed = nlohmann::json::parse(json.out);
    EXPECT_EQ(parsed["folder"], shown(folder));
    const nlohmann::json expected = nlohmann::json::array({
        {{"time", "2026-12-16T00:00:01.000Z"}, {"file", second}, {"source", shown(keysElsewhere)}},
        {{"time", "2026-12-16T00:00:00.000Z"}, {"file", first}, {"source", shown(keys09)}},
    });
    EXPECT_EQ(parsed["backups"], expected);
}

TEST_F(BackupsTest, NoneIsExitOneAndTheTextNamesTheFolder)
{
    const RunResult text = runCommand({"find", "--backups"});
    // Finding nothing is 1 with an empty standard error, unlike a refused command line. The JSON
    // form still carries its list, empty.
    EXPECT_EQ(text.code, 1);
    EXPECT_EQ(text.err, "");
    EXPECT_EQ(text.out, "No backups found in " + shown(folder) + ".\n");
    const RunResult json = runCommand({"find", "--json", "--backups"});
    EXPECT_EQ(json.code, 1);
    EXPECT_EQ(nlohmann::json::parse(json.out)["backups"], nlohmann::json::array());
    expectError(runCommand({"find", "--backups", "user.log"}), "find takes no operands");
}

// The call set and convert make before they save over FILE.
TEST_F(BackupsTest, ARewriteInPlaceIsBackedUpUnlessAskedNotTo)
{
    const Bytes bytes = file09(1, 1, {A, B, C});
    const fs::path file = writeKeyFile(scratch, "Tovek09", bytes);
    // A backup is due just when the save would go over FILE itself: no output named, FILE not
    // standard input and --no-backup not given.
    const struct
    {
        const char* name;
        std::string file;
        std::optional<std::string> output;
        bool noBackup;
        bool backedUp;
    } cases[] = {
        {"in place", pathArg(file), std::nullopt, false, true},
        {"--no-backup", pathArg(file), std::nullopt, true, false},
        {"-o OUT", pathArg(file), pathArg(scratch / "out.log"), false, false},
        {"standard input", "-", "-", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the backups of the case before, so that the count below is this case's own.
        fs::remove_all(folder);
        std::ostringstream err;
        backUpBeforeRewrite("set", c.file, c.output, c.noBackup, err);
        EXPECT_EQ(err.str(), "");
        const std::vector<document::Backup> made = backups();
        ASSERT_EQ(made.size(), c.backedUp ? 1u : 0u);
        if (c.backedUp) {
            EXPECT_EQ(readBytes(made[0].file), bytes);
            EXPECT_EQ(made[0].source, file);
        }
    }
}

TEST_F(BackupsTest, AFailedBackupIsAWarningNamingTheReason)
{
    const fs::path file = writeKeyFile(scratch, "Tovek09", file09(1, 1, {A}));
    const struct
    {
        const char* name;
        const char* home;        // HOME, when XDG_DATA_HOME is unset for the case
        std::string reasonStart; // after the folder's name
    } cases[] = {
        // A folder below a file cannot be made, even by root.
        {"a file where the data folder goes", nullptr, "\". "},
#ifndef _WIN32
        // Nor is a home that is not there.
        {"a home that does not exist", "ghost",
         "\". The home folder \"" + shown(scratch / "ghost") + "\" does not exist"},
#endif
    };
    // A plain file now stands where the folder "data" would have to be, so nothing can be created
    // below it.
    writeBytes(scratch / "data", counting(4));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that a case's variables last no longer than its turn. With
        // the data home variable unset, the backups belong under .local/share in HOME.
        std::optional<ScopedVariable> unset;
        std::optional<ScopedVariable> home;
        fs::path expectedFolder = folder;
        if (c.home != nullptr) {
            unset.emplace(DataHomeVariable, nullptr);
            home.emplace("HOME", (scratch / c.home).string());
            expectedFolder = scratch / c.home / ".local/share/tovek-keys/Backups";
        }
        std::ostringstream err;
        backUpBeforeRewrite("convert", pathArg(file), std::nullopt, false, err);
        const std::vector<std::string> lines = linesOf(err.str());
        ASSERT_EQ(lines.size(), 1u) << err.str();
        // reasonStart begins with the quote that closes the folder's name. The first case gives
        // nothing of the reason itself, so there just the start and the end of the line are
        // checked.
        EXPECT_TRUE(lines[0].starts_with("tovek-keys-cli convert: warning: Cannot back up \"" +
                                         shown(file) + "\" in \"" + shown(expectedFolder) +
                                         c.reasonStart))
            << lines[0];
        EXPECT_TRUE(lines[0].ends_with(". Saving without a backup.")) << lines[0];
        EXPECT_FALSE(fs::exists(scratch / "ghost"));
    }
}

#ifndef _WIN32
// A save that fails after its backup (here: a file with a second name, too large to be
// rewritten in place whole) and is tried again keeps one backup, not one a try.
TEST_F(BackupsTest, ASaveTriedAgainKeepsOneBackup)
{
    // With a second name on the file, replacing it by a renamed copy would leave the other name on
    // the old content, so it has to be rewritten in place. 400 records make 4808 bytes, above the
    // 4080 that can be kept whole that way, and the save fails.
    const Records records(400, A);
    const Bytes bytes = file0508(1, records);
    const fs::path file = writeKeyFile(scratch, "Tovek08", bytes);
    fs::create_hard_link(file, scratch / "Tovek08" / "other-name");
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        const RunResult run = runCommand({"set", pathArg(file), "1", "44"});
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(run.err.ends_with("which keeps a save whole for files of up to 4080 bytes; "
                                      "the new one would hold 4808\n"))
            << run.err;
        const std::vector<document::Backup> made = backups();
        // The failed save leaves FILE as it was, so the three tries would back up the same bytes,
        // and one backup serves them all.
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(readBytes(made[0].file), bytes);
    }
    EXPECT_EQ(readBytes(file), bytes);
}
#endif

} // namespace
} // namespace tovek::cli
