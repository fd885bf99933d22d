#include "cli/Arguments.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/EditionOption.h"
#include "cli/FindingOutput.h"
#include "cli/Json.h"
#include "document/KeyFileCheck.h"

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
           "  - keys bound to more than one action: bindings with the same key code\n"
           "    (a line names ten of them at most and counts the rest).\n"
           "Prints nothing when there is nothing to report.\n"
           "\n"
           "Options:\n"
        << editionOptionHelp()
        << "  --json         print one JSON object instead: \"file\" (null for standard\n"
           "                 input), \"edition\" (null for none), \"layout\" and\n"
           "                 \"findings\", one object per finding (none when there is\n"
           "                 nothing to report): \"kind\" (too_short, extra_bytes,\n"
           "                 trailer_word, rookie_mode_word, unknown_action or\n"
           "                 shared_key), \"rows\" (every row it concerns, from 1),\n"
           "                 \"code\" (the shared key's code), \"action\" (the unknown\n"
           "                 action index), \"word\" (the odd word's value), each null\n"
           "                 where it does not apply, \"layout\" (the one read in),\n"
           "                 \"fitting_layout\" (the other layout when the size fits\n"
           "                 that one, else null) and \"message\" (the line printed\n"
           "                 without --json)\n"
           "  -h, --help     show this text\n"
           "\n"
           "Exit status: 0 when there is nothing to report, 1 when there is, 2 when FILE\n"
           "could not be read.\n";
}

void printJson(const document::KeyDocument& document, const document::OpenedFile& opened,
               const std::vector<document::Finding>& findings, std::ostream& out)
{
    out << "{\n" << jsonFileMembers(document, opened) << "  \"findings\": [";
    const char* separator = "\n";
    for (const document::Finding& finding : findings) {
        out << separator << "    ";
        printFindingJson(finding, out);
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
        const std::vector<document::Finding> findings = document::checkKeyFile(document, opened);
        if (parsed.has("--json")) {
            printJson(document, opened, findings, out);
        } else {
            for (const document::Finding& finding : findings)
                out << findingMessage(finding) << '\n';
        }
        return findings.empty() ? ExitDone : ExitFindings;
    });
}

} // namespace tovek::cli
