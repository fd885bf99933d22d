#pragma once

#include "cli/Arguments.h"
#include "document/KeyDocument.h"

#include <array>

namespace tovek::cli {

// --force of set and convert.
inline constexpr OptionDefinition ForceOption = {"--force", "", false};

inline constexpr std::string_view ForceOptionHelp =
    "  --force        save even when FILE's size fits the layout of the editions it\n"
    "                 is not read as, which means it is read as the wrong edition\n";

// Throws KeyFileError naming the file and the reason when the file's size fits the
// layout it was not read in, unless `force`: it was read as the wrong edition, and saving
// it would rewrite it in a shape the game does not read back.
void refuseMisreadFile(const document::KeyDocument& document, const document::OpenedFile& opened,
                       bool force);

} // namespace tovek::cli
