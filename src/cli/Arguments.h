#pragma once

#include "document/MessageText.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovek::cli {

// One option a command accepts: its long name ("--edition"), an optional short name
// ("-o"), the name of the value that follows it in help texts ("OUT"; none for a flag)
// and what it does, for the help texts.
struct Option
{
    std::string_view name;
    std::string_view shortName;
    std::string_view value;
    std::string_view help;

    bool takesValue() const { return !value.empty(); }
};

// A command's arguments after parsing: operands in order, options by long name.
struct ParsedArguments
{
    std::vector<std::string> operands;
    std::map<std::string, std::string, std::less<>> options; // flags map to ""

    bool has(std::string_view name) const { return options.contains(name); }
    std::optional<std::string> value(std::string_view name) const;
};

// The option called `name`, by its long or short name; none when there is no such option.
const Option* findOption(std::span<const Option> options, std::string_view name);

// Options may stand before, between or after the operands; a value follows as the next
// argument, after "=" ("--edition=09") or straight after a short name ("-oOUT"). "--"
// ends the options. "-" alone and "-"
// followed by a digit are operands, so that "-1" is refused as a row, not as an option.
// Throws UsageError for an unknown or repeated option, or a missing value.
ParsedArguments parseArguments(std::span<const std::string> args, std::span<const Option> options);

// True when "--help" or "-h" stands before any "--": help wins over every other error.
bool asksForHelp(std::span<const std::string> args);

// A plain decimal number (document/MessageText.h).
using document::parseDecimal;

} // namespace tovek::cli
