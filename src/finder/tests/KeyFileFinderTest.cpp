#include "finder/KeyFileFinder.h"

#include "document/FileAccess.h"
#include "finder/PlaceName.h"
#include "support/KeyFileImages.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace tovek::finder {
namespace {

namespace fs = std::filesystem;
using namespace document;
using test::Bytes;
using test::file0508;
using test::file09;
using test::ScratchFolder;
using test::writeBytes;

const Bytes File09 = file09(1, 1, {{30, 0, 0}, {45, 0, 1}});
const Bytes File2005 = file0508(1, {{30, 0, 0}, {45, 0, 1}});

void writeText(const fs::path& fileName, const std::string& text)
{
    fs::create_directories(fileName.parent_path());
    std::ofstream(fileName, std::ios::binary) << text;
}

// Found files are named by their real paths: the scratch folder may lie behind a link.
const FoundKeyFile* findPath(const KeyFileSearchResult& result, const fs::path& wanted)
{
    const fs::path path = fs::weakly_canonical(wanted);
    const auto it = std::find_if(result.files.begin(), result.files.end(),
                                 [&](const FoundKeyFile& file) { return file.path == path; });
    return it == result.files.end() ? nullptr : &*it;
}

// A home as players have it: Wine's default prefix, two Steam libraries with a Proton
// prefix each, a Lutris and a Bottles prefix, and $WINEPREFIX elsewhere.
class KeyFileFinderTest : public ::testing::Test
{
protected:
    ScratchFolder scratch;
    fs::path home = scratch / "home" / "p";
    fs::path library2 = scratch / "disk2" / "SteamLibrary";
    fs::path envPrefix = scratch / "prefixes" / "tovek";

    fs::path wine09 = home / ".wine/drive_c/Program Files (x86)/Maker/Tovek09/user.log";
    fs::path proton08 =
        library2 / "steamapps/compatdata/12345/pfx/drive_c/Program Files/Maker/Tovek08/user.log";
    fs::path proton06 = home / ".local/share/Steam/steamapps/compatdata/777/pfx/drive_c/users/"
                               "steamuser/Documents/Tovek06/user.log";
    fs::path lutris07 = home / "lutris/tovek/drive_c/Program Files/Tovek07/User.Log";
    fs::path bottles09 =
        home / ".local/share/bottles/bottles/Hockey/drive_c/Program Files/Tovek 09 copy/user.log";
    fs::path env2005 = envPrefix / "drive_c/Program Files/Tovek 2005/user.log";
    fs::path tooDeep = home / ".wine/drive_c/Program Files/a/b/c/d/Tovek09/user.log";

    void SetUp() override
    {
        writeBytes(wine09, File09);
        writeBytes(proton08, File2005);
        writeBytes(proton06, File2005);
        writeBytes(lutris07, File2005);
        writeBytes(bottles09, File09); // a folder that names no edition
        writeBytes(env2005, File2005);
        writeBytes(tooDeep, File09);
        writeBytes(home / ".wine/drive_c/Program Files/Maker/readme.txt", Bytes{});
        // Steam keeps the list of its libraries, itself included, in its own.
        writeText(home / ".local/share/Steam/steamapps/libraryfolders.vdf",
                  "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" +
                      (home / ".local/share/Steam").generic_string() +
                      "\"\n\t\t\"label\"\t\t\"\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" +
                      library2.generic_string() + "\"\n\t\t\"apps\"\n\t\t{\n\t\t}\n\t}\n}\n");
        fs::create_directories(library2 / "steamapps" / "common" / "Some Game");
        fs::create_directories(home / ".steam");
        // Where links cannot be made (wine) the library is simply met once.
        std::error_code noLink;
        fs::create_directory_symlink(home / ".local/share/Steam", home / ".steam/steam", noLink);
        writeText(home / ".config/lutris/games/tovek-07.yml",
                  "game:\n  exe: drive_c/Program Files/Tovek07/tovek.exe\n  prefix: "
                  "~/lutris/tovek\nsystem: {}\n");
    }

