#pragma once

#include <ostream>
#include <span>
#include <string>

namespace tovek::cli {

// The commands of tovek-keys-cli. Each takes the arguments after its own name, writes
// its result to `out` and any failure as one line to `err`, and returns the exit code
// (ExitCode). None of them writes a file when it fails.

int RunShow(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int RunSet(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int RunConvert(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int RunCheck(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// The whole command line after the program's name: a command and its arguments, or a
// request for help.
int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err);

} // namespace tovek::cli
