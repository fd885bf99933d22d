#include "cli/Arguments.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/EditionOption.h"
#include "cli/Json.h"
#include "document/KeyFileCheck.h"
#include "document/Utf.h"

#include <array>

namespace tovek::cli {
namespace {

constexpr std::string_view Usage = "check FILE [--edition E] [--json]";

constexpr std::array<OptionDefinition, 2> Options = {{
    {"--edition", "", true},
    {"--json", "", false},
}};

void printHelp(std::ostream& out)
{
    out << "Usage: " << ProgramName << " " << Usage
        << "\n\n"
           "Reports, one finding per line, what a player should know about the key file\n"
           "FILE (\"-\": standard input) when it is read as the editor reads it:\n"
           "  - a size that does not fit the layout: too short, or bytes after the last\n"
           "    whole record, which are ignored and dropped by the next save;\n"
           "  - trailer words other than the layout's (0; in the 09 layout 1 and 0);\n"
           "  - a Rookie Mode word other than 0 and 1 (09 layout);\n"
           "  - action indices that the edition's tables have no action for;\n"
           "  - keys bound to more than one action: bindings with the same key code.\n"
           "Prints nothing when there is nothing to report.\n"
           "\n"
           "Options:\n"
        << editionOptionHelp()
        << "  --json         print one JSON object instead: \"file\" (null for standard\n"
           "                 input), \"edition\" (null for none), \"layout\" and\n"
           "                 \"findings\", a list of the findings' sentences (empty when\n"
           "                 there is nothing to report)\n"
           "  -h, --help     show this text\n"
           "\n"
           "Exit status: 0 when there is nothing to report, 1 when there is, 2 when FILE\n"
           "could not be read.\n";
}

void printJson(const document::KeyDocument& document, const document::OpenedFile& opened,
               const std::vector<std::string>& findings, std::ostream& out)
{
    out << "{\n" << jsonFileMembers(document, opened) << "  \"findings\": [";
    const char* separator = "\n";
    for (const std::string& finding : findings) {
        out << separator << "    " << jsonQuoted(document::fromUtf8(finding));
        separator = ",\n";
    }
    out << (findings.empty() ? "]\n" : "\n  ]\n") << "}\n";
}

} // namespace

int runCheck(std::span<const std::string> args, std::istream& in, std::ostream& out,
             std::ostream& err)
{
    if (asksForHelp(args)) {
        printHelp(out);
        return ExitDone;
    }
    return runReportingErrors("check", err, [&](std::string& shownFile) {
        const ParsedArguments parsed = parseArguments(args, Options);
        const std::string& fileName = fileOperand(parsed.operands, 1, Usage);
        shownFile = shownArgument(fileName);
        const auto editionText = parsed.value("--edition");
        const EditionOption choice =
            editionText ? parseEditionOption(*editionText) : EditionOption();

        document::KeyDocument document;
        const document::OpenedFile opened = openKeyFile(document, fileName, choice, in);
        const std::vector<std::string> findings = document::checkKeyFile(document, opened);
        if (parsed.has("--json")) {
            printJson(document, opened, findings, out);
        } else {
            for (const std::string& finding : findings)
                out << finding << '\n';
        }
        return findings.empty() ? ExitDone : ExitFindings;
    });
}

} // namespace tovek::cli
