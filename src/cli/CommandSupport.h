#pragma once

#include "cli/Arguments.h"
#include "cli/EditionOption.h"
#include "document/FileLock.h"
#include "document/KeyDocument.h"
#include "document/MessageText.h"

#include <cstddef>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovek::cli {

inline constexpr std::string_view ProgramName = "tovek-keys-cli";

enum ExitCode : int
{
    ExitDone = 0,     // done; for check: nothing to report
    ExitFindings = 1, // check found something to report
    ExitFailure = 2,  // bad arguments or a failed read or write; nothing was written
};

// FILE or OUT given as "-": standard input where a file is read, standard output where
// one is written.
inline constexpr std::string_view StandardStream = "-";

// Runs one command's body and turns whatever it throws into a single line on `err`
// (so a file name holding a line break cannot split it) and ExitFailure. The body sets
// `file` to FILE as messages name it as soon as it knows it, so that even a failure
// that does not know its file (a lack of memory, say) is reported with it.
int runReportingErrors(std::string_view command, std::ostream& err,
                       const std::function<int(std::string& file)>& body);

// FILE as messages name it before it is opened: as given, or "standard input".
std::string shownArgument(const std::string& file);

// Everything `in` holds, as any file is read: read no further than the bound of a key
// file (document::MaxKeyFileSize) and one block. Throws KeyFileError naming standard
// input when it holds more or cannot be read.
std::vector<std::byte> readStandardInput(std::istream& in);

// Opens FILE with the editor's Open: the edition is `choice` when --edition names one,
// else the one the folder's name stands for, else none. FILE "-" reads standard input
// `in`, which has no folder: its edition is `choice` or none. Every failure names the
// file: one too short for its layout is reported with its size before the core's own
// words, and a lack of memory as such.
document::OpenedFile openKeyFile(document::KeyDocument& document, const std::string& file,
                                 const EditionOption& choice, std::istream& in);

// The stream a save's summary goes to: standard error `err` when the file went to
// standard output, as "-" or as a name for it such as /dev/stdout, else `out`.
std::ostream& summaryStream(const document::KeyDocument& document,
                            const std::optional<std::string>& output, std::ostream& out,
                            std::ostream& err);

// The lock a command that saves over FILE holds from reading it to saving it, so that
// concurrent commands on one file never lose each other's changes. None for "-".
std::unique_ptr<document::FileLock> lockForUpdate(const std::string& file);

// Prints a save's one-line summary to `out`. When it cannot be written there, says so
// first on `err`, then the summary, and marks `out` (outputFailureReported): the save
// itself succeeded.
void printSummary(std::string_view command, const std::string& summary, std::ostream& out,
                  std::ostream& err);
bool outputFailureReported(std::ostream& out);

// As messages write what a player gave and the files they name (document/MessageText.h).
using document::printableText;
using document::quotedText;
using document::shownFileName;

// -o OUT of set and convert: nothing to save over FILE, "-" for standard output. Throws
// UsageError for an empty OUT, and when FILE is standard input and OUT is missing.
std::optional<std::string> outputOption(const ParsedArguments& parsed, const std::string& file);

// Saves the document in `layout` to OUT, to standard output `out` when OUT is "-", or
// over the file it was read from (see document::saveFile); OUT may be a pipe or a
// device. Returns how a summary says where it went: `saved "<path>"` or
// `wrote standard output`. Throws KeyFileError when standard output cannot be written.
std::string saveKeyFile(document::KeyDocument& document, const std::optional<std::string>& output,
                        document::FileLayout layout, std::ostream& out);

} // namespace tovek::cli
