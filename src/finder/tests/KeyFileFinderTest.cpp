#include "finder/KeyFileFinder.h"

#include "document/FileAccess.h"
#include "finder/FolderListing.h"
#include "finder/PlaceName.h"
#include "support/KeyFileImages.h"
#include "support/ScopedCurrentFolder.h"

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

// Two images with the same entries in different layouts. File2005 also stands in for the 06, 07
// and 08 editions, whose size check it is expected to pass.
const Bytes File09 = file09(1, 1, {{30, 0, 0}, {45, 0, 1}});
const Bytes File2005 = file0508(1, {{30, 0, 0}, {45, 0, 1}});

void writeText(const fs::path& fileName, const std::string& text)
{
    // An ofstream does not create missing folders, so the parents have to exist first.
    fs::create_directories(fileName.parent_path());
    // Binary mode keeps each "\n" a single byte on Windows too. The temporary stream closes at the
    // end of the statement, so the text is on disk before a search reads it.
    std::ofstream(fileName, std::ios::binary) << text;
}

// Found files are named by their real paths: the scratch folder may lie behind a link.
const FoundKeyFile* findPath(const KeyFileSearchResult& result, const fs::path& wanted)
{
    // weakly_canonical accepts a path that does not exist, so a test can also ask for a file that
    // should be absent and get null.
    const fs::path path = fs::weakly_canonical(wanted);
    const auto it = std::find_if(result.files.begin(), result.files.end(),
                                 [&](const FoundKeyFile& file) { return file.path == path; });
    // The pointer leads into result.files, so the result must outlive it: keep the result in a
    // variable rather than passing a temporary.
    return it == result.files.end() ? nullptr : &*it;
}

// A home as players have it: Wine's default prefix, two Steam libraries with a Proton
// prefix each, a Lutris and a Bottles prefix, and $WINEPREFIX elsewhere.
class KeyFileFinderTest : public ::testing::Test
{
protected:
    // Has to stay the first member: the paths below are initialised from it, and members are
    // initialised in the order of their declaration.
    ScratchFolder scratch;
    fs::path home = scratch / "home" / "p";
    fs::path library2 = scratch / "disk2" / "SteamLibrary";
    fs::path envPrefix = scratch / "prefixes" / "tovek";

    fs::path wine09 = home / ".wine/drive_c/Program Files (x86)/Maker/Tovek09/user.log";
    fs::path proton08 =
        library2 / "steamapps/compatdata/12345/pfx/drive_c/Program Files/Maker/Tovek08/user.log";
    // Lies in the prefix user's Documents rather than under Program Files, so both kinds of folder
    // are covered.
    fs::path proton06 = home / ".local/share/Steam/steamapps/compatdata/777/pfx/drive_c/users/"
                               "steamuser/Documents/Tovek06/user.log";
    // Spelt "User.Log" on purpose: the file is expected to be found whatever the case of its name.
    fs::path lutris07 = home / "lutris/tovek/drive_c/Program Files/Tovek07/User.Log";
    fs::path bottles09 =
        home / ".local/share/bottles/bottles/Hockey/drive_c/Program Files/Tovek 09 copy/user.log";
    fs::path env2005 = envPrefix / "drive_c/Program Files/Tovek 2005/user.log";
    // Five folders below Program Files, where wine09 is only two below. The tests expect the
    // search to give up before it gets this far.
    fs::path tooDeep = home / ".wine/drive_c/Program Files/a/b/c/d/Tovek09/user.log";

    // GoogleTest makes a new fixture object for each test, so every test starts from this tree in
    // a scratch folder of its own.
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
        // Holds no key file. It makes the library's "common" folder exist, which
        // ListsEachPlaceOnceAndOnlyPlacesThatExist expects as the last place.
        fs::create_directories(library2 / "steamapps" / "common" / "Some Game");
        fs::create_directories(home / ".steam");
        // Where links cannot be made (wine) the library is simply met once.
        std::error_code noLink;
        // A second route to the first library, which must not list its files twice. The overload
        // with an error code reports a failure there instead of throwing, so SetUp goes on without
        // the link.
        fs::create_directory_symlink(home / ".local/share/Steam", home / ".steam/steam", noLink);
        writeText(home / ".config/lutris/games/tovek-07.yml",
                  "game:\n  exe: drive_c/Program Files/Tovek07/tovek.exe\n  prefix: "
                  "~/lutris/tovek\nsystem: {}\n");
    }

    // Only the home and $WINEPREFIX are given; the Steam, Lutris and Bottles folders have to be
    // found from the home.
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

