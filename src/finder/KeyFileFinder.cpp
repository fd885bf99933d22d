#include "finder/KeyFileFinder.h"

#include "document/FileAccess.h"
#include "document/KeyDocument.h"
#include "document/KeyFileCheck.h"
#include "document/KeyFileError.h"
#include "finder/FixedDrives.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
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
        if (!m_seen.insert(canonical).second)
            return;
        for (fs::path& folder : skipped)
            folder = canonical / folder;
        (last ? lastPlaces : places)
            .push_back({canonical, kind, group, owner, ownerFolder, std::move(skipped)});
    }

    // A Wine prefix holds a Windows installation in drive_c. Its Program Files and the
    // users' folders are places of their own: Program Files for what VirtualStore stands
    // in for, Documents for the games that keep their files there and may lie deeper.
    void addPrefix(const fs::path& prefix, SearchPlace::Owner prefixOwner,
                   const fs::path& folder = {})
    {
        const fs::path drive = prefix / "drive_c";
        if (prefix.empty() || !isDirectory(drive))
            return;
        ++group;
        owner = prefixOwner;
        ownerFolder = canonicalOr(folder.empty() ? prefix : folder);
        add(drive / "Program Files", SearchPlace::Kind::ProgramFiles);
        add(drive / "Program Files (x86)", SearchPlace::Kind::ProgramFiles);
        for (const fs::path& user : subfolders(drive / "users")) {
            add(user / "AppData" / "Local" / "VirtualStore", SearchPlace::Kind::VirtualStore);
            add(user / "Documents", SearchPlace::Kind::Other);
            add(user / "My Documents", SearchPlace::Kind::Other);
        }
        // Games installed anywhere else, as under drive_c/Games; Windows' own folders
        // hold no key files and many entries.
        add(drive, SearchPlace::Kind::Other, false, {"windows", "ProgramData"});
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
        list.owner = SearchPlace::Owner::SteamLibrary;
        list.ownerFolder = canonicalOr(library);
        list.add(library / "steamapps" / "common", SearchPlace::Kind::Other, true);
    }
}

// Lutris names each game's prefix in its configuration ("prefix: /path"), and installs
// into ~/Games by default.
void addLutrisPrefixes(PlaceList& list, const fs::path& home)
{
    std::error_code error;
    const fs::path configs = home / ".config" / "lutris" / "games";
    std::vector<fs::path> files;
    for (fs::directory_iterator it(configs, error), end; !error && it != end; it.increment(error))
        files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::istringstream lines(readText(file));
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
            if (value.starts_with("~/"))
                list.addPrefix(home / value.substr(2), SearchPlace::Owner::LutrisPrefix);
            else if (!value.empty())
                list.addPrefix(value, SearchPlace::Owner::LutrisPrefix);
        }
    }
    for (const fs::path& game : subfolders(home / "Games"))
        list.addPrefix(game, SearchPlace::Owner::LutrisPrefix);
}

void addBottlesPrefixes(PlaceList& list, const fs::path& home)
{
    for (const fs::path& bottles :
         {home / ".local" / "share" / "bottles" / "bottles",
          home / ".var" / "app" / "com.usebottles.bottles" / "data" / "bottles" / "bottles"}) {
        for (const fs::path& bottle : subfolders(bottles))
            list.addPrefix(bottle, SearchPlace::Owner::Bottle);
    }
}

struct Walk
{
    const KeyFileSearchLimits& limits;
    const std::function<bool()>& stopRequested;
    std::chrono::steady_clock::time_point deadline;
    std::size_t entries = 0;
    bool complete = true;

    bool mustStop()
    {
        if (entries > limits.entries || std::chrono::steady_clock::now() > deadline ||
            (stopRequested && stopRequested())) {
            complete = false;
            return true;
        }
        return false;
    }

