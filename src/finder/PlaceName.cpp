#include "finder/PlaceName.h"

#include "document/Edition.h"
#include "document/FileAccess.h"

#include <system_error>

namespace tovek::finder {
namespace fs = std::filesystem;

namespace {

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
        const fs::path realHome = fs::weakly_canonical(home, error);
        for (const fs::path& start : {home, error ? home : realHome}) {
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
    case Owner::Bottle:
        return "Bottles, bottle " + utf8(place.ownerFolder.filename());
    }
    return {};
}

} // namespace

std::string homeShortened(const fs::path& path, const fs::path& home)
{
    return shortened(path, home);
}

std::string placeName(const FoundKeyFile& file, const fs::path& home)
{
    std::string name;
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