    KeyFileEnvironment environment() const
    {
        KeyFileEnvironment result;
        result.home = home;
        result.winePrefix = envPrefix;
        return result;
    }
};

TEST_F(KeyFileFinderTest, FindsTheKeyFilesOfEveryPrefixWithTheirEditionAndCheck)
{
    const KeyFileSearchResult result = findKeyFiles(keyFileSearchPlaces(environment()));
    EXPECT_TRUE(result.complete);
    ASSERT_EQ(result.files.size(), 6u);

    struct Expected
    {
        fs::path path;
        std::optional<Edition> edition;
        bool sizeFits;
        std::optional<FileLayout> fittingLayout;
    };
    const std::vector<Expected> expected = {
        {wine09, Edition::Tovek09, true, {}},
        {proton08, Edition::Tovek08, true, {}},
        {proton06, Edition::Tovek06, true, {}},
        {lutris07, Edition::Tovek07, true, {}},
        {bottles09, std::nullopt, false, FileLayout::Layout09},
        {env2005, Edition::Tovek2005, true, {}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.path.string());
        const FoundKeyFile* file = findPath(result, e.path);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->edition, e.edition);
        EXPECT_TRUE(file->readable);
        ASSERT_TRUE(file->fit);
        EXPECT_EQ(file->fit->sizeFits(), e.sizeFits);
        EXPECT_EQ(file->fit->fittingLayout(), e.fittingLayout);
        EXPECT_EQ(file->size, e.fittingLayout || e.edition == Edition::Tovek09 ? File09.size()
                                                                               : File2005.size());
        EXPECT_TRUE(file->shadowedBy.empty());
    }
    // Read in the layout it does not have, the copy's check says so.
    const FoundKeyFile* misread = findPath(result, bottles09);
    ASSERT_FALSE(misread->findings.empty());
    EXPECT_EQ(misread->findings.front().kind, FindingKind::ExtraBytes);
    EXPECT_EQ(misread->findings.front().fittingLayout, FileLayout::Layout09);
    EXPECT_EQ(findPath(result, tooDeep), nullptr);
}

// Four bytes are too few for the 09 layout's fixed words that the folder names: the file
// cannot be read, and its check says why in the same terms as any other file's.
TEST_F(KeyFileFinderTest, AFileTooShortToReadKeepsItsSizeFinding)
{
    const fs::path short09 = home / ".wine/drive_c/Games/Tovek09/user.log";
    writeBytes(short09, test::counting(4));
    const KeyFileSearchResult result = findKeyFiles(keyFileSearchPlaces(environment()));
    const FoundKeyFile* file = findPath(result, short09);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->readable);
    EXPECT_NE(file->reason, "");
    ASSERT_EQ(file->findings.size(), 1u);
    EXPECT_EQ(file->findings[0].kind, FindingKind::TooShort);
    EXPECT_EQ(file->findings[0].layout, FileLayout::Layout09);
    EXPECT_EQ(file->findings[0].fileSize, 4u);
    ASSERT_TRUE(file->fit);
    EXPECT_EQ(file->fit->fit, Fit::FitsNeither);
}

TEST_F(KeyFileFinderTest, ListsEachPlaceOnceAndOnlyPlacesThatExist)
{
    const std::vector<SearchPlace> places = keyFileSearchPlaces(environment());
    std::vector<fs::path> roots;
    for (const SearchPlace& place : places) {
        EXPECT_TRUE(fs::is_directory(place.root)) << place.root;
        roots.push_back(fs::weakly_canonical(place.root));
    }
    std::sort(roots.begin(), roots.end());
    EXPECT_EQ(std::adjacent_find(roots.begin(), roots.end()), roots.end());
    // Both libraries' games are walked too, after every prefix.
    EXPECT_EQ(places.back().root, fs::weakly_canonical(library2 / "steamapps" / "common"));
}