    // `roots` are every place's: one inside this place is left to its own walk.
    void place(const SearchPlace& place, const std::set<fs::path>& roots,
               std::vector<fs::path>& found)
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
        std::vector<std::pair<fs::path, int>> pending = {{place.root, 0}};
        while (!pending.empty() && !mustStop()) {
            const auto [folder, depth] = pending.back();
            pending.pop_back();
            std::error_code error;
            std::vector<std::pair<fs::path, int>> below;
            for (fs::directory_iterator
                     it(folder, fs::directory_options::skip_permission_denied, error),
                 end;
                 !error && it != end; it.increment(error)) {
                ++entries;
                std::error_code kindError;
                const fs::file_status status = it->symlink_status(kindError);
                if (kindError)
                    continue;
                if (fs::is_directory(status)) {
                    if (depth < limits.depth && !leftOut(it->path(), depth))
                        below.emplace_back(it->path(), depth + 1);
                } else if (equalsAsciiNoCase<char16_t>(it->path().filename().u16string(),
                                                       u"user.log") &&
                           it->is_regular_file(kindError)) {
                    found.push_back(it->path());
                }
            }
            // Walked in name order: the stack takes the last name first.
            std::sort(below.begin(), below.end(), std::greater<>());
            pending.insert(pending.end(), below.begin(), below.end());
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
            if (vdf[i] == '\\' && i + 1 < vdf.size())
                ++i;
            token += vdf[i];
        }
        tokens.push_back({std::move(token), true});
    }
    std::vector<fs::path> paths;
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
#endif
    return environment;
}

std::vector<SearchPlace> keyFileSearchPlaces(const KeyFileEnvironment& environment)
{
    PlaceList list;
    // Windows itself: the VirtualStore copy is the one an old game reads and writes.
    ++list.group;
    for (const fs::path& folder : environment.programFiles)
        list.add(folder, SearchPlace::Kind::ProgramFiles);
    if (!environment.localAppData.empty())
        list.add(environment.localAppData / "VirtualStore", SearchPlace::Kind::VirtualStore);
    list.add(environment.documents, SearchPlace::Kind::Other);
    for (const fs::path& folder : environment.driveGameFolders)
        list.add(folder, SearchPlace::Kind::Other);

    list.addPrefix(environment.winePrefix, SearchPlace::Owner::WinePrefix);
    if (!environment.home.empty()) {
        list.addPrefix(environment.home / ".wine", SearchPlace::Owner::WinePrefix);
        addSteamPrefixes(list, environment.home);
        addLutrisPrefixes(list, environment.home);
        addBottlesPrefixes(list, environment.home);
    }
    std::vector<SearchPlace> places = std::move(list.places);
    places.insert(places.end(), list.lastPlaces.begin(), list.lastPlaces.end());
    return places;
}

KeyFileSearchResult findKeyFiles(const std::vector<SearchPlace>& places,
                                 const KeyFileSearchLimits& limits,
                                 const std::function<bool()>& stopRequested)
{
    Walk walk{limits, stopRequested, std::chrono::steady_clock::now() + limits.time};
    struct Hit
    {
        fs::path path;
        const SearchPlace* place;
    };
    std::set<fs::path> roots;
    for (const SearchPlace& place : places)
        roots.insert(place.root);
    std::vector<Hit> hits;
    std::set<fs::path> seen;
    for (const SearchPlace& place : places) {
        std::vector<fs::path> found;
        walk.place(place, roots, found);
        for (fs::path& path : found) {
            if (seen.insert(path).second)
                hits.push_back({std::move(path), &place});
        }
        if (!walk.complete)
            break;
    }

    KeyFileSearchResult result;
    result.complete = walk.complete;
    for (const Hit& hit : hits)
        result.files.push_back(examine(hit.path, *hit.place));

    // VirtualStore\<Program Files folder>\<rest> stands in for <that folder>\<rest>.
    for (std::size_t v = 0; v < hits.size(); ++v) {
        if (hits[v].place->kind != SearchPlace::Kind::VirtualStore)
            continue;
        const fs::path relative = hits[v].path.lexically_relative(hits[v].place->root);
        if (relative.empty() || relative.begin() == relative.end())
            continue;
        const std::u16string top = relative.begin()->u16string();
        fs::path rest;
        for (auto part = std::next(relative.begin()); part != relative.end(); ++part)
            rest /= *part;
        for (std::size_t p = 0; p < hits.size(); ++p) {
            const SearchPlace& place = *hits[p].place;
            if (place.kind != SearchPlace::Kind::ProgramFiles ||
                place.group != hits[v].place->group ||
                !equalsAsciiNoCase<char16_t>(place.root.filename().u16string(), top))
                continue;
            if (equalsAsciiNoCase<char16_t>(
                    hits[p].path.lexically_relative(place.root).generic_u16string(),
                    rest.generic_u16string()))
                result.files[p].shadowedBy = hits[v].path;
        }
    }
    // The copies the game reads come first.
    std::vector<FoundKeyFile> ordered;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < hits.size(); ++i) {
            const bool store = hits[i].place->kind == SearchPlace::Kind::VirtualStore;
            if (store == (pass == 0))
                ordered.push_back(std::move(result.files[i]));
        }
    }
    result.files = std::move(ordered);
    return result;
}

} // namespace tovek::finder
