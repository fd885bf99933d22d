#pragma once

#include "cli/Arguments.h"
#include "cli/EditionOption.h"
#include "document/KeyDocument.h"

#include <array>
#include <istream>
#include <optional>
#include <string>

namespace tovek::cli {

// --force of set and convert.
inline constexpr OptionDefinition ForceOption = {"--force", "", false};

inline constexpr std::string_view ForceOptionHelp =
    "  --force        save even a FILE that does not fit the layout it is read in:\n"
    "                 its size fits the other layout (it is read as the wrong\n"
    "                 edition) or neither, or it does not end with the layout's\n"
    "                 trailer (it may be damaged)\n";

// Throws KeyFileError naming the file and its misfit (see KeyDocument::misfit) unless
// `force`: saving such a file rewrites it in a shape the game may not read as before.
void refuseMisreadFile(const document::KeyDocument& document, const document::OpenedFile& opened,
                       bool force);

// Opens a key file that set or convert will write back: refuses a misfitting one unless
// `force`, and gives the edition it was read as.
std::optional<document::Edition> openForRewrite(document::KeyDocument& document,
                                                const std::string& file,
                                                const EditionOption& choice, std::istream& in,
                                                bool force);

} // namespace tovek::cli