#ifndef _WIN32
// Linux names are bytes: a folder, a launcher's settings file or a prefix named in
// another encoding (Latin-1 "café") holds nothing the player could be shown or open by
// name. The search leaves them out and finds every other file, as it did before.
TEST_F(KeyFileFinderTest, NamesThatAreNotTextAreLeftOut)
{
    const std::string latin1 = "caf\xe9";
    writeBytes(home / ".wine/drive_c/Games" / latin1 / "Tovek09/user.log", File09);
    writeText(home / ".config/lutris/games" / (latin1 + ".yml"),
              "game:\n  prefix: ~/lutris/tovek\n");
    writeBytes(home / "lutris" / latin1 / "drive_c/Tovek08/user.log", File2005);
    writeText(home / ".config/lutris/games/other.yml",
              "game:\n  prefix: ~/lutris/" + latin1 + "\n");

    const KeyFileSearchResult result = findKeyFiles(keyFileSearchPlaces(environment()));
    EXPECT_TRUE(result.complete);
    std::vector<fs::path> found;
    for (const FoundKeyFile& file : result.files)
        found.push_back(file.path);
    std::sort(found.begin(), found.end());
    std::vector<fs::path> expected;
    for (const fs::path& file : {wine09, proton08, proton06, lutris07, bottles09, env2005})
        expected.push_back(fs::weakly_canonical(file));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}
#endif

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
        // Canonical paths make the two routes to the first Steam library, ~/.steam/steam and
        // ~/.local/share/Steam, compare equal if both were listed.
        roots.push_back(fs::weakly_canonical(place.root));
    }
    // Sorting brings equal roots next to each other, where adjacent_find sees them. Only this copy
    // is sorted: places keeps its search order for the check of its last entry.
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
    // The VirtualStore twin of wine09: the path after "VirtualStore/" repeats the one after
    // "drive_c/". Both are expected in the result, told apart by the name's ending.
    const fs::path store = home / ".wine/drive_c/users/p/AppData/Local/VirtualStore/"
                                  "Program Files (x86)/Maker/Tovek09/user.log";
    const fs::path steamGame = library2 / "steamapps/common/Tovek/Tovek08/user.log";
    const fs::path underHome = home / "games/SteamLibrary";
    const fs::path underHomeGame =
        underHome / "steamapps/compatdata/9/pfx/drive_c/Games/Tovek06/user.log";
    // No Lutris game file written here names this prefix, unlike ~/lutris/tovek; it has to be
    // found by its place in ~/Games.
    const fs::path games = home / "Games/tovek/drive_c/Games/Tovek08/user.log";
    writeBytes(store, File09);
    writeBytes(steamGame, File2005);
    writeBytes(underHomeGame, File2005);
    writeBytes(games, File2005);
    writeText(home / ".steam/steam/config/libraryfolders.vdf",
              "\"libraryfolders\" { \"0\" { \"path\" \"" + underHome.generic_string() + "\" } }");
    const KeyFileSearchResult result = findKeyFiles(keyFileSearchPlaces(environment()));

    // This library and the $WINEPREFIX folder lie outside the home, so they are named in full. The
    // scratch path differs from run to run, which is why their names are computed rather than
    // written out.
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
        // The home is passed as the fixture spells it, while the file's path is canonical;
        // shortening to "~" has to work even when the two spellings differ.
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
    // Windows redirects an old program's writes under Program Files to this folder, so a copy here
    // is the one the game really uses. Its path repeats the installed one below VirtualStore.
    const fs::path store = drive / "Users/p/AppData/Local/VirtualStore/Program Files (x86)/Maker/"
                                   "Tovek09/user.log";
    const fs::path alone = drive / "Program Files/Other/Tovek08/user.log";
    const fs::path documents = drive / "Users/p/Documents/Tovek06/user.log";
    for (const fs::path& file : {installed, store})
        writeBytes(file, File09);
    writeBytes(alone, File2005);
    writeBytes(documents, File2005);

    KeyFileEnvironment environment;
    // The empty third entry stands for a folder the system does not report; it must add no place
    // and do no harm.
    environment.programFiles = {drive / "Program Files (x86)", drive / "Program Files", {}};
    environment.localAppData = drive / "Users/p/AppData/Local";
    environment.documents = drive / "Users/p/Documents";
    const KeyFileSearchResult result = findKeyFiles(keyFileSearchPlaces(environment));
    // Both copies stay listed: the installed one is marked, not removed.
    ASSERT_EQ(result.files.size(), 4u);
    // The VirtualStore copy comes first in the result, ahead of the installed file it hides.
    EXPECT_EQ(result.files.front().path, fs::weakly_canonical(store));
    EXPECT_TRUE(result.files.front().shadowedBy.empty());
    EXPECT_EQ(findPath(result, installed)->shadowedBy, fs::weakly_canonical(store));
    // No VirtualStore copy exists for this one, so nothing shadows it.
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
    // E/Games is never created, as on a drive without such a folder; it is passed over and the
    // other two are still searched.
    environment.driveGameFolders = {scratch / "C/Games", scratch / "D/Games", scratch / "E/Games"};
    const KeyFileSearchResult result = findKeyFiles(keyFileSearchPlaces(environment));
    ASSERT_EQ(result.files.size(), 3u);
    // Builds the expected name from the canonical folder, since the scratch folder may lie behind
    // a link.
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
    const KeyFileSearchResult stopped =
        findKeyFiles(places, {}, {.stopRequested = [] { return true; }, .found = {}});
    EXPECT_FALSE(stopped.complete);
    EXPECT_TRUE(stopped.files.empty());

    KeyFileSearchLimits few;
    few.entries = 3;
    const KeyFileSearchResult cut = findKeyFiles(places, few);
    EXPECT_FALSE(cut.complete);
    EXPECT_LT(cut.files.size(), 6u);
}

