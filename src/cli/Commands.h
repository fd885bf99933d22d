#pragma once

#include "cli/Command.h"

#include <istream>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovek::cli {

std::unique_ptr<Command> makeShowCommand();
std::unique_ptr<Command> makeSetCommand();
std::unique_ptr<Command> makeApplyCommand();
std::unique_ptr<Command> makeConvertCommand();
std::unique_ptr<Command> makeCheckCommand();
std::unique_ptr<Command> makeFindCommand();
std::unique_ptr<Command> makeRestoreCommand();

// The commands of tovek-keys-cli, in the order its help lists them.
const std::vector<std::unique_ptr<Command>>& commands();
const Command* findCommand(std::string_view name);

// What the program is, for its help and its manual page.
std::string programDescription();
inline constexpr std::string_view ProgramExitStatus =
    "0 done (check: nothing to report), 1 check has something to report, find found "
    "nothing or restore --list no backup, 2 an error, after which no file has been written.";

// The program's own help: its usage, its commands and the options they all take.
void printProgramHelp(std::ostream& out);

// The whole command line after the program's name: a command and its arguments, or a
// request for help. Reads standard input from `in` where FILE is "-", writes results to
// `out` and any failure as one line to `err`, and returns the exit code (ExitCode).
int runCli(std::span<const std::string> args, std::istream& in, std::ostream& out,
           std::ostream& err);

} // namespace tovek::cli
