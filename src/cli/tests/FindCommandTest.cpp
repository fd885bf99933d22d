/*
 * Runs the find command in-process on key files planted in a scratch folder and compares its text
 * and JSON listings with what was planted. The environment variables that tell find where to look
 * are set before runCommand, because the command reads them in this same process. Text output is
 * cut into labelled blocks and looked up by file name, while JSON output is parsed and read by
 * key. Away from Windows a fixture plants three files that its tests add to or remove, so expected
 * counts build on those three; the Windows test plants its own. Exit 0 means files were found, 1
 * none, 2 an error.
 */
#include "CliTestSupport.h"
#include "document/FileAccess.h"
#include "document/Utf.h"
#include "support/ScopedVariable.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tovek::cli {
namespace {

using namespace test;
namespace fs = std::filesystem;

// The text's files, each as its labelled lines ("File", "Edition", "Check", "Place").
using FoundFile = LabelledBlock;
// "File" both starts a block and is the one label joined as a path. A path broken as "…/Program
// Files (x86)/" and "Ein sehr…" comes back without an added blank, while the lines of Edition,
// Check and Place are joined by the rules for other text.
std::vector<FoundFile> foundFiles(const std::string& text)
{
    return labelledBlocks(text, "File", {"File"});
}

// Returns a pointer into `files`, or null if no block has that name, so the vector must outlive
// the result and stay unchanged; tests keep it in a local. The at("File") cannot throw on blocks
// from foundFiles, since a block is created by its "File" line and stores that label at once.
const FoundFile* fileNamed(const std::vector<FoundFile>& files, const std::string& name)
{
    const auto file = std::find_if(files.begin(), files.end(),
                                   [&](const FoundFile& f) { return f.at("File") == name; });
    return file == files.end() ? nullptr : &*file;
}

#ifndef _WIN32
// A home with Wine's default prefix and a Proton prefix in a second Steam library.
class FindCommandTest : public ::testing::Test
{
protected:
    // Must stay the first member: members are initialised in declaration order, and the paths and
    // variables below are built from it.
    ScratchFolder scratch;
    // The folder does not exist yet at this point, so canonical would throw; weakly_canonical
    // resolves the part that exists and appends the rest. Tests compare names as plain strings, so
    // the expected paths need the same resolved form that find prints.
    fs::path home = fs::weakly_canonical(scratch / "home");
    fs::path wine09 = home / ".wine/drive_c/Program Files/Maker/Tovek09/user.log";
    // A 09 image in a folder named for no edition. It is therefore read in the 2005-08 layout,
    // which its bytes do not fit.
    fs::path misread = home / ".wine/drive_c/users/p/Documents/Backup/user.log";
    fs::path proton08 =
        fs::weakly_canonical(scratch / "games") /
        "steamapps/compatdata/4242/pfx/drive_c/Program Files (x86)/Tovek08/user.log";
    ScopedVariable homeVariable{"HOME", home.string()};
    // Names a folder that is never created, so a WINEPREFIX set on the machine running the tests
    // cannot add its files to the exact counts.
    ScopedVariable prefixVariable{"WINEPREFIX", (scratch / "no-prefix").string()};

