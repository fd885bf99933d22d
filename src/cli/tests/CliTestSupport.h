#pragma once

// Helpers of the command line tests: a way to run a command line in-process and keep
// its exit code and both outputs, on top of the key file images the core's tests use.

#include "Commands.h"
#include "KeyBinding.h"
#include "KeyFileImages.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace tovek::cli::test {

// Key file images, scratch folders and snapshots, as the core's tests use them.
using namespace tovek::test;

// A path as a command line argument: UTF-8, as main hands arguments over.
inline std::string Arg(const std::filesystem::path& fileName)
{
    return Shown(fileName);
}

struct RunResult
{
    int code = -1;
    std::string out;
    std::string err;
};

inline RunResult RunCommand(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    RunResult result;
    result.code = RunCli(args, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace tovek::cli::test
