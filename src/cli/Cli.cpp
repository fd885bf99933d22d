#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/KeyboardLayoutOption.h"
#include "document/Edition.h"

#include <array>
#include <string_view>
#include <vector>

namespace tovek::cli {
namespace {

using Command = int (*)(std::span<const std::string>, std::istream&, std::ostream&, std::ostream&);

constexpr std::array<std::pair<std::string_view, Command>, 5> CommandTable = {{
    {"show", runShow},
    {"set", runSet},
    {"convert", runConvert},
    {"check", runCheck},
    {"find", runFind},
}};

Command findCommand(std::string_view name)
{
    for (const auto& [commandName, command] : CommandTable) {
        if (commandName == name)
            return command;
    }
    return nullptr;
}

void printHelp(std::ostream& out)
{
    out << "Usage: " << ProgramName
        << " COMMAND FILE [OPTIONS]\n"
           "       "
        << ProgramName
        << " --version\n"
           "\n"
           "Reads and changes user.log, the keyboard bindings file of the Tovek hockey\n"
           "games (editions "
        << document::editionNumbers(document::Editions, " and ")
        << "), without the editor's window.\n"
           "\n"
           "Commands:\n"
           "  show      list the header, Rookie Mode and every binding (--json for scripts)\n"
           "  set       give one binding a new key, by code or by name, and save\n"
           "  convert   save the file in the layout of another edition\n"
           "  check     report odd sizes, trailer words, unknown actions and keys bound to\n"
           "            more than one action\n"
           "  find      look for the key files where players have them (no FILE)\n"
           "\n"
           "\""
        << ProgramName
        << " COMMAND --help\" describes a command and its options. FILE \"-\" reads\n"
           "standard input, OUT \"-\" writes standard output.\n"
           "\n"
           "Exit status: 0 done (check: nothing to report), 1 check has something to\n"
           "report, 2 an error, after which no file has been written.\n"
        << KeyboardLayoutOptionHelp;
}

} // namespace

int runCli(std::span<const std::string> args, std::istream& in, std::ostream& out,
           std::ostream& err)
{
    if (args.empty()) {
        err << ProgramName << ": no command given (see \"" << ProgramName << " --help\")\n";
        return ExitFailure;
    }
    const std::string_view name = args.front();
    if (name == "--version") {
        out << ProgramName << " " << TOVEK_VERSION << '\n';
        return ExitDone;
    }
    if (name == "--help" || name == "-h" || name == "help") {
        if (name == "help" && args.size() > 1) {
            const Command command = findCommand(args[1]);
            if (command == nullptr) {
                err << ProgramName << ": unknown command \"" << args[1] << "\" (see \""
                    << ProgramName << " --help\")\n";
                return ExitFailure;
            }
            const std::array<std::string, 1> help = {"--help"};
            return command(help, in, out, err);
        }
        printHelp(out);
        return ExitDone;
    }
    if (const Command command = findCommand(name)) {
        std::vector<std::string> commandArgs(args.begin() + 1, args.end());
        if (asksForHelp(commandArgs)) {
            const int code = command(commandArgs, in, out, err);
            out << KeyboardLayoutOptionHelp;
            return code;
        }
        const int chosen = runReportingErrors(name, err, [&commandArgs](std::string&) {
            applyKeyboardLayoutOption(commandArgs);
            return int{ExitDone};
        });
        if (chosen != ExitDone)
            return chosen;
        return command(commandArgs, in, out, err);
    }
    err << ProgramName << ": unknown command \"" << name << "\" (see \"" << ProgramName
        << " --help\")\n";
    return ExitFailure;
}

} // namespace tovek::cli
