#include "cli/CommandSupport.h"

#include "cli/Paths.h"
#include "cli/UsageError.h"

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

} // namespace tovek::cli