// Games installed elsewhere than Program Files, as under drive_c/Games, are found; the
// prefix's Windows system is not walked, and a file two places reach is listed once.
TEST_F(KeyFileFinderTest, WalksAllOfDriveCButWindowsOwnFolders)
{
    const fs::path wineGames = home / ".wine/drive_c/Games/Tovek06/user.log";
    const fs::path protonGames =
        library2 / "steamapps/compatdata/12345/pfx/drive_c/Games/Maker/Tovek06/user.log";
    // A Steam library inside the prefix: its games are that library's, not the prefix's.
    const fs::path innerLibrary = home / ".wine/drive_c/SteamLibrary";
    const fs::path innerGame = innerLibrary / "steamapps/common/Tovek09/user.log";
    writeBytes(wineGames, File2005);
    writeBytes(protonGames, File2005);
    writeBytes(innerGame, File09);
    writeText(home / ".steam/steam/config/libraryfolders.vdf",
              "\"libraryfolders\" { \"0\" { \"path\" \"" + innerLibrary.generic_string() +
                  "\" } }");
    for (const char* skipped : {"windows/Tovek09", "ProgramData/Tovek09", "Windows/Tovek08"})
        writeBytes(home / ".wine/drive_c" / skipped / "user.log", File09);
    // Found beneath drive_c/windows were it walked.
    writeBytes(library2 / "steamapps/compatdata/12345/pfx/drive_c/windows/Tovek09/user.log",
               File09);

    const KeyFileSearchResult result = findKeyFiles(keyFileSearchPlaces(environment()));
    EXPECT_TRUE(result.complete);
    std::vector<fs::path> paths;
    for (const FoundKeyFile& file : result.files)
        paths.push_back(file.path);
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(std::adjacent_find(paths.begin(), paths.end()), paths.end());
    EXPECT_EQ(result.files.size(), 9u); // the fixture's six and these three

    for (const fs::path& game : {wineGames, protonGames}) {
        const FoundKeyFile* file = findPath(result, game);
        ASSERT_NE(file, nullptr) << game;
        EXPECT_EQ(file->edition, Edition::Tovek06);
        EXPECT_TRUE(file->readable && file->fit && file->fit->sizeFits());
    }
    const FoundKeyFile* inner = findPath(result, innerGame);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->place.owner, SearchPlace::Owner::SteamLibrary);
    // The files under Program Files are still the Program Files place's.
    EXPECT_EQ(findPath(result, wine09)->place.kind, SearchPlace::Kind::ProgramFiles);
}

// The place names of the fixture's files, the home shortened to "~" though the scratch
// folder may lie behind a link.
TEST_F(KeyFileFinderTest, NamesEachPlaceInPlayersWords)
{
    const fs::path store = home / ".wine/drive_c/users/p/AppData/Local/VirtualStore/"
                                  "Program Files (x86)/Maker/Tovek09/user.log";
    const fs::path steamGame = library2 / "steamapps/common/Tovek/Tovek08/user.log";
    const fs::path underHome = home / "games/SteamLibrary";
    const fs::path underHomeGame =
        underHome / "steamapps/compatdata/9/pfx/drive_c/Games/Tovek06/user.log";
    const fs::path games = home / "Games/tovek/drive_c/Games/Tovek08/user.log";
    writeBytes(store, File09);
    writeBytes(steamGame, File2005);
    writeBytes(underHomeGame, File2005);
    writeBytes(games, File2005);
    writeText(home / ".steam/steam/config/libraryfolders.vdf",
              "\"libraryfolders\" { \"0\" { \"path\" \"" + underHome.generic_string() + "\" } }");
    const KeyFileSearchResult result = findKeyFiles(keyFileSearchPlaces(environment()));

    const std::string library2Name = document::displayPath(fs::weakly_canonical(library2));
    const std::string envPrefixName = document::displayPath(fs::weakly_canonical(envPrefix));
    const struct
    {
        fs::path file;
        std::string name;
    } cases[] = {
        {wine09, "Tovek 09 \u2014 Wine prefix ~/.wine"},
        {store, "Tovek 09 \u2014 Wine prefix ~/.wine, VirtualStore copy"},
        {env2005, "Tovek 2005 \u2014 Wine prefix " + envPrefixName},
        {proton06, "Tovek 06 \u2014 Steam (Proton), library ~/.local/share/Steam"},
        {proton08, "Tovek 08 \u2014 Steam (Proton), library " + library2Name},
        {underHomeGame, "Tovek 06 \u2014 Steam (Proton), library ~/games/SteamLibrary"},
        {steamGame, "Tovek 08 \u2014 Steam library " + library2Name},
        {lutris07, "Tovek 07 \u2014 Lutris prefix ~/lutris/tovek"},
        {games, "Tovek 08 \u2014 Lutris prefix ~/Games/tovek"},
        // No edition: the folder's own name tells the copy apart.
        {bottles09, "Tovek 09 copy \u2014 Bottles, bottle Hockey"},
    };
    for (const auto& [path, name] : cases) {
        SCOPED_TRACE(path.string());
        const FoundKeyFile* file = findPath(result, path);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(placeName(*file, home), name);
    }
    // Without a home every folder is named in full.
    EXPECT_EQ(placeName(*findPath(result, wine09), {}),
              "Tovek 09 \u2014 Wine prefix " +
                  document::displayPath(fs::weakly_canonical(home / ".wine")));
}

