#pragma once

#include "document/Edition.h"
#include "document/Finding.h"
#include "document/KeyFileFit.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tovek::finder {

// Where players' key files live, as far as the environment tells. Built from the real
// environment by `systemKeyFileEnvironment()`; tests hand in a fake home.
struct KeyFileEnvironment
{
    // Linux: the home folder, $WINEPREFIX, $XDG_DATA_HOME and $XDG_CONFIG_HOME (empty
    // when unset; the launchers' folders under ~/.local/share and ~/.config are searched
    // either way).
    std::filesystem::path home;
    std::filesystem::path winePrefix;
    std::filesystem::path dataHome;
    std::filesystem::path configHome;
    // Windows: %ProgramFiles%, %ProgramFiles(x86)%, %ProgramW6432%; %LOCALAPPDATA%;
    // the Documents folder. Empty entries are skipped.
    std::vector<std::filesystem::path> programFiles;
    std::filesystem::path localAppData;
    std::filesystem::path documents;
    // Windows: the Games folder at the root of each fixed drive (C:\Games), where many
    // players put old games to keep them out of Program Files.
    std::vector<std::filesystem::path> driveGameFolders;
};

KeyFileEnvironment systemKeyFileEnvironment();

// One folder the search walks, and what kind of place it is.
struct SearchPlace
{
    enum class Kind
    {
        ProgramFiles, // a game installed by its setup
        VirtualStore, // Windows' per-user copies of what an old game wrote under Program Files
        Other,        // Documents, a Steam library's games, the rest of a prefix's drive_c
    };
    // What the place belongs to, as players know it.
    enum class Owner
    {
        Windows,
        WinePrefix,   // $WINEPREFIX, ~/.wine
        ProtonPrefix, // a Steam game's prefix
        SteamLibrary, // the games of a Steam library
        LutrisPrefix,
        HeroicPrefix,
        HeroicGames, // the folder Heroic installs games into, beside their prefixes
        PlayOnLinuxPrefix,
        CrossOverBottle,
        Bottle, // of Bottles
    };
    std::filesystem::path root;
    Kind kind = Kind::Other;
    int group = 0; // places of one Windows installation or Wine prefix share a group
    Owner owner = Owner::Windows;
    // The prefix or bottle; for Proton prefixes and a library's games the Steam library;
    // for Heroic's games the folder they are installed in.
    std::filesystem::path ownerFolder;
    // Folders directly inside `root` that are not walked (a prefix's Windows system).
    std::vector<std::filesystem::path> skipped;
};

// The places of every Wine prefix the environment knows: $WINEPREFIX, ~/.wine, Steam's
// Proton prefixes in each library libraryfolders.vdf lists, the prefixes of Lutris,
// Heroic, PlayOnLinux, CrossOver and Bottles (each also as a Flatpak where there is one);
// and of Windows itself. Only folders that exist are listed, each once; the places of one
// group in the order they are walked, a VirtualStore before the Program Files it stands in
// for. A place may lie inside another (a prefix's Program Files inside its drive_c): the
// outer one's walk leaves it to its own. Large trees (the games of the Steam libraries
// and of Heroic) come last.
std::vector<SearchPlace> keyFileSearchPlaces(const KeyFileEnvironment& environment);

// The "path" entries of a Steam libraryfolders.vdf.
std::vector<std::filesystem::path> steamLibraryPaths(std::string_view vdf);

struct FoundKeyFile
{
    std::filesystem::path path;
    std::optional<document::Edition> edition; // recognised from the folder's name
    SearchPlace place;                        // where it was found
    std::uintmax_t size = 0;
    bool readable = true; // loaded and long enough for the layout it is read in
    std::string reason;   // why it could not be read, empty when it was
    // How it fits the layout of the edition recognised (or none), once it was read.
    std::optional<document::KeyFileFit> fit;
    // The VirtualStore copy that the game reads instead of this one, if any.
    std::filesystem::path shadowedBy;
    // The file check's findings; only the size ones when it is too short to be read.
    std::vector<document::Finding> findings;
};

struct KeyFileSearchResult
{
    // In the order found, which puts VirtualStore copies before the copies they shadow.
    std::vector<FoundKeyFile> files;
    bool complete = true;    // false when the depth-first walk ran out of time or was stopped
    std::size_t entries = 0; // directory entries looked at
    // Entries looked up one by one (a stat): those whose kind the listing left unknown,
    // and links named user.log, to learn whether they lead to a file.
    std::size_t lookups = 0;
};

struct KeyFileSearchLimits
{
    int depth = 4; // folders below a place's root
    std::chrono::milliseconds time{3000};
    std::size_t entries = 200000; // directory entries looked at, over all places
};

// What a caller hears of a search while it runs, on the thread that runs it.
struct KeyFileSearchHooks
{
    // Asked between folders: true ends the walk.
    std::function<bool()> stopRequested;
    // Each file as soon as it has been found and examined, in the order of the result.
    std::function<void(const FoundKeyFile&)> found;
};

// Walks `places` in their order for files named user.log (any case), each file once, by
// the kinds the folders' listings give. Symbolic links to folders are not followed
// inside a place. A file under a Program Files place is shadowed by the copy that a
// VirtualStore place of its group, walked before it, holds.
KeyFileSearchResult findKeyFiles(const std::vector<SearchPlace>& places,
                                 const KeyFileSearchLimits& limits = {},
                                 const KeyFileSearchHooks& hooks = {});

} // namespace tovek::finder
