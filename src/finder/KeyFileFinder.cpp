#include "finder/KeyFileFinder.h"

#include "document/FileAccess.h"
#include "document/KeyDocument.h"
#include "document/KeyFileCheck.h"
#include "document/KeyFileError.h"
#include "document/Utf.h"
#include "finder/FixedDrives.h"
#include "finder/FolderListing.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

namespace tovek::finder {
namespace fs = std::filesystem;
using namespace document;

namespace {

// Key files are a few hundred bytes; anything this large is some other user.log.
constexpr std::uintmax_t LargestKeyFile = std::uintmax_t{16} * 1024 * 1024;

// Only A..Z fold. File names are compared as UTF-16: a Windows name that the narrow code
// page cannot hold must not end the search.
template <typename Char>
bool equalsAsciiNoCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b)
{
    // 'A' + 32 is 'a', so "USER.Log" equals "user.log", while Ä and ä stay different. The sizes
    // are compared first because this std::equal reads as many characters from `b` as `a` has.
    const auto lower = [](Char c) {
        return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c + 32) : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](Char x, Char y) { return lower(x) == lower(y); });
}

bool isDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

// The folders directly inside `folder`, in name order so results do not depend on the
// file system's order.
std::vector<fs::path> subfolders(const fs::path& folder)
{
    // A folder that is missing or cannot be opened gives an empty list, so callers need not check
    // it. is_directory follows symbolic links here, unlike the walk, so linked folders are
    // returned too.
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error)) {
        std::error_code kindError;
        if (it->is_directory(kindError))
            found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string readText(const fs::path& fileName)
{
    // A file that cannot be opened reads as an empty string: steamLibraryPaths then finds no paths
    // in it, and the Lutris loop no lines.
    std::ifstream in(fileName, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

#ifndef _WIN32
std::string environmentVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}
#endif

#ifdef _WIN32
fs::path environmentPath(const wchar_t* name)
{
    const wchar_t* value = _wgetenv(name);
    return value == nullptr ? fs::path() : fs::path(value);
}
#endif

fs::path canonicalOr(const fs::path& path)
{
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    return error ? path : canonical;
}

// A folder a launcher's settings name (UTF-8): absolute, or "~/..." for the home.
// Anything else would be read against whatever folder the program was started in.
fs::path configuredFolder(std::string_view value, const fs::path& home)
{
    if (value == "~")
        return home;
    if (value.starts_with("~/"))
        return home.empty() ? fs::path() : home / fs::path(document::fromUtf8(value.substr(2)));
    const fs::path folder(document::fromUtf8(value));
    return folder.is_absolute() ? folder : fs::path();
}

// The folders under which launchers keep their data and settings: $XDG_DATA_HOME and
// $XDG_CONFIG_HOME where set, and the default beside them, since a launcher started from
// the desktop may not see what the editor's environment says.
std::vector<fs::path> baseFolders(const fs::path& set, const fs::path& home, const char* below)
{
    std::vector<fs::path> folders;
    if (set.is_absolute())
        folders.push_back(set);
    if (!home.empty() && (folders.empty() || folders.front() != home / below))
        folders.push_back(home / below);
    return folders;
}

class PlaceList
{
public:
    std::vector<SearchPlace> places;
    std::vector<SearchPlace> lastPlaces; // large trees, walked when the prefixes are done
    int group = 0;
    // Whose places the next ones are.
    SearchPlace::Owner owner = SearchPlace::Owner::Windows;
    fs::path ownerFolder;

    void add(const fs::path& root, SearchPlace::Kind kind, bool last = false,
             std::vector<fs::path> skipped = {})
    {
        if (root.empty() || !isDirectory(root))
            return;
        // Found files are named by their real path, whatever link led to them.
        const fs::path canonical = canonicalOr(root);
        // With WINEPREFIX set to ~/.wine, the second addPrefix call adds nothing new; nor does a
        // second Program Files variable that names the same folder.
        if (!m_seen.insert(canonical).second)
            return;
        // The names become full paths under the canonical root, since the walk compares them with
        // full folder paths: "windows" turns into <root>/windows.
        for (fs::path& folder : skipped)
            folder = canonical / folder;
        (last ? lastPlaces : places)
            .push_back({canonical, kind, group, owner, ownerFolder, std::move(skipped)});
    }

    // A Wine prefix holds a Windows installation in drive_c. Its Program Files and the
    // users' folders are places of their own: Program Files for what VirtualStore stands
    // in for, Documents for the games that keep their files there and may lie deeper.
    // The VirtualStore copies are walked first: a file found under Program Files is
    // then known to be shadowed when it is found.
    void addPrefix(const fs::path& prefix, SearchPlace::Owner prefixOwner,
                   const fs::path& folder = {})
    {
        const fs::path drive = prefix / "drive_c";
        if (prefix.empty() || !isDirectory(drive))
            return;
        ++group;
        owner = prefixOwner;
        ownerFolder = canonicalOr(folder.empty() ? prefix : folder);
        const std::vector<fs::path> users = subfolders(drive / "users");
        for (const fs::path& user : users)
            add(user / "AppData" / "Local" / "VirtualStore", SearchPlace::Kind::VirtualStore);
        add(drive / "Program Files", SearchPlace::Kind::ProgramFiles);
        add(drive / "Program Files (x86)", SearchPlace::Kind::ProgramFiles);
        for (const fs::path& user : users) {
            add(user / "Documents", SearchPlace::Kind::Other);
            add(user / "My Documents", SearchPlace::Kind::Other);
        }
        // Games installed anywhere else, as under drive_c/Games; Windows' own folders
        // hold no key files and many entries.
        add(drive, SearchPlace::Kind::Other, false, {"windows", "ProgramData"});
    }

    // A folder of places of its own, such as a launcher's games, walked last.
    void addGames(const fs::path& folder, SearchPlace::Owner gamesOwner,
                  std::vector<fs::path> skipped = {})
    {
        ++group;
        owner = gamesOwner;
        ownerFolder = canonicalOr(folder);
        add(folder, SearchPlace::Kind::Other, true, std::move(skipped));
    }

private:
    std::set<fs::path> m_seen;
};

void addSteamPrefixes(PlaceList& list, const fs::path& home)
{
    const std::vector<fs::path> steamRoots = {
        home / ".steam" / "steam",
        home / ".steam" / "root",
        home / ".local" / "share" / "Steam",
        home / ".var" / "app" / "com.valvesoftware.Steam" / ".local" / "share" / "Steam",
        home / ".var" / "app" / "com.valvesoftware.Steam" / "data" / "Steam",
    };
    std::vector<fs::path> libraries;
    for (const fs::path& root : steamRoots) {
        if (!isDirectory(root))
            continue;
        libraries.push_back(root);
        for (const fs::path& vdf :
             {root / "steamapps" / "libraryfolders.vdf", root / "config" / "libraryfolders.vdf"}) {
            const std::vector<fs::path> listed = steamLibraryPaths(readText(vdf));
            libraries.insert(libraries.end(), listed.begin(), listed.end());
        }
    }
    std::set<fs::path> seen;
    for (const fs::path& library : libraries) {
        std::error_code error;
        const fs::path canonical = fs::weakly_canonical(library, error);
        if (!seen.insert(error ? library : canonical).second)
            continue;
        for (const fs::path& game : subfolders(library / "steamapps" / "compatdata"))
            list.addPrefix(game / "pfx", SearchPlace::Owner::ProtonPrefix, library);
        // A game Steam installed runs from here and may keep its files beside it.
        ++list.group;
        // addPrefix may have left a prefix's owner in `list`, so group, owner and folder are all
        // set again before `add`. The games go to `lastPlaces`: a large library then cannot use up
        // the time or entries before the prefixes are walked.
        list.owner = SearchPlace::Owner::SteamLibrary;
        list.ownerFolder = canonicalOr(library);
        list.add(library / "steamapps" / "common", SearchPlace::Kind::Other, true);
    }
}

// The "prefix:" entries of a Lutris game's settings (YAML), as plain or quoted scalars.
std::vector<std::string> lutrisPrefixes(const std::string& yaml)
{
    std::vector<std::string> prefixes;
    std::istringstream lines(yaml);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t key = line.find("prefix:");
        if (key == std::string::npos || line.find_first_not_of(' ') != key)
            continue;
        std::string value = line.substr(key + 7);
        const auto blank = [](char c) {
            return c == ' ' || c == '\t' || c == '\r';
        };
        while (!value.empty() && blank(value.front()))
            value.erase(value.begin());
        while (!value.empty() && blank(value.back()))
            value.pop_back();
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        if (!value.empty())
            prefixes.push_back(std::move(value));
    }
    return prefixes;
}

// The regular files directly in `folder` whose names end in `extension`, in name order.
std::vector<fs::path> filesEndingIn(const fs::path& folder, std::u16string_view extension)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        if (isTextName(it->path().filename()) &&
            it->path().filename().u16string().ends_with(extension) &&
            it->is_regular_file(kindError))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Lutris names each game's prefix in the game's settings ("prefix: /path"): before 0.5.15
// in ~/.config/lutris/games, since then in ~/.local/share/lutris/games, and the Flatpak's
// in its own data folder. It installs into ~/Games by default.
void addLutrisPrefixes(PlaceList& list, const KeyFileEnvironment& environment)
{
    const fs::path& home = environment.home;
    std::vector<fs::path> settings;
    for (const fs::path& data : baseFolders(environment.dataHome, home, ".local/share"))
        settings.push_back(data / "lutris" / "games");
    for (const fs::path& config : baseFolders(environment.configHome, home, ".config"))
        settings.push_back(config / "lutris" / "games");
    settings.push_back(home / ".var" / "app" / "net.lutris.Lutris" / "data" / "lutris" / "games");
    settings.push_back(home / ".var" / "app" / "net.lutris.Lutris" / "config" / "lutris" / "games");
    for (const fs::path& folder : settings) {
        for (const fs::path& file : filesEndingIn(folder, u".yml")) {
            for (const std::string& prefix : lutrisPrefixes(readText(file)))
                list.addPrefix(configuredFolder(prefix, home), SearchPlace::Owner::LutrisPrefix);
        }
    }
    for (const fs::path& game : subfolders(home / "Games"))
        list.addPrefix(game, SearchPlace::Owner::LutrisPrefix);
}

// A JSON document, or null where the text is none.
nlohmann::json readJson(const fs::path& file)
{
    return nlohmann::json::parse(readText(file), nullptr, false);
}

// The string `json[key]`, or nothing.
std::string jsonString(const nlohmann::json& json, const char* key)
{
    if (!json.is_object())
        return {};
    const auto value = json.find(key);
    return value != json.end() && value->is_string() ? value->get<std::string>() : std::string();
}

// Heroic gives each game a prefix of its own, by default a folder named for the game in
// ~/Games/Heroic/Prefixes/default (older versions: one prefix, that folder itself; the
// defaults in config.json may name another), and keeps the one a game uses as
// "winePrefix" in GamesConfig/<game>.json; with Proton the prefix is the "pfx" folder
// inside. Its games are installed beside the prefixes, in ~/Games/Heroic unless
// config.json names another folder.
void addHeroicPrefixes(PlaceList& list, const KeyFileEnvironment& environment)
{
    const fs::path& home = environment.home;
    std::vector<fs::path> configs;
    for (const fs::path& config : baseFolders(environment.configHome, home, ".config"))
        configs.push_back(config / "heroic");
    configs.push_back(home / ".var" / "app" / "com.heroicgameslauncher.hgl" / "config" / "heroic");
    const auto addPrefix = [&list](const fs::path& prefix) {
        list.addPrefix(prefix, SearchPlace::Owner::HeroicPrefix);
        list.addPrefix(prefix / "pfx", SearchPlace::Owner::HeroicPrefix, prefix);
    };
    std::vector<fs::path> prefixFolders = {home / "Games" / "Heroic" / "Prefixes",
                                           home / "Games" / "Heroic" / "Prefixes" / "default"};
    std::vector<fs::path> gameFolders = {home / "Games" / "Heroic"};
    for (const fs::path& config : configs) {
        const nlohmann::json settings = readJson(config / "config.json");
        if (settings.is_object() && settings.contains("defaultSettings")) {
            const nlohmann::json& defaults = settings["defaultSettings"];
            if (fs::path folder = configuredFolder(jsonString(defaults, "winePrefix"), home);
                !folder.empty())
                prefixFolders.push_back(std::move(folder));
            if (fs::path folder =
                    configuredFolder(jsonString(defaults, "defaultInstallPath"), home);
                !folder.empty())
                gameFolders.push_back(std::move(folder));
        }
        // One object per game, named by the game's id, beside a few plain values.
        for (const fs::path& file : filesEndingIn(config / "GamesConfig", u".json")) {
            const nlohmann::json games = readJson(file);
            if (!games.is_object())
                continue;
            for (const nlohmann::json& game : games) {
                if (fs::path prefix = configuredFolder(jsonString(game, "winePrefix"), home);
                    !prefix.empty())
                    addPrefix(prefix);
            }
        }
    }
    for (const fs::path& folder : prefixFolders) {
        addPrefix(folder);
        for (const fs::path& game : subfolders(folder))
            addPrefix(game);
    }
    for (const fs::path& folder : gameFolders)
        list.addGames(folder, SearchPlace::Owner::HeroicGames, {"Prefixes"});
}

// PlayOnLinux keeps its prefixes ("virtual drives") in ~/.PlayOnLinux/wineprefix, and
// CrossOver its bottles in ~/.cxoffice.
void addNamedPrefixes(PlaceList& list, const fs::path& home)
{
    for (const fs::path& prefix : subfolders(home / ".PlayOnLinux" / "wineprefix"))
        list.addPrefix(prefix, SearchPlace::Owner::PlayOnLinuxPrefix);
    for (const fs::path& bottle : subfolders(home / ".cxoffice"))
        list.addPrefix(bottle, SearchPlace::Owner::CrossOverBottle);
}

void addBottlesPrefixes(PlaceList& list, const KeyFileEnvironment& environment)
{
    std::vector<fs::path> folders;
    for (const fs::path& data : baseFolders(environment.dataHome, environment.home, ".local/share"))
        folders.push_back(data / "bottles" / "bottles");
    folders.push_back(environment.home / ".var" / "app" / "com.usebottles.bottles" / "data" /
                      "bottles" / "bottles");
    for (const fs::path& bottles : folders) {
        for (const fs::path& bottle : subfolders(bottles))
            list.addPrefix(bottle, SearchPlace::Owner::Bottle);
    }
}

template <typename Char> bool isKeyFileName(std::basic_string_view<Char> name)
{
    constexpr std::string_view KeyFileName = "user.log";
    return name.size() == KeyFileName.size() &&
           std::equal(name.begin(), name.end(), KeyFileName.begin(), [](Char c, char wanted) {
               return (c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c + 32) : c) ==
                      static_cast<Char>(wanted);
           });
}