TEST(KeyFileFinder, PrefersTheVirtualStoreCopyOnWindows)
{
    const ScratchFolder scratch;
    const fs::path drive = scratch / "C";
    const fs::path installed = drive / "Program Files (x86)/Maker/Tovek09/user.log";
    const fs::path store = drive / "Users/p/AppData/Local/VirtualStore/Program Files (x86)/Maker/"
                                   "Tovek09/user.log";
    const fs::path alone = drive / "Program Files/Other/Tovek08/user.log";
    const fs::path documents = drive / "Users/p/Documents/Tovek06/user.log";
    for (const fs::path& file : {installed, store})
        writeBytes(file, File09);
    writeBytes(alone, File2005);
    writeBytes(documents, File2005);

    KeyFileEnvironment environment;
    environment.programFiles = {drive / "Program Files (x86)", drive / "Program Files", {}};
    environment.localAppData = drive / "Users/p/AppData/Local";
    environment.documents = drive / "Users/p/Documents";
    const KeyFileSearchResult result = findKeyFiles(keyFileSearchPlaces(environment));
    ASSERT_EQ(result.files.size(), 4u);
    EXPECT_EQ(result.files.front().path, fs::weakly_canonical(store));
    EXPECT_TRUE(result.files.front().shadowedBy.empty());
    EXPECT_EQ(findPath(result, installed)->shadowedBy, fs::weakly_canonical(store));
    EXPECT_TRUE(findPath(result, alone)->shadowedBy.empty());
    EXPECT_EQ(findPath(result, documents)->edition, Edition::Tovek06);
}

// Many players install old games into a Games folder at a drive's root; on Windows a
// place is named by its folder.
TEST(KeyFileFinder, SearchesTheGamesFolderOfEachDrive)
{
    const ScratchFolder scratch;
    const fs::path onC = scratch / "C/Games/Maker/Tovek09/user.log";
    const fs::path onD = scratch / "D/Games/Tovek07/user.log";
    const fs::path installed = scratch / "C/Program Files/Tovek08/user.log";
    writeBytes(onC, File09);
    writeBytes(onD, File2005);
    writeBytes(installed, File2005);

    KeyFileEnvironment environment;
    environment.programFiles = {scratch / "C/Program Files"};
    environment.driveGameFolders = {scratch / "C/Games", scratch / "D/Games", scratch / "E/Games"};
    const KeyFileSearchResult result = findKeyFiles(keyFileSearchPlaces(environment));
    ASSERT_EQ(result.files.size(), 3u);
    const auto folderName = [](const fs::path& folder) {
        return document::displayPath(fs::weakly_canonical(folder));
    };
    EXPECT_EQ(placeName(*findPath(result, onC), {}),
              "Tovek 09 \u2014 " + folderName(scratch / "C/Games"));
    EXPECT_EQ(placeName(*findPath(result, onD), {}),
              "Tovek 07 \u2014 " + folderName(scratch / "D/Games"));
    EXPECT_EQ(placeName(*findPath(result, installed), {}),
              "Tovek 08 \u2014 " + folderName(scratch / "C/Program Files"));
}

TEST_F(KeyFileFinderTest, StopsWhenAskedOrOutOfEntries)
{
    const std::vector<SearchPlace> places = keyFileSearchPlaces(environment());
    const KeyFileSearchResult stopped = findKeyFiles(places, {}, [] { return true; });
    EXPECT_FALSE(stopped.complete);
    EXPECT_TRUE(stopped.files.empty());

    KeyFileSearchLimits few;
    few.entries = 3;
    const KeyFileSearchResult cut = findKeyFiles(places, few);
    EXPECT_FALSE(cut.complete);
    EXPECT_LT(cut.files.size(), 6u);
}

TEST(SteamLibraryPaths, ReadsThePathEntries)
{
    const std::string vdf = "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"C:\\\\Program "
                            "Files (x86)\\\\Steam\"\n\t}\n\t\"1\"\t{ \"PATH\" \"/mnt/games\" "
                            "\"label\" \"path\" }\n\t\"2\" { \"path\" \"\" }\n}";
    EXPECT_EQ(steamLibraryPaths(vdf),
              (std::vector<fs::path>{"C:\\Program Files (x86)\\Steam", "/mnt/games"}));
    EXPECT_TRUE(steamLibraryPaths("").empty());
    EXPECT_TRUE(steamLibraryPaths("\"path\"").empty());
}

} // namespace
} // namespace tovek::finder
