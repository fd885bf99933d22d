#pragma once

#include "finder/KeyFileFinder.h"

#include <QString>
#include <filesystem>

namespace tovek::app {

// The line the start page shows for a key file the search found: "<edition> — <where>",
// <where> being the file's folder with the home shown as "~". `home` may be empty (as
// on Windows): the folder is then shown in full.
QString foundKeyFileText(const finder::FoundKeyFile& file, const std::filesystem::path& home);

} // namespace tovek::app
