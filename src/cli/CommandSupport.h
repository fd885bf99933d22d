#pragma once

#include "document/KeyDocument.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace tovek::cli {

inline constexpr std::string_view ProgramName = "tovek-keys-cli";

enum ExitCode : int
{
    ExitDone = 0,     // done; for check: nothing to report
    ExitFindings = 1, // check found something to report
    ExitFailure = 2,  // bad arguments or a failed read or write; nothing was written
};

// Runs one command's body and turns whatever it throws into a single line on `err`
// (so a file name holding a line break cannot split it) and ExitFailure.
int RunReportingErrors(std::string_view command, std::ostream& err,
                       const std::function<int()>& body);

// FILE, the first of the `expected` operands a command takes; throws UsageError when
// there are fewer or more operands, or FILE is an empty name.
std::filesystem::path FileOperand(std::span<const std::string> operands, std::size_t expected,
                                  std::string_view usage);

// Opens FILE with the editor's Open: the edition is `choice` when --edition names one,
// else the one the folder's name stands for, else none. A file too short for its layout
// is reported with its name and size before the core's own words.
document::OpenedFile openKeyFile(document::KeyDocument& document,
                                 const std::filesystem::path& fileName,
                                 std::optional<document::Edition> choice);

} // namespace tovek::cli
