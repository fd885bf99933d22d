#pragma once

#include "cli/Arguments.h"
#include "document/KeyDocument.h"

#include <array>
#include <istream>
#include <optional>
#include <string>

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

// Opens a key file that set or convert will write back: refuses a misread one unless
// `force`, and gives the edition it was read as. Only the records are kept: the bytes
// as read need not stay beside the image that is written.
document::Edition openForRewrite(document::KeyDocument& document, const std::string& file,
                                 std::optional<document::Edition> choice, std::istream& in,
                                 bool force);

} // namespace tovek::cli
