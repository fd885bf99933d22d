#pragma once

#include "document/Edition.h"

#include <optional>
#include <string>
#include <string_view>

namespace tovek::cli {

// --edition: nothing for "auto" (recognise from the folder, as the editor's Open does),
// document::NoEdition for "none", or the edition named by its number: 2005, 06, 07, 08 or 09.
// Throws UsageError for anything else.
std::optional<document::Edition> parseEditionOption(std::string_view text);

// --to: an edition by its number; "auto" and "none" mean nothing to write in.
document::Edition parseTargetEdition(std::string_view text);

// The option's help lines, shared by every command that reads a file.
inline constexpr std::string_view EditionOptionHelp =
    "  --edition E    the edition FILE is read as: auto (the default: the edition named\n"
    "                 by the folder that holds FILE, as the editor's Open recognises it,\n"
    "                 otherwise none), none, 2005, 06, 07, 08 or 09. 2005 to 08 and none\n"
    "                 read the 2005-08 layout, 09 the 09 layout with its Rookie Mode word;\n"
    "                 none names the actions as Tovek 09 does.\n";

} // namespace tovek::cli
