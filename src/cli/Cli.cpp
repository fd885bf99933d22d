/*
 * Chooses what the program does from its first argument and returns the exit status. The program's
 * own options and the shell completion request are handled here; other words are looked up in the
 * list of commands, and the command found runs with the arguments after its name. The same list
 * feeds the general help, so a command added to it can be both run and found in the help.
 */
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/Completion.h"
#include "document/Edition.h"

#include <algorithm>
#include <string>

namespace tovek::cli {
namespace {

// A leading dash decides the wording: "-x" is called an unknown option, "x" an unknown command.
// The text ends its own line, so callers print it as it is.
std::string unknownCommand(std::string_view name)
{
    return std::string(ProgramName) + ": unknown " +
           (name.starts_with('-') ? "option" : "command") + " \"" + std::string(name) +
           "\" (see \"" + std::string(ProgramName) + " --help\")\n";
}

// The program's own options take nothing after them but, for help, a command's name:
// more is refused as a command refuses operands it does not take.
bool refusesOperands(std::span<const std::string> args, std::size_t allowed,
                     std::string_view synopsis, std::ostream& err)
{
    // The first argument is the option itself, hence the 1. "--version x" has two arguments where
    // one is allowed and is refused, while "help show" has two of two and passes.
    if (args.size() <= 1 + allowed)
        return false;
    err << ProgramName << ": too many operands, expected: " << synopsis << " (see \"" << ProgramName
        << " --help\")\n";
    return true;
}

bool isHelp(std::string_view name)
{
    return name == "--help" || name == "-h" || name == "help";
}

} // namespace

// The list is built on the first call and kept until the program ends, so the pointers findCommand
// returns stay valid throughout a run. The order here is the order in the help. The commands are
// pushed one by one because an initializer list would have to copy the unique_ptrs.
const std::vector<std::unique_ptr<Command>>& commands()
{
    static const std::vector<std::unique_ptr<Command>> list = [] {
        std::vector<std::unique_ptr<Command>> made;
        made.push_back(makeShowCommand());
        made.push_back(makeSetCommand());
        made.push_back(makeApplyCommand());
        made.push_back(makeConvertCommand());
        made.push_back(makeCheckCommand());
        made.push_back(makeFindCommand());
        return made;
    }();
    return list;
}

// The name must match in full and in the same case; otherwise the result is null, which both uses
// in runCli test for.
const Command* findCommand(std::string_view name)
{
    const auto& list = commands();
    const auto found = std::find_if(
        list.begin(), list.end(), [name](const auto& command) { return command->name() == name; });
    return found == list.end() ? nullptr : found->get();
}

std::string programDescription()
{
    return "Reads and changes user.log, the keyboard bindings file of the Tovek hockey games "
           "(editions " +
           document::editionNumbers(document::Editions, " and ") +
           "), without the editor's window.";
}

void printProgramHelp(std::ostream& out)
{
    out << "Usage: " << ProgramName << " COMMAND [ARGUMENT]...\n"
        << "       " << ProgramName << " --version\n\n"
        << wrapText(programDescription(), 0, HelpWidth, 0) << "\nCommands:\n";
    // The longest name sets the column of all summaries, so this pass has to end before the first
    // line is printed.
    std::size_t width = 0;
    for (const auto& command : commands())
        width = std::max(width, command->name().size());
    for (const auto& command : commands()) {
        const std::size_t column = 2 + width + 3;
        // wrapText starts the first line with blanks up to the column, and the name overwrites as
        // many of them as it needs. With a longest name of 7 the column is 12, and "check" with
        // its two leading blanks replaces 7 of the 12, so the summary does not move.
        out << wrapText(command->declaration().summary, column, HelpWidth, column)
                   .replace(0, 2 + command->name().size(), "  " + std::string(command->name()));
    }
    out << '\n'
        << wrapText(std::string("\"").append(ProgramName) +
                        " COMMAND --help\" describes a command and its options. FILE \"-\" "
                        "reads standard input, OUT \"-\" writes standard output.",
                    0, HelpWidth, 0)
        << '\n'
        << wrapText("Exit status: " + std::string(ProgramExitStatus), 0, HelpWidth, 0)
        << "\nEvery command also takes:\n";
    for (const Option& option : commonOptions())
        out << helpItem(optionLabel(option), option.help);
}

int runCli(std::span<const std::string> args, std::istream& in, std::ostream& out,
           std::ostream& err)
{
    // Naming no command is an error on err with a failing status; the help text itself is printed
    // only when asked for.
    if (args.empty()) {
        err << ProgramName << ": no command given (see \"" << ProgramName << " --help\")\n";
        return ExitFailure;
    }
    const std::string_view name = args.front();
    if (name == "--version") {
        if (refusesOperands(args, 0, "--version", err))
            return ExitFailure;
        out << ProgramName << " " << TOVEK_VERSION << '\n';
        return ExitDone;
    }
    if (isHelp(name)) {
        if (refusesOperands(args, 1, std::string(name) + " [COMMAND]", err))
            return ExitFailure;
        // "help NAME" prints the same text as "NAME --help", as both end in printHelp.
        if (args.size() > 1) {
            const Command* command = findCommand(args[1]);
            if (command == nullptr) {
                err << unknownCommand(args[1]);
                return ExitFailure;
            }
            command->printHelp(out);
            return ExitDone;
        }
        printProgramHelp(out);
        return ExitDone;
    }
    if (name == CompletionCommand) {
        // The shell's completion function asks here: INDEX WORD... (see Completion.h).
        const auto index = args.size() > 1 ? parseDecimal(args[1], args.size()) : std::nullopt;
        // An index exists only when there were at least two arguments, which subspan(2) needs. A
        // missing or unusable index prints nothing and still counts as done, so the shell shows no
        // error while the player types.
        if (index) {
            for (const std::string& candidate : completions(args.subspan(2), *index))
                out << candidate << '\n';
        }
        return ExitDone;
    }
    // The command's own name is cut off, so run sees only the options and operands meant for it.
    if (const Command* command = findCommand(name))
        return command->run(args.subspan(1), {in, out, err});
    err << unknownCommand(name);
    return ExitFailure;
}

} // namespace tovek::cli