    void SetUp() override
    {
        writeBytes(wine09, file09(1, 1, {{30, 0, 0}}));
        writeBytes(misread, file09(1, 0, {{30, 0, 0}}));
        writeBytes(proton08, file0508(1, {{30, 0, 0}, {30, 0, 1}}));
        // The Proton prefix lies outside the home, so find learns of it through this library list.
        // Unlike writeBytes, an ofstream does not create missing folders, hence the
        // create_directories first.
        const fs::path vdf = home / ".local/share/Steam/steamapps/libraryfolders.vdf";
        fs::create_directories(vdf.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the list is fully on
        // disk before a test runs find.
        std::ofstream(vdf) << "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\""
                           << (scratch / "games").string() << "\"\n\t}\n}\n";
    }
};

TEST_F(FindCommandTest, PrintsEveryKeyFileWithItsEditionAndCheck)
{
    const RunResult result = runCommand({"find"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<FoundFile> files = foundFiles(result.out);
    ASSERT_EQ(files.size(), 3u) << result.out;
    // The edition comes from the folder name and the check from the bytes, so the two can
    // disagree: the file in Backup has edition "none" but is still reported as fitting the 09
    // layout.
    const struct
    {
        fs::path file;
        std::string edition;
        std::string check;
    } expected[] = {
        {wine09, "Tovek 09", "fits the 09 layout"},
        {proton08, "Tovek 08", "fits the 2005-08 layout"},
        {misread, "none", "fits the 09 layout, not the 2005-08 layout it is read in"},
    };
    for (const auto& [path, edition, check] : expected) {
        SCOPED_TRACE(path.string());
        const FoundFile* file = fileNamed(files, path.string());
        ASSERT_NE(file, nullptr) << result.out;
        EXPECT_EQ(file->at("Edition"), edition);
        EXPECT_EQ(file->at("Check"), check);
        // Exactly File, Edition, Check and Place: a further labelled line in the block would fail
        // here.
        EXPECT_EQ(file->size(), 4u);
    }
}

// Each line fits a terminal 80 columns wide, whatever the paths: a path too long for one
// breaks after a folder, never at a blank in it; other text between words.
TEST_F(FindCommandTest, TextFitsEightyColumns)
{
    // Mixes blanks, two-byte letters and wide characters, so bytes and columns differ: the six
    // Chinese characters take 18 bytes in UTF-8 but 12 columns.
    const fs::path deep = home / ".wine/drive_c/Program Files (x86)/Ein sehr langer Hersteller "
                                 "Ölgötz/游戏游戏游戏/Tovek09/"
                                 "user.log";
    // The value starts at column 9, leaving 70 of 79 columns, so the folder of 100 letters cannot
    // fit on one line and has to be split inside its name. It must still come back whole when the
    // lines are joined.
    const fs::path folder =
        home / ".wine/drive_c/Games" / std::string(100, 'x') / "Tovek 2005/user.log";
    writeBytes(deep, file09(1, 1, {{30, 0, 0}}));
    writeBytes(folder, file0508(1, {{30, 0, 0}}, 7));
    const RunResult result = runCommand({"find"});
    EXPECT_EQ(result.code, 0) << result.err;
    // Measured in columns, not bytes; the limit of 79 leaves the last column of an 80-column
    // terminal free.
    for (const std::string& line : linesOf(result.out))
        EXPECT_LE(document::displayWidth(line), 79u) << line;
    const std::vector<FoundFile> files = foundFiles(result.out);
    ASSERT_EQ(files.size(), 5u) << result.out;
    for (const fs::path& path : {deep, folder}) {
        const FoundFile* file = fileNamed(files, path.string());
        ASSERT_NE(file, nullptr) << path << "\n" << result.out;
        EXPECT_EQ(file->at("Place"), path == deep ? "Tovek 09 \u2014 Wine prefix ~/.wine"
                                                  : "Tovek 2005 \u2014 Wine prefix ~/.wine");
    }
    // A line breaks after a folder of the path, and the next goes on under the first.
    EXPECT_NE(result.out.find("File:    " + (home / ".wine/drive_c/Program Files (x86)/").string()),
              std::string::npos)
        << result.out;
    // JSON keeps each value whole.
    const nlohmann::json json = nlohmann::json::parse(runCommand({"find", "--json"}).out);
    // The dump keeps UTF-8 as it is and does not escape slashes, so the path can be searched for
    // as plain text.
    EXPECT_NE(json.dump().find(deep.string()), std::string::npos);
}

// Tells the three files apart by path, since the test does not depend on their order; a path that
// is neither of the first two has to be wine09.
TEST_F(FindCommandTest, JsonHoldsTheSameFacts)
{
    const RunResult result = runCommand({"find", "--json"});
    EXPECT_EQ(result.code, 0) << result.err;
    const nlohmann::json json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["complete"], true);
    ASSERT_EQ(json["files"].size(), 3u);
    for (const nlohmann::json& file : json["files"]) {
        const std::string path = file["file"];
        SCOPED_TRACE(path);
        EXPECT_TRUE(file["shadowed_by"].is_null());
        if (path == proton08.string()) {
            EXPECT_EQ(file["edition"], "Tovek 08");
            EXPECT_EQ(file["layout"], "2005-08");
            EXPECT_EQ(file["size"], 32);
            EXPECT_EQ(file["fits"], true);
            EXPECT_TRUE(file["fitting_layout"].is_null());
            // Both bindings have one key: the file check says so, as check --json does.
            ASSERT_EQ(file["findings"].size(), 1u);
            // Both bindings use key code 30 with action indices 0 and 1, which gives the one
            // shared_key finding.
            EXPECT_EQ(file["findings"][0]["kind"], "shared_key");
            EXPECT_EQ(
                file["findings"],
                nlohmann::json::parse(runOnFile("check", proton08, {"--json"}).out).at("findings"));
        } else if (path == misread.string()) {
            // A folder without an edition is null here, where the text says "none". The finding
            // repeats the layout that would fit, so both places must say 09.
            EXPECT_TRUE(file["edition"].is_null());
            EXPECT_EQ(file["fits"], false);
            EXPECT_EQ(file["fitting_layout"], "09");
            ASSERT_FALSE(file["findings"].empty());
            EXPECT_EQ(file["findings"][0]["kind"], "extra_bytes");
            EXPECT_EQ(file["findings"][0]["fitting_layout"], "09");
        } else {
            EXPECT_EQ(path, wine09.string());
            EXPECT_EQ(file["edition"], "Tovek 09");
            EXPECT_EQ(file["findings"].size(), 0u);
        }
    }
}

// Steam lists two libraries, itself and the one on another disk; both prefixes and Wine's
// own hold a game in drive_c/Games, and one a copy in drive_c/windows that is not looked at.
TEST_F(FindCommandTest, FindsGamesAnywhereInDriveCAndNamesTheirPlaces)
{
    const fs::path wineGames = home / ".wine/drive_c/Games/Tovek06/user.log";
    const fs::path steam = home / ".local/share/Steam";
    const fs::path protonGames = fs::weakly_canonical(scratch / "games") /
                                 "steamapps/compatdata/4242/pfx/drive_c/Games/Tovek06/user.log";
    const fs::path firstLibraryGames =
        steam / "steamapps/compatdata/7/pfx/drive_c/Games/Tovek07/user.log";
    for (const fs::path& file : {wineGames, protonGames, firstLibraryGames})
        writeBytes(file, file0508(1, {{30, 0, 0}}));
    // Planted to be skipped: if drive_c/windows were searched, the count below would be 7 instead
    // of 6.
    writeBytes(home / ".wine/drive_c/windows/Tovek09/user.log", file09(1, 1, {{30, 0, 0}}));
    // Opening without append replaces the list SetUp wrote, so library "1" has to be named again
    // or its two Proton files would be lost.
    std::ofstream(steam / "steamapps/libraryfolders.vdf")
        << "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" << steam.string()
        << "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" << (scratch / "games").string()
        << "\"\n\t}\n}\n";

    const RunResult json = runCommand({"find", "--json"});
    EXPECT_EQ(json.code, 0) << json.err;
    const nlohmann::json files = nlohmann::json::parse(json.out)["files"];
    ASSERT_EQ(files.size(), 6u) << json.out; // the fixture's three and these three
    // The place shows the resolved library name, while the list above holds it as the scratch
    // folder gives it; the two can differ if a link is on the way.
    const std::string games = fs::weakly_canonical(scratch / "games").string();
    const struct
    {
        fs::path file;
        std::string edition;
        // A place is the edition, a dash and where the prefix was found. Folders below the home
        // are shortened to "~", others are given in full.
        std::string place;
    } expected[] = {
        {wineGames, "Tovek 06", "Tovek 06 \u2014 Wine prefix ~/.wine"},
        {protonGames, "Tovek 06", "Tovek 06 \u2014 Steam (Proton), library " + games},
        {firstLibraryGames, "Tovek 07",
         "Tovek 07 \u2014 Steam (Proton), library ~/.local/share/Steam"},
        {wine09, "Tovek 09", "Tovek 09 \u2014 Wine prefix ~/.wine"},
    };
    for (const auto& [path, edition, place] : expected) {
        SCOPED_TRACE(path.string());
        const std::string name = path.string();
        const auto file =
            std::find_if(files.begin(), files.end(),
                         [&name](const nlohmann::json& f) { return f["file"] == name; });
        ASSERT_NE(file, files.end());
        EXPECT_EQ((*file)["edition"], edition);
        EXPECT_EQ((*file)["fits"], true);
        EXPECT_EQ((*file)["place"], place);
        EXPECT_TRUE((*file)["reason"].is_null());
    }

    // The text names the place on a line of its own.
    const RunResult text = runCommand({"find"});
    EXPECT_EQ(text.code, 0) << text.err;
    const std::vector<FoundFile> found = foundFiles(text.out);
    ASSERT_EQ(found.size(), 6u) << text.out;
    const FoundFile* proton = fileNamed(found, protonGames.string());
    ASSERT_NE(proton, nullptr) << text.out;
    EXPECT_EQ(proton->at("Edition"), "Tovek 06");
    EXPECT_EQ(proton->at("Check"), "fits the 2005-08 layout");
    // This line may wrap within the library path. The pieces still join to the exact text, because
    // no blank is added after a folder separator.
    EXPECT_EQ(proton->at("Place"), "Tovek 06 \u2014 Steam (Proton), library " + games);
}

// The launchers' settings are looked for where $XDG_CONFIG_HOME and $XDG_DATA_HOME say:
// Heroic's names a prefix outside the home, current Lutris' one inside it.
TEST_F(FindCommandTest, ReadsTheLaunchersSettingsWhereTheEnvironmentSays)
{
    // Outside the home, so its place below is a full path, whereas the Lutris prefix is shown with
    // "~".
    const fs::path elsewhere = fs::weakly_canonical(scratch.path()) / "prefixes/heroic";
    const fs::path heroic09 = elsewhere / "drive_c/Program Files/Tovek09/user.log";
    const fs::path lutris07 = home / "lutris-prefix/drive_c/Games/Tovek07/user.log";
    writeBytes(heroic09, file09(1, 1, {{30, 0, 0}}));
    writeBytes(lutris07, file0508(1, {{30, 0, 0}}));
    const fs::path config = scratch / "config";
    const fs::path data = scratch / "data";
    fs::create_directories(config / "heroic/GamesConfig");
    std::ofstream(config / "heroic/GamesConfig/tovek.json")
        << "{\"tovek\": {\"winePrefix\": \"" << elsewhere.string() << "\"}}";
    fs::create_directories(data / "lutris/games");
    // The "~" in the setting stands for the fixture's HOME, so find has to expand it to reach
    // lutris07.
    std::ofstream(data / "lutris/games/tovek-07.yml") << "game:\n  prefix: ~/lutris-prefix\n";
    // These must be named locals that live until runCommand returns; as temporaries they would be
    // gone before find runs.
    const ScopedVariable configHome{"XDG_CONFIG_HOME", config.string()};
    const ScopedVariable dataHome{"XDG_DATA_HOME", data.string()};

    const RunResult json = runCommand({"find", "--json"});
    EXPECT_EQ(json.code, 0) << json.err;
    const nlohmann::json files = nlohmann::json::parse(json.out)["files"];
    // Gives a readable text instead of failing when a file is missing, so the failed comparison
    // says which prefix was not searched. The get makes both returns a std::string, as a lambda
    // with a deduced type needs.
    const auto placeOf = [&files](const fs::path& path) {
        for (const nlohmann::json& file : files) {
            if (file["file"] == path.string())
                return file["place"].get<std::string>();
        }
        return std::string("(not found)");
    };
    EXPECT_EQ(placeOf(heroic09), "Tovek 09 \u2014 Heroic prefix " + elsewhere.string()) << json.out;
    EXPECT_EQ(placeOf(lutris07), "Tovek 07 \u2014 Lutris prefix ~/lutris-prefix") << json.out;
}

// A file too large to be a key file is not read: its real size and the reason are shown.
TEST_F(FindCommandTest, SaysWhyAFileCouldNotBeRead)
{
    const fs::path large = home / ".wine/drive_c/Games/Tovek09/user.log";
    // 17 * 1024 * 1024 is 17825792 bytes, which must stay above the size up to which find reads a
    // file.
    constexpr std::uintmax_t LargeSize = std::uintmax_t{17} * 1024 * 1024;
    // Creates the empty file first, since resize_file works on an existing one.
    writeBytes(large, {});
    fs::resize_file(large, LargeSize); // sparse where the file system can

    const RunResult json = runCommand({"find", "--json"});
    // A file that cannot be read still counts as found, so the exit code stays 0.
    EXPECT_EQ(json.code, 0) << json.err;
    const nlohmann::json files = nlohmann::json::parse(json.out)["files"];
    const auto file = std::find_if(files.begin(), files.end(), [&](const nlohmann::json& f) {
        return f["file"] == large.string();
    });
    ASSERT_NE(file, files.end()) << json.out;
    EXPECT_EQ((*file)["size"], LargeSize);
    EXPECT_EQ((*file)["fits"], false);
    EXPECT_EQ((*file)["reason"], "too large to be a key file");
    // Edition and place come from the path, so they are known although the contents were not read.
    EXPECT_EQ((*file)["edition"], "Tovek 09");
    EXPECT_EQ((*file)["place"], "Tovek 09 \u2014 Wine prefix ~/.wine");

    const RunResult text = runCommand({"find"});
    const std::vector<FoundFile> found = foundFiles(text.out);
    const FoundFile* line = fileNamed(found, large.string());
    ASSERT_NE(line, nullptr) << text.out;
    EXPECT_EQ(line->at("Check"), "too large to be a key file");
    EXPECT_EQ(line->at("Place"), "Tovek 09 \u2014 Wine prefix ~/.wine");
}

// The text says so and where it looked, within 80 columns; JSON keeps an empty list.
TEST_F(FindCommandTest, NothingFoundIsExitOneAndSaysWhereItLooked)
{
    // Removes all three planted files but leaves the Steam list, which now names a missing
    // library. That is no error: standard error stays empty and "complete" stays true.
    fs::remove_all(home / ".wine");
    fs::remove_all(scratch / "games");

    const RunResult text = runCommand({"find"});
    EXPECT_EQ(text.code, 1);
    EXPECT_EQ(text.err, "");
    // The first line ends at 78 columns; " or" would bring it to 81, so the break comes before it.
    EXPECT_EQ(text.out, "No key files found in the Wine, Proton, Lutris, Heroic, PlayOnLinux, "
                        "CrossOver\nor Bottles prefixes or the Steam and Heroic games.\n");

    const RunResult json = runCommand({"find", "--json"});
    EXPECT_EQ(json.code, 1);
    const nlohmann::json parsed = nlohmann::json::parse(json.out);
    EXPECT_EQ(parsed["complete"], true);
    EXPECT_EQ(parsed["files"], nlohmann::json::array());
}

// Refused as an error with exit 2, which keeps a wrong call apart from exit 1 for nothing found.
TEST_F(FindCommandTest, OperandsAreRefused)
{
    expectError(runCommand({"find", "user.log"}), "find takes no operands");
}
#else
// A Windows installation whose VirtualStore holds a copy of an installed file: the game
// reads the copy, which is listed first, and the installed file names it.
TEST(FindCommandWindows, ListsTheVirtualStoreCopyFirstAndTheFileItShadows)
{
    const ScratchFolder scratch;
    const fs::path drive = fs::weakly_canonical(scratch / "C");
    const fs::path installed = drive / "Program Files (x86)/Maker/Tovek09/user.log";
    // Below VirtualStore the path repeats that of the installed file from "Program Files (x86)"
    // on; this is how the two are matched.
    const fs::path store =
        drive / "Users/p/AppData/Local/VirtualStore/Program Files (x86)/Maker/Tovek09/user.log";
    const fs::path documents = drive / "Users/p/Documents/Tovek06/user.log";
    writeBytes(installed, file09(1, 0, {{30, 0, 0}}));
    writeBytes(store, file09(1, 1, {{31, 0, 0}}));
    writeBytes(documents, file0508(1, {{30, 0, 0}}));
    // The variables move the searched folders into the scratch drive. ProgramW6432 gets no folder,
    // so the machine's own value cannot add files to the count of three.
    const ScopedVariable programFilesX86{"ProgramFiles(x86)",
                                         (drive / "Program Files (x86)").string()};
    const ScopedVariable programFiles{"ProgramFiles", (drive / "Program Files").string()};
    const ScopedVariable programW6432{"ProgramW6432", nullptr};
    const ScopedVariable localAppData{"LOCALAPPDATA", (drive / "Users/p/AppData/Local").string()};
    const ScopedVariable profile{"USERPROFILE", (drive / "Users/p").string()};

    const RunResult json = runCommand({"find", "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    const nlohmann::json files = nlohmann::json::parse(json.out)["files"];
    ASSERT_EQ(files.size(), 3u) << json.out;
    const std::string storeName = document::displayPath(store);
    // Checked by index because the order matters here: the copy the game reads, then the file it
    // shadows, then the one in Documents.
    EXPECT_EQ(files[0]["file"], storeName);
    EXPECT_TRUE(files[0]["shadowed_by"].is_null());
    EXPECT_EQ(files[0]["edition"], "Tovek 09");
    EXPECT_EQ(files[1]["file"], document::displayPath(installed));
    EXPECT_EQ(files[1]["shadowed_by"], storeName);
    EXPECT_EQ(files[2]["file"], document::displayPath(documents));
    EXPECT_EQ(files[2]["edition"], "Tovek 06");

    const RunResult text = runCommand({"find"});
    EXPECT_EQ(text.code, 0) << text.err;
    const std::vector<FoundFile> found = foundFiles(text.out);
    ASSERT_EQ(found.size(), 3u) << text.out;
    const FoundFile* shadowed = fileNamed(found, document::displayPath(installed));
    ASSERT_NE(shadowed, nullptr) << text.out;
    // The long name wraps inside this text, at a blank or after a separator, and joining restores
    // the blank only in the first case, so the whole sentence can be compared.
    EXPECT_EQ(shadowed->at("Check"),
              "fits the 09 layout; the game reads " + storeName + " instead");
    for (const std::string& line : linesOf(text.out))
        EXPECT_LE(document::displayWidth(line), 79u) << line;
}
#endif

} // namespace
} // namespace tovek::cli