struct Walk
{
    const KeyFileSearchLimits& limits;
    const std::function<bool()>& stopRequested;
    std::chrono::steady_clock::time_point deadline;
    std::size_t entries = 0;
    std::size_t lookups = 0;
    bool complete = true;

    // Asked before each folder, not each entry, so one large folder may take the count past the
    // limit. An empty `stopRequested` counts as no request.
    bool mustStop()
    {
        if (entries > limits.entries || std::chrono::steady_clock::now() > deadline ||
            (stopRequested && stopRequested())) {
            complete = false;
            return true;
        }
        return false;
    }

    // Calls `found` for each key file in `place`, by the kinds the listings give: only a
    // link named user.log is followed, to see whether it leads to a file. `roots` are
    // every place's: one inside this place is left to its own walk.
    void place(const SearchPlace& place, const std::set<fs::path>& roots,
               const std::function<void(const fs::path&)>& found)
    {
        const auto leftOut = [&](const fs::path& folder, int depth) {
            if (roots.contains(folder))
                return true;
            return depth == 0 && std::any_of(place.skipped.begin(), place.skipped.end(),
                                             [&](const fs::path& skipped) {
                                                 return equalsAsciiNoCase<char16_t>(
                                                     folder.u16string(), skipped.u16string());
                                             });
        };
        // A place named in another encoding (by a launcher's settings, say) holds nothing
        // the player could be shown.
        if (!isTextName(place.root))
            return;
        std::vector<std::pair<fs::path, int>> pending = {{place.root, 0}};
        std::vector<std::pair<fs::path, int>> below;
        std::vector<fs::path> files;
        while (!pending.empty() && !mustStop()) {
            const fs::path folder = std::move(pending.back().first);
            const int depth = pending.back().second;
            pending.pop_back();
            below.clear();
            files.clear();
            lookups += listFolder(folder, [&](const FolderEntry& entry) {
                ++entries;
                using Kind = FolderEntry::Kind;
                if (entry.kind == Kind::Folder) {
                    if (depth < limits.depth) {
                        fs::path path = folder / entry.name;
                        if (!leftOut(path, depth))
                            below.emplace_back(std::move(path), depth + 1);
                    }
                } else if ((entry.kind == Kind::File || entry.kind == Kind::Link) &&
                           isKeyFileName<fs::path::value_type>(entry.name.native())) {
                    fs::path path = folder / entry.name;
                    bool file = entry.kind == Kind::File;
                    if (!file) {
                        ++lookups;
                        std::error_code kindError;
                        file = fs::is_regular_file(path, kindError);
                    }
                    if (file)
                        files.push_back(std::move(path));
                }
                return entries <= limits.entries;
            });
            if (entries > limits.entries)
                complete = false;
            // Reported in name order, as the folders are walked in it: results do not
            // depend on the order the file system lists a folder in.
            std::sort(files.begin(), files.end());
            for (const fs::path& file : files)
                found(file);
            // The stack takes the last name first.
            std::sort(below.begin(), below.end(), std::greater<>());
            pending.insert(pending.end(), below.begin(), below.end());
            if (!complete)
                return;
        }
    }
};

