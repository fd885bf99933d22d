#pragma once

// Helpers of the command line tests: a way to run a command line in-process and keep
// its exit code and both outputs, on top of the key file images the core's tests use.

#include "cli/Commands.h"
#include "document/KeyBinding.h"
#include "support/KeyFileImages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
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

// The variable that names the folder the player's backups go below.
#ifdef _WIN32
inline constexpr const char* DataHomeVariable = "LOCALAPPDATA";
#else
inline constexpr const char* DataHomeVariable = "XDG_DATA_HOME";
#endif

// The header word of the files the tests write: any value is kept as read.
inline constexpr std::uint32_t Header = 0x45415202;
// Bindings whose extra words and action indices all differ, so that a key written
// into the wrong record, or a record moved, shows.
inline const document::KeyBinding A{31, 0xA0, 0};
inline const document::KeyBinding B{57, 0xB0, 1};
inline const document::KeyBinding C{28, 0xC0, 40};

// `binding` with another key code.
inline document::KeyBinding withCode(document::KeyBinding binding, std::uint32_t code)
{
    binding.keyCode = code;
    return binding;
}

// A path as a command line argument: UTF-8, as main hands arguments over.
inline std::string pathArg(const std::filesystem::path& fileName)
{
    return shown(fileName);
}

struct RunResult
{
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the command line with `input` on its standard input.
inline RunResult runCommand(const std::vector<std::string>& args, const std::string& input = {})
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    RunResult result;
    result.code = runCli(args, in, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The blocks of a listing as find prints its files, each its labelled lines ("File",
// "Edition", ...) with their wrapped lines joined again: a path as it was (the values of
// `paths`), other text with a blank, but after a folder separator, where a path in it
// broke. A block starts with the label `first`.
using LabelledBlock = std::map<std::string, std::string>;
inline std::vector<LabelledBlock> labelledBlocks(const std::string& text, const std::string& first,
                                                 std::initializer_list<std::string> paths)
{
    constexpr std::size_t ValueColumn = 9;
    std::vector<LabelledBlock> blocks;
    std::string label;
    for (const std::string& line : linesOf(text)) {
        if (line.empty()) {
            label.clear();
            continue;
        }
        const std::size_t colon = line.find(':');
        if (!line.starts_with(' ') && colon != std::string::npos && colon < ValueColumn) {
            label = line.substr(0, colon);
            if (label == first)
                blocks.emplace_back();
            if (!blocks.empty())
                blocks.back()[label] = line.size() > ValueColumn ? line.substr(ValueColumn) : "";
        } else if (!blocks.empty() && !label.empty() &&
                   line.starts_with(std::string(ValueColumn, ' '))) {
            std::string& value = blocks.back()[label];
            const bool path = std::find(paths.begin(), paths.end(), label) != paths.end();
            const bool afterFolder = value.ends_with('/') || value.ends_with('\\');
            value += (path || afterFolder ? "" : " ") + line.substr(ValueColumn);
        }
    }
    return blocks;
}

// An error as every command reports it: exit 2, nothing on standard output and one line
// on standard error that holds `message`.
inline void expectError(const RunResult& result, const std::string& message)
{
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.out, "");
    ASSERT_EQ(linesOf(result.err).size(), 1u) << result.err;
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
}

// Writes `bytes` to <scratch>/<folder>/user.log and returns that path.
inline std::filesystem::path writeKeyFile(const ScratchFolder& scratch, const std::string& folder,
                                          const Bytes& bytes)
{
    const std::filesystem::path fileName = scratch / folder / "user.log";
    writeBytes(fileName, bytes);
    return fileName;
}

// Writes `text` to `fileName` byte for byte.
inline void writeText(const std::filesystem::path& fileName, const std::string& text)
{
    const auto* first = reinterpret_cast<const std::byte*>(text.data());
    writeBytes(fileName, Bytes(first, first + text.size()));
}

// Runs `command` on `fileName` with `args` after it.
inline RunResult runOnFile(const std::string& command, const std::filesystem::path& fileName,
                           const std::vector<std::string>& args)
{
    std::vector<std::string> commandLine = {command, pathArg(fileName)};
    commandLine.insert(commandLine.end(), args.begin(), args.end());
    return runCommand(commandLine);
}

// `command` with `args` on a user.log in <scratch>/<folder> that holds `bytes` fails
// with `message` and leaves every file as it was, none added.
inline void expectRefusedLeavingFiles(const std::string& command, const std::string& folder,
                                      const Bytes& bytes, const std::vector<std::string>& args,
                                      const std::string& message)
{
    const ScratchFolder scratch;
    const std::filesystem::path fileName = writeKeyFile(scratch, folder, bytes);
    const auto before = snapshot(scratch.path());
    expectError(runOnFile(command, fileName, args), message);
    EXPECT_EQ(snapshot(scratch.path()), before);
}

} // namespace tovek::cli::test
