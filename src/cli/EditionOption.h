#pragma once

#include "document/Edition.h"

#include <optional>
#include <string>
#include <string_view>

namespace tovek::cli {

// What --edition asks a file to be read as.
struct EditionOption
{
    // auto, the default: the edition the folder's name stands for, as the editor's Open
    // recognises it, or none.
    bool fromFolder = true;
    // Otherwise this edition, or none.
    std::optional<document::Edition> edition;

    // The edition to read a file as whose folder's name stands for `recognised`.
    std::optional<document::Edition> readAs(std::optional<document::Edition> recognised) const
    {
        return fromFolder ? recognised : edition;
    }

    bool operator==(const EditionOption&) const = default;
};

// --edition: "auto", "none" or an edition's number (2005, 06, ...). Throws UsageError
// for anything else.
EditionOption parseEditionOption(std::string_view text);

// --to: an edition by its number; "auto" and "none" mean nothing to write in.
document::Edition parseTargetEdition(std::string_view text);

// What --edition does, for the help of every command that reads a file.
const std::string& editionOptionHelp();

// What convert's --to does, for its help.
const std::string& targetEditionHelp();

} // namespace tovek::cli