FoundKeyFile examine(const fs::path& path, const SearchPlace& place)
{
    FoundKeyFile file;
    file.path = path;
    file.place = place;
    file.edition = recognizeEdition(path.u16string());
    const std::optional<Edition> edition = file.edition;
    const auto unreadable = [&file](std::string reason) {
        file.readable = false;
        file.reason = std::move(reason);
        return file;
    };
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error)
        return unreadable("cannot be read: " + error.message());
    file.size = size;
    if (size > LargestKeyFile)
        return unreadable("too large to be a key file");
    // Opened here first for the system's own words on why it cannot be.
    if (std::FILE* stream = platform::openFile(path, "rb"); stream != nullptr) {
        std::fclose(stream);
    } else {
        const int number = errno;
        return unreadable("cannot be read: " + std::generic_category().message(number));
    }
    try {
        KeyDocument document;
        const OpenedFile opened =
            document.open(path, [edition](std::optional<Edition>) { return edition; });
        file.fit = opened.fit;
        file.findings = checkKeyFile(document, opened);
    } catch (const KeyFileTooShortError& failure) {
        file.readable = false;
        file.reason = failure.what();
        file.fit = failure.fit();
        file.findings = checkKeyFileFit(failure.fit(), edition);
    } catch (const KeyFileError& failure) {
        file.readable = false;
        file.reason = failure.what();
    }
    return file;
}

} // namespace

