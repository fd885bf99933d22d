/*
 * Splits a command's arguments into operands and options in one pass from left to right, guided by
 * the command's option table. Either spelling of an option is looked up there and stored under its
 * long name, which is the name to ask for later. The search for a help request is a separate scan
 * that needs no table, so it works on arguments the parser would refuse.
 */
#include "cli/Arguments.h"

#include "cli/UsageError.h"

#include <algorithm>

namespace tovek::cli {
namespace {

// The size test comes first so that arg[1] exists; it also makes "" an operand.
bool isOperand(std::string_view arg)
{
    return arg.size() < 2 || arg[0] != '-' || (arg[1] >= '0' && arg[1] <= '9');
}

} // namespace

const Option* findOption(std::span<const Option> options, std::string_view name)
{
    const auto found = std::find_if(options.begin(), options.end(), [name](const Option& o) {
        // Without the empty check, an empty name would match an option that has no short name.
        return o.name == name || (!o.shortName.empty() && o.shortName == name);
    });
    // The pointer leads into the caller's table and is valid only as long as that is.
    return found == options.end() ? nullptr : &*found;
}

std::optional<std::string> ParsedArguments::value(std::string_view name) const
{
    // An option that was given without a value yields "", one not given yields nullopt.
    const auto found = options.find(name);
    if (found == options.end())
        return std::nullopt;
    return found->second;
}

ParsedArguments parseArguments(std::span<const std::string> args, std::span<const Option> options)
{
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || isOperand(arg)) {
            parsed.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const bool longForm = arg.starts_with("--");
        // "--name=value", or "-oVALUE": a short name is one letter.
        const std::size_t valueStart = longForm ? arg.find('=') : 2;
        // "--edition=09" has its "=" at 9, so the name is "--edition" and the value starts at 10.
        // Without "=", npos keeps the whole argument.
        const std::string_view name = std::string_view(arg).substr(0, valueStart);
        const Option* option = findOption(options, name);
        if (option == nullptr)
            throw UsageError("unknown option \"" + std::string(longForm ? name : arg) + "\"");
        const bool attached = longForm ? valueStart != std::string::npos : arg.size() > 2;
        const std::string longName(option->name);
        // Keys are long names, so a short and a long spelling of one option also count as a
        // repeat.
        if (parsed.has(longName))
            throw UsageError("option " + longName + " is given twice");

        std::string value;
        if (attached) {
            if (!option->takesValue())
                throw UsageError("option " + longName + " takes no value");
            value = arg.substr(longForm ? valueStart + 1 : valueStart);
        } else if (option->takesValue()) {
            if (i + 1 >= args.size())
                throw UsageError("option " + longName + " needs a value");
            // The next argument is taken whatever it looks like, even "--"; advancing i keeps the
            // loop from parsing it again.
            value = args[++i];
        }
        parsed.options.emplace(longName, std::move(value));
    }
    return parsed;
}

bool asksForHelp(std::span<const std::string> args)
{
    for (const std::string& arg : args) {
        if (arg == "--")
            return false;
        if (arg == "--help" || arg == "-h")
            return true;
    }
    return false;
}

} // namespace tovek::cli
