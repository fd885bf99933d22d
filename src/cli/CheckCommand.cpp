#include "cli/Arguments.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/EditionOption.h"
#include "document/KeyFileCheck.h"

#include <array>

namespace tovek::cli {
namespace {

constexpr std::string_view Usage = "check FILE [--edition E]";

constexpr std::array<OptionDefinition, 1> Options = {{
    {"--edition", "", true},
}};

void printHelp(std::ostream& out)
{
    out << "Usage: " << ProgramName << " " << Usage
        << "\n\n"
           "Reports, one finding per line, what a player should know about the key file\n"
           "FILE when it is read as the editor reads it:\n"
           "  - a size that does not fit the layout: too short, or bytes after the last\n"
           "    whole record, which are ignored and dropped by the next save;\n"
           "  - trailer words other than the layout's (0; in the 09 layout 1 and 0);\n"
           "  - a Rookie Mode word other than 0 and 1 (09 layout);\n"
           "  - action indices that the edition's tables have no action for;\n"
           "  - keys bound to more than one action: bindings with the same key code.\n"
           "Prints nothing when there is nothing to report.\n"
           "\n"
           "Options:\n"
        << EditionOptionHelp
        << "  -h, --help     show this text\n"
           "\n"
           "Exit status: 0 when there is nothing to report, 1 when there is, 2 when FILE\n"
           "could not be read.\n";
}

} // namespace

int RunCheck(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    if (AsksForHelp(args)) {
        printHelp(out);
        return ExitDone;
    }
    return RunReportingErrors("check", err, [&] {
        const ParsedArguments parsed = ParseArguments(args, Options);
        const std::filesystem::path fileName = FileOperand(parsed.operands, 1, Usage);
        const auto editionText = parsed.value("--edition");
        const auto choice = editionText ? ParseEditionOption(*editionText) : std::nullopt;

        document::KeyDocument document;
        const document::OpenedFile opened = openKeyFile(document, fileName, choice);
        const std::vector<std::string> findings = document::checkKeyFile(document, opened);
        for (const std::string& finding : findings)
            out << finding << '\n';
        return findings.empty() ? ExitDone : ExitFindings;
    });
}

} // namespace tovek::cli