std::vector<fs::path> steamLibraryPaths(std::string_view vdf)
{
    // Quoted strings with backslash escapes, and braces around sections: a string
    // followed by a string is a key and its value, one followed by a brace names a section.
    struct Token
    {
        std::string text;
        bool quoted;
    };
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < vdf.size(); ++i) {
        if (vdf[i] == '{' || vdf[i] == '}') {
            tokens.push_back({std::string(1, vdf[i]), false});
            continue;
        }
        if (vdf[i] != '"')
            continue;
        std::string token;
        for (++i; i < vdf.size() && vdf[i] != '"'; ++i) {
            // The character after a backslash is taken as it is: "D:\\Games" in the file gives
            // D:\Games, and an escaped quote does not end the string.
            if (vdf[i] == '\\' && i + 1 < vdf.size())
                ++i;
            token += vdf[i];
        }
        tokens.push_back({std::move(token), true});
    }
    std::vector<fs::path> paths;
    // Written as i + 1 because size() - 1 would wrap around on an empty list. In "0" { "path" "/a"
    // "label" "path" }, "0" is passed over as a brace follows it, "path" gives /a, and the value
    // of "label" is stepped over, so it is not read as a key.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (!tokens[i].quoted || !tokens[i + 1].quoted)
            continue;
        if (equalsAsciiNoCase<char>(tokens[i].text, "path") && !tokens[i + 1].text.empty())
            paths.emplace_back(tokens[i + 1].text);
        ++i; // the value is no key
    }
    return paths;
}