// Each launcher's own layout in a home of its own: the settings that name a prefix, or
// the folders a launcher keeps its prefixes in, find the key file, named by where it is.
TEST(KeyFileFinderLaunchers, FindsEachLaunchersPrefixes)
{
    struct Case
    {
        const char* launcher;
        // Settings files below the scratch folder; "@" stands for the scratch folder.
        std::vector<std::pair<std::string, std::string>> settings;
        std::string keyFile; // below the scratch folder
        std::string place;   // "~" is the home, "@" the scratch folder
        const char* dataHome = "";
        const char* configHome = "";
    };
    const std::string game = "drive_c/Program Files/Maker/";
    const Case cases[] = {
        {"Lutris 0.5.15 and later",
         {{"home/.local/share/lutris/games/tovek-07-1700000000.yml",
           "game:\n  exe: tovek.exe\n  prefix: @/prefixes/tovek\nwine:\n  version: lutris-7\n"}},
         "prefixes/tovek/" + game + "Tovek07/user.log",
         "Tovek 07 \u2014 Lutris prefix @/prefixes/tovek"},
        {"Lutris with XDG_DATA_HOME",
         {{"data/lutris/games/tovek.yml", "game:\n  prefix: '~/tovek prefix'\n"}},
         "home/tovek prefix/" + game + "Tovek07/user.log",
         "Tovek 07 \u2014 Lutris prefix ~/tovek prefix",
         "@/data"},
        {"Lutris Flatpak",
         {{"home/.var/app/net.lutris.Lutris/data/lutris/games/tovek.yml",
           "game:\n  prefix: \"~/flatpak/tovek\"\n"}},
         "home/flatpak/tovek/" + game + "Tovek06/user.log",
         "Tovek 06 \u2014 Lutris prefix ~/flatpak/tovek"},
        {"Lutris, old settings with XDG_CONFIG_HOME",
         {{"config/lutris/games/tovek.yml", "game:\n  prefix: @/old\n"}},
         "old/" + game + "Tovek08/user.log",
         "Tovek 08 \u2014 Lutris prefix @/old",
         "",
         "@/config"},
        {"Heroic's default prefixes",
         {},
         "home/Games/Heroic/Prefixes/default/Tovek 07/" + game + "Tovek07/user.log",
         "Tovek 07 \u2014 Heroic prefix ~/Games/Heroic/Prefixes/default/Tovek 07"},
        {"Heroic, a game's prefix elsewhere",
         {{"home/.config/heroic/GamesConfig/1207658924.json",
           "{\"1207658924\": {\"winePrefix\": \"@/wine/tovek\", \"wineVersion\": {\"bin\": "
           "\"/usr/bin/wine\"}}, \"version\": \"v0\", \"explicit\": true}"}},
         "wine/tovek/" + game + "Tovek09/user.log",
         "Tovek 09 \u2014 Heroic prefix @/wine/tovek"},
        {"Heroic Flatpak, a Proton prefix",
         {{"home/.var/app/com.heroicgameslauncher.hgl/config/heroic/GamesConfig/tovek.json",
           "{\"tovek\": {\"winePrefix\": \"~/proton/tovek\"}}"}},
         "home/proton/tovek/pfx/" + game + "Tovek08/user.log",
         "Tovek 08 \u2014 Heroic prefix ~/proton/tovek"},
        {"Heroic, prefixes and games where its defaults say",
         {{"home/.config/heroic/config.json",
           "{\"defaultSettings\": {\"winePrefix\": \"@/heroic/prefixes\", "
           "\"defaultInstallPath\": \"@/heroic/games\"}}"}},
         "heroic/prefixes/Tovek/" + game + "Tovek06/user.log",
         "Tovek 06 \u2014 Heroic prefix @/heroic/prefixes/Tovek"},
        {"Heroic's games, installed beside the prefixes",
         {},
         "home/Games/Heroic/Tovek 2005/Tovek 2005/user.log",
         "Tovek 2005 \u2014 Heroic games folder ~/Games/Heroic"},
        {"PlayOnLinux",
         {},
         "home/.PlayOnLinux/wineprefix/Tovek06/" + game + "Tovek06/user.log",
         "Tovek 06 \u2014 PlayOnLinux virtual drive Tovek06"},
        {"CrossOver",
         {},
         "home/.cxoffice/Tovek09/drive_c/users/crossover/Documents/Tovek09/user.log",
         "Tovek 09 \u2014 CrossOver bottle Tovek09"},
        {"Bottles with XDG_DATA_HOME",
         {},
         "data/bottles/bottles/Hockey/" + game + "Tovek07/user.log",
         "Tovek 07 \u2014 Bottles, bottle Hockey",
         "@/data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.launcher);
        const ScratchFolder scratch;
        const fs::path root = fs::weakly_canonical(scratch.path());
        const auto atRoot = [&root](std::string text) {
            for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@'))
                text.replace(at, 1, root.generic_string());
            return text;
        };
        for (const auto& [file, text] : c.settings)
            writeText(root / file, atRoot(text));
        const fs::path keyFile = root / c.keyFile;
        writeBytes(keyFile, c.keyFile.find("09") != std::string::npos ? File09 : File2005);
        // Another prefix of the launcher's kind that holds no key file.
        fs::create_directories(root / "home/.PlayOnLinux/wineprefix/Empty/drive_c/windows");
        KeyFileEnvironment environment;
        environment.home = root / "home";
        environment.dataHome = atRoot(c.dataHome);
        environment.configHome = atRoot(c.configHome);
        fs::create_directories(environment.home);

        const KeyFileSearchResult result = findKeyFiles(keyFileSearchPlaces(environment));
        EXPECT_TRUE(result.complete);
        ASSERT_EQ(result.files.size(), 1u);
        EXPECT_EQ(result.files[0].path, keyFile);
        EXPECT_TRUE(result.files[0].readable);
        ASSERT_TRUE(result.files[0].fit);
        EXPECT_EQ(result.files[0].fit->fit, document::Fit::Fits);
        // A folder outside the home ends the name, written as the system writes paths.
        std::string place = c.place;
        if (const std::size_t at = place.find('@'); at != std::string::npos)
            place = place.substr(0, at) + document::displayPath(root / place.substr(at + 2));
        EXPECT_EQ(placeName(result.files[0], environment.home), place);
    }
}

// What launchers' settings may hold besides a usable prefix: nothing in it is searched,
// and the search goes on with the next.
TEST(KeyFileFinderLaunchers, SettingsThatNameNoPrefixAreLeftAlone)
{
    const ScratchFolder scratch;
    const fs::path home = fs::weakly_canonical(scratch.path()) / "home";
    const std::string other = (home / "other").generic_string();
    const std::pair<const char*, std::string> settings[] = {
        // A relative path would be read against the folder the editor was started in.
        {".config/heroic/GamesConfig/relative.json", "{\"g\": {\"winePrefix\": \"other\"}}"},
        {".config/heroic/GamesConfig/broken.json", "{\"g\": {\"winePrefix\": \"" + other + "\""},
        {".config/heroic/GamesConfig/list.json", "[\"winePrefix\", \"" + other + "\"]"},
        {".config/heroic/GamesConfig/number.json", "{\"g\": {\"winePrefix\": 7}, \"h\": 1}"},
        {".config/heroic/config.json", "{\"defaultSettings\": 3}"},
        {".local/share/lutris/games/other-key.yml", "game:\n  wineprefix: " + other + "\n"},
        {".local/share/lutris/games/not-yaml.txt", "game:\n  prefix: " + other + "\n"},
        {".local/share/lutris/games/relative.yml", "game:\n  prefix: other\n"},
        {".local/share/lutris/games/ok.yml", "system: {}\ngame:\n  prefix: ~/prefixes/ok\n"},
    };
    for (const auto& [file, text] : settings)
        writeText(home / file, text);
    const fs::path wanted = home / "prefixes/ok/drive_c/Tovek07/user.log";
    writeBytes(wanted, File2005);
    writeBytes(home / "other/drive_c/Tovek08/user.log", File2005);

    KeyFileEnvironment environment;
    environment.home = home;
    const test::ScopedCurrentFolder inHome(home);
    const KeyFileSearchResult result = findKeyFiles(keyFileSearchPlaces(environment));
    ASSERT_EQ(result.files.size(), 1u);
    EXPECT_EQ(result.files[0].path, wanted);
    EXPECT_EQ(result.files[0].place.owner, SearchPlace::Owner::LutrisPrefix);
}

// Each file is handed over as soon as it is found and examined: the first one while the
// rest is still to be walked, so that a caller may even stop there.
TEST_F(KeyFileFinderTest, HandsOverEachFileAsItIsFound)
{
    const std::vector<SearchPlace> places = keyFileSearchPlaces(environment());
    std::vector<fs::path> heard;
    const KeyFileSearchResult whole =
        findKeyFiles(places, {}, {.stopRequested = {}, .found = [&](const FoundKeyFile& file) {
                                      EXPECT_TRUE(file.readable) << file.path;
                                      heard.push_back(file.path);
                                  }});
    ASSERT_EQ(heard.size(), whole.files.size());
    for (std::size_t i = 0; i < heard.size(); ++i)
        EXPECT_EQ(heard[i], whole.files[i].path);

    bool first = false;
    const KeyFileSearchResult stopped = findKeyFiles(places, {},
                                                     {.stopRequested = [&first] { return first; },
                                                      .found =
                                                          [&first](const FoundKeyFile&) {
                                                              first = true;
                                                          }});
    EXPECT_FALSE(stopped.complete);
    ASSERT_EQ(stopped.files.size(), 1u);
    EXPECT_EQ(stopped.files[0].path,
              fs::weakly_canonical(envPrefix) / "drive_c/Program Files/Tovek 2005/user.log");
    EXPECT_LT(stopped.entries, whole.entries);
}

// The listing's entry types are what the walk goes by: on a file system that gives them,
// only a link named user.log is looked up, to see whether it leads to a file.
TEST(KeyFileFinderWalk, LooksUpOnlyLinksNamedLikeAKeyFile)
{
    const ScratchFolder scratch;
    const fs::path root = fs::weakly_canonical(scratch.path()) / "Games";
    const fs::path keyFile = root / "Tovek09/user.log";
    writeBytes(keyFile, File09);
    for (int game = 0; game < 5; ++game) {
        for (int file = 0; file < 20; ++file)
            writeBytes(root / ("game" + std::to_string(game)) / "data" /
                           ("part" + std::to_string(file) + ".bin"),
                       Bytes{});
    }
    // Links: to a key file (found, by its own name), to a folder holding one (not
    // followed), a key file's name on a folder (not a file), and one of another name.
    std::error_code noLink;
    const fs::path linkedFile = root / "Tovek08/USER.LOG";
    fs::create_directories(linkedFile.parent_path());
    writeBytes(root.parent_path() / "elsewhere/Tovek08/user.log", File2005);
    fs::create_symlink(root.parent_path() / "elsewhere/Tovek08/user.log", linkedFile, noLink);
    const bool links = !noLink;
    fs::create_directory_symlink(root / "Tovek09", root / "game0/linked", noLink);
    fs::create_directory_symlink(root / "game1", root / "game1/data/user.log", noLink);
    fs::create_symlink(keyFile, root / "game2/other.log", noLink);

    // Without the kinds in its listings (a few file systems give none) every entry must
    // be looked up, which is not what is tested here.
    if (listFolder(root, [](const FolderEntry&) { return true; }) > 0)
        GTEST_SKIP() << "the file system gives no entry types";

    KeyFileEnvironment environment;
    environment.driveGameFolders = {root};
    const KeyFileSearchResult result = findKeyFiles(keyFileSearchPlaces(environment));
    EXPECT_TRUE(result.complete);
    std::vector<fs::path> found;
    for (const FoundKeyFile& file : result.files)
        found.push_back(file.path);
    if (links) {
        EXPECT_EQ(found, (std::vector<fs::path>{linkedFile, keyFile}));
        EXPECT_EQ(result.lookups, 2u); // USER.LOG, and the folder named user.log
    } else {
        EXPECT_EQ(found, std::vector<fs::path>{keyFile});
        EXPECT_EQ(result.lookups, 0u);
    }
    // Every entry once: the 7 folders in Games, each game's data folder and its 20
    // files, the key file, and the links.
    EXPECT_EQ(result.entries, std::size_t{7 + 5 * (1 + 20) + 1} + (links ? 4 : 0));
}

// Lines that would read alike, as two Tovek 09 copies in one prefix do, each add their
// folder within the place; the others stay as they are.
TEST_F(KeyFileFinderTest, TellsPlacesThatReadAlikeApartByTheirFolders)
{
    const fs::path games09 = home / ".wine/drive_c/Games/Tovek09/user.log";
    const fs::path documents09 = home / ".wine/drive_c/users/p/Documents/Tovek09/user.log";
    const fs::path copy09 = envPrefix / "drive_c/Program Files/Tovek09/user.log";
    for (const fs::path& file : {games09, documents09, copy09})
        writeBytes(file, File09);
    const KeyFileSearchResult result = findKeyFiles(keyFileSearchPlaces(environment()));
    const std::vector<std::string> names = placeNames(result.files, home);
    ASSERT_EQ(names.size(), result.files.size());
    const auto nameOf = [&](const fs::path& file) {
        const fs::path path = fs::weakly_canonical(file);
        for (std::size_t i = 0; i < result.files.size(); ++i) {
            if (result.files[i].path == path)
                return names[i];
        }
        return std::string("(not found)");
    };
    const std::string wine = "Tovek 09 \u2014 Wine prefix ~/.wine, in ";
    const struct
    {
        fs::path file;
        std::string name;
    } cases[] = {
        {wine09, wine + document::displayPath("drive_c/Program Files (x86)/Maker/Tovek09")},
        {games09, wine + document::displayPath("drive_c/Games/Tovek09")},
        {documents09, wine + document::displayPath("drive_c/users/p/Documents/Tovek09")},
        // Alone in its prefix: as ever.
        {copy09,
         "Tovek 09 \u2014 Wine prefix " + document::displayPath(fs::weakly_canonical(envPrefix))},
        {proton06, "Tovek 06 \u2014 Steam (Proton), library ~/.local/share/Steam"},
    };
    for (const auto& [file, name] : cases)
        EXPECT_EQ(nameOf(file), name) << file;
}

TEST(SteamLibraryPaths, ReadsThePathEntries)
{
    // Entry "0" holds doubled backslashes, which must come out single: C:\\Program becomes
    // C:\Program. Entry "1" spells its key "PATH", which counts as well, and has "path" as the
    // value of "label", which must not be taken for a key. Entry "2" has an empty path and yields
    // nothing, so two paths remain.
    const std::string vdf = "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"C:\\\\Program "
                            "Files (x86)\\\\Steam\"\n\t}\n\t\"1\"\t{ \"PATH\" \"/mnt/games\" "
                            "\"label\" \"path\" }\n\t\"2\" { \"path\" \"\" }\n}";
    EXPECT_EQ(steamLibraryPaths(vdf),
              (std::vector<fs::path>{"C:\\Program Files (x86)\\Steam", "/mnt/games"}));
    EXPECT_TRUE(steamLibraryPaths("").empty());
    // A key at the end of the text with no value after it gives no path.
    EXPECT_TRUE(steamLibraryPaths("\"path\"").empty());
}

} // namespace
} // namespace tovek::finder
