#pragma once

#include "finder/KeyFileFinder.h"

#include <filesystem>
#include <string>

namespace tovek::finder {

// Where a found key file is, in the words players use, in UTF-8: its edition (or, when
// its folder names none, the folder's name) and the prefix, Steam library, bottle or
// Windows folder it is in, with `home` shown as "~". For example
// "Tovek 06 — Steam (Proton), library ~/games/SteamLibrary" or "Tovek 09 — C:\Games".
std::string placeName(const FoundKeyFile& file, const std::filesystem::path& home);

// `path` as place names write a folder, in UTF-8: below `home` as "~/..." (with "/"),
// elsewhere as the system writes it.
std::string homeShortened(const std::filesystem::path& path, const std::filesystem::path& home);

} // namespace tovek::finder