KeyFileEnvironment systemKeyFileEnvironment()
{
    KeyFileEnvironment environment;
#ifdef _WIN32
    for (const wchar_t* name : {L"ProgramFiles(x86)", L"ProgramFiles", L"ProgramW6432"})
        environment.programFiles.push_back(environmentPath(name));
    environment.localAppData = environmentPath(L"LOCALAPPDATA");
    const fs::path profile = environmentPath(L"USERPROFILE");
    if (!profile.empty())
        environment.documents = profile / "Documents";
    for (const fs::path& root : fixedDriveRoots())
        environment.driveGameFolders.push_back(root / "Games");
#else
    environment.home = environmentVariable("HOME");
    environment.winePrefix = environmentVariable("WINEPREFIX");
    environment.dataHome = environmentVariable("XDG_DATA_HOME");
    environment.configHome = environmentVariable("XDG_CONFIG_HOME");
#endif
    return environment;
}

std::vector<SearchPlace> keyFileSearchPlaces(const KeyFileEnvironment& environment)
{
    PlaceList list;
    // Windows itself: the VirtualStore copy is the one an old game reads and writes.
    ++list.group;
    if (!environment.localAppData.empty())
        list.add(environment.localAppData / "VirtualStore", SearchPlace::Kind::VirtualStore);
    for (const fs::path& folder : environment.programFiles)
        list.add(folder, SearchPlace::Kind::ProgramFiles);
    list.add(environment.documents, SearchPlace::Kind::Other);
    for (const fs::path& folder : environment.driveGameFolders)
        list.add(folder, SearchPlace::Kind::Other);

    list.addPrefix(environment.winePrefix, SearchPlace::Owner::WinePrefix);
    if (!environment.home.empty()) {
        list.addPrefix(environment.home / ".wine", SearchPlace::Owner::WinePrefix);
        addSteamPrefixes(list, environment.home);
        addLutrisPrefixes(list, environment);
        addHeroicPrefixes(list, environment);
        addNamedPrefixes(list, environment.home);
        addBottlesPrefixes(list, environment);
    }
    std::vector<SearchPlace> places = std::move(list.places);
    places.insert(places.end(), list.lastPlaces.begin(), list.lastPlaces.end());
    return places;
}

