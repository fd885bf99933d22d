#pragma once

#include "cli/EditionOption.h"
#include "document/KeyDocument.h"

#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace tovek::cli {

// What --force does, for the help of the commands that save.
inline constexpr std::string_view ForceOptionHelp =
    "save even a FILE that does not fit the layout it is read in: its size fits the other "
    "layout (it is read as the wrong edition) or neither, or it does not end with the layout's "
    "trailer (it may be damaged)";

// Throws KeyFileError naming the file and how it does not fit its layout (see
// KeyDocument::fit) unless `force`: saving such a file rewrites it in a shape the game
// may not read as before.
void refuseMisreadFile(const document::KeyDocument& document, const document::OpenedFile& opened,
                       bool force);

// Opens a key file that set or convert will write back: refuses one that does not fit
// unless `force`, and gives the edition it was read as.
std::optional<document::Edition> openForRewrite(document::KeyDocument& document,
                                                const std::string& file,
                                                const EditionOption& choice, std::istream& in,
                                                bool force);

} // namespace tovek::cli
