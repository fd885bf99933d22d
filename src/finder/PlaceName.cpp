/*
 * Builds the one-line UTF-8 label of a found key file: its edition or folder name, a dash, then
 * the text for the place that holds it. Folders are shortened by comparing path components with
 * the home, both as given and as resolved on disk. For a list, all plain labels are made first,
 * and the repeated ones then get their folder added.
 */
#include "finder/PlaceName.h"

#include "document/Edition.h"
#include "document/FileAccess.h"

#include <algorithm>
#include <system_error>

namespace tovek::finder {
namespace fs = std::filesystem;

namespace {

// u8string() yields char8_t text in C++20, which does not convert to std::string, so the bytes are
// copied over unchanged.
std::string utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// The places' folders are real paths; the home is compared as given and as its real path.
std::string shortened(const fs::path& folder, const fs::path& home)
{
    if (!home.empty()) {
        std::error_code error;
        // The error_code overload keeps a home that cannot be resolved from throwing; the loop
        // then just tries the given home twice.
        const fs::path realHome = fs::weakly_canonical(home, error);
        for (const fs::path& start : {home, error ? home : realHome}) {
            // With home /home/p, the folder /home/p/.wine gives ".wine" and is shown as "~/.wine",
            // while /home/pat gives "../pat" and is passed over. An empty result means no relative
            // path exists, as between two Windows drives.
            const fs::path below = folder.lexically_relative(start);
            if (below.empty() || *below.begin() == "..")
                continue;
            if (below == ".")
                return "~";
            const std::u8string text = below.generic_u8string();
            return "~/" + std::string(text.begin(), text.end());
        }
    }
    return document::displayPath(folder);
}

std::string ownerText(const SearchPlace& place, const fs::path& home)
{
    using Owner = SearchPlace::Owner;
    switch (place.owner) {
    case Owner::Windows:
        return document::displayPath(place.root);
    case Owner::WinePrefix:
        return "Wine prefix " + shortened(place.ownerFolder, home);
    case Owner::ProtonPrefix:
        return "Steam (Proton), library " + shortened(place.ownerFolder, home);
    case Owner::SteamLibrary:
        return "Steam library " + shortened(place.ownerFolder, home);
    case Owner::LutrisPrefix:
        return "Lutris prefix " + shortened(place.ownerFolder, home);
    case Owner::HeroicPrefix:
        return "Heroic prefix " + shortened(place.ownerFolder, home);
    case Owner::HeroicGames:
        return "Heroic games folder " + shortened(place.ownerFolder, home);
    case Owner::PlayOnLinuxPrefix:
        // Only the last component is shown, so ownerFolder must not end in a separator, which
        // would leave filename() empty.
        return "PlayOnLinux virtual drive " + utf8(place.ownerFolder.filename());
    case Owner::CrossOverBottle:
        return "CrossOver bottle " + utf8(place.ownerFolder.filename());
    case Owner::Bottle:
        return "Bottles, bottle " + utf8(place.ownerFolder.filename());
    }
    return {};
}

// The folder holding `file`, within what its place's name already shows.
std::string folderWithin(const FoundKeyFile& file, const fs::path& home)
{
    const fs::path folder = file.path.parent_path();
    // This must be the same folder that ownerText() prints, or the added part would not continue
    // from the name before it.
    const fs::path& shown =
        file.place.owner == SearchPlace::Owner::Windows ? file.place.root : file.place.ownerFolder;
    const fs::path below = folder.lexically_relative(shown);
    // A file directly in the shown folder (".") or outside it has no useful remainder, so its
    // whole folder is given.
    if (shown.empty() || below.empty() || *below.begin() == ".." || below == ".")
        return shortened(folder, home);
    return document::displayPath(below);
}

} // namespace

std::string homeShortened(const fs::path& path, const fs::path& home)
{
    return shortened(path, home);
}

std::vector<std::string> placeNames(const std::vector<FoundKeyFile>& files, const fs::path& home)
{
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const FoundKeyFile& file : files)
        names.push_back(placeName(file, home));
    // Counting needs the unchanged names: were the first of two equal names extended in place, the
    // second would count once and stay bare.
    std::vector<std::string> distinct = names;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (std::count(names.begin(), names.end(), names[i]) > 1)
            distinct[i] += ", in " + folderWithin(files[i], home);
    }
    return distinct;
}

std::string placeName(const FoundKeyFile& file, const fs::path& home)
{
    std::string name;
    // A file directly in a root folder has a parent without a filename, so its own name is used
    // instead.
    if (file.edition)
        name = document::editionName(file.edition);
    else if (const fs::path folder = file.path.parent_path().filename(); !folder.empty())
        name = utf8(folder);
    else
        name = utf8(file.path.filename());
    name += " \xE2\x80\x94 " + ownerText(file.place, home); // an em dash
    // Within a prefix this is the copy the game reads, beside the installed one.
    if (file.place.kind == SearchPlace::Kind::VirtualStore &&
        file.place.owner != SearchPlace::Owner::Windows)
        name += ", VirtualStore copy";
    return name;
}

} // namespace tovek::finder