KeyFileSearchResult findKeyFiles(const std::vector<SearchPlace>& places,
                                 const KeyFileSearchLimits& limits, const KeyFileSearchHooks& hooks)
{
    Walk walk{limits, hooks.stopRequested, std::chrono::steady_clock::now() + limits.time};
    std::set<fs::path> roots;
    for (const SearchPlace& place : places)
        roots.insert(place.root);
    struct StoreCopy
    {
        fs::path path;
        const SearchPlace* place;
    };
    std::vector<StoreCopy> storeCopies;
    // VirtualStore\<Program Files folder>\<rest> stands in for <that folder>\<rest>.
    const auto shadowing = [&storeCopies](const fs::path& path, const SearchPlace& place) {
        const std::u16string top = place.root.filename().u16string();
        const std::u16string rest = path.lexically_relative(place.root).generic_u16string();
        for (const StoreCopy& copy : storeCopies) {
            if (copy.place->group != place.group)
                continue;
            const fs::path relative = copy.path.lexically_relative(copy.place->root);
            if (relative.empty() ||
                !equalsAsciiNoCase<char16_t>(relative.begin()->u16string(), top))
                continue;
            fs::path copyRest;
            for (auto part = std::next(relative.begin()); part != relative.end(); ++part)
                copyRest /= *part;
            if (equalsAsciiNoCase<char16_t>(copyRest.generic_u16string(), rest))
                return copy.path;
        }
        return fs::path();
    };

    KeyFileSearchResult result;
    std::set<fs::path> seen;
    for (const SearchPlace& place : places) {
        walk.place(place, roots, [&](const fs::path& path) {
            if (!seen.insert(path).second)
                return;
            FoundKeyFile file = examine(path, place);
            if (place.kind == SearchPlace::Kind::VirtualStore)
                storeCopies.push_back({path, &place});
            else if (place.kind == SearchPlace::Kind::ProgramFiles)
                file.shadowedBy = shadowing(path, place);
            if (hooks.found)
                hooks.found(file);
            result.files.push_back(std::move(file));
        });
        if (!walk.complete)
            break;
    }
    result.complete = walk.complete;
    result.entries = walk.entries;
    result.lookups = walk.lookups;
    return result;
}

} // namespace tovek::finder
