#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string>

namespace tovek::cli {

// The commands of tovek-keys-cli. Each takes the arguments after its own name, reads
// standard input from `in` when FILE is "-", writes its result to `out` and any failure
// as one line to `err`, and returns the exit code (ExitCode). None of them writes a
// file when it fails.

int runShow(std::span<const std::string> args, std::istream& in, std::ostream& out,
            std::ostream& err);
int runSet(std::span<const std::string> args, std::istream& in, std::ostream& out,
           std::ostream& err);
int runConvert(std::span<const std::string> args, std::istream& in, std::ostream& out,
               std::ostream& err);
int runCheck(std::span<const std::string> args, std::istream& in, std::ostream& out,
             std::ostream& err);
// Looks for key files where players keep them; reads no FILE.
int runFind(std::span<const std::string> args, std::istream& in, std::ostream& out,
            std::ostream& err);

// The whole command line after the program's name: a command and its arguments, or a
// request for help.
int runCli(std::span<const std::string> args, std::istream& in, std::ostream& out,
           std::ostream& err);

} // namespace tovek::cli
