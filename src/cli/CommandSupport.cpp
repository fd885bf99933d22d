#include "cli/CommandSupport.h"

#include "cli/Paths.h"
#include "cli/UsageError.h"
#include "document/FileAccess.h"
#include "document/KeyFileError.h"

#include <exception>
#include <string>

namespace tovek::cli {
namespace {

std::string oneLine(std::string_view text)
{
    std::string line(text);
    for (char& c : line) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return line;
}

} // namespace

int RunReportingErrors(std::string_view command, std::ostream& err,
                       const std::function<int()>& body)
{
    const std::string prefix = std::string(ProgramName) + " " + std::string(command) + ": ";
    try {
        return body();
    } catch (const UsageError& error) {
        err << prefix << oneLine(error.what()) << " (see \"" << ProgramName << " " << command
            << " --help\")\n";
    } catch (const std::exception& error) {
        // document::KeyFileError and the file system's errors already name the file.
        err << prefix << oneLine(error.what()) << "\n";
    }
    return ExitFailure;
}

std::filesystem::path FileOperand(std::span<const std::string> operands, std::size_t expected,
                                  std::string_view usage)
{
    if (operands.size() != expected)
        throw UsageError((operands.size() < expected ? "missing operands" : "too many operands") +
                         std::string(", expected: ") + std::string(usage));
    if (operands.front().empty())
        throw UsageError("FILE is an empty name");
    return PathFromArgument(operands.front());
}

document::OpenedFile openKeyFile(document::KeyDocument& document,
                                 const std::filesystem::path& fileName,
                                 std::optional<document::Edition> choice)
{
    const auto chooseEdition = [choice](std::optional<document::Edition> recognised) {
        return choice.value_or(recognised.value_or(document::NoEdition));
    };
    try {
        return document.open(FullPath(fileName), chooseEdition);
    } catch (const document::KeyFileTooShortError& error) {
        // The core's message alone does not say which file failed or why.
        throw document::KeyFileError(
            "Cannot read file \"" + document::DisplayPath(document.fileName()) + "\" (" +
            std::to_string(error.fileSize()) + " bytes) in the " +
            std::string(document::layoutName(error.layout())) + " layout. " + error.what());
    }
}

} // namespace tovek::cli
