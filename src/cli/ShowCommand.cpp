#include "cli/Arguments.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/EditionOption.h"
#include "cli/Json.h"
#include "cli/TextTable.h"
#include "document/ActionTables.h"
#include "document/FileAccess.h"
#include "document/Utf.h"
#include "keys/KeyNames.h"

#include <array>
#include <cstdio>

namespace tovek::cli {
namespace {

constexpr std::string_view Usage = "show FILE [--edition E] [--json]";

constexpr std::array<OptionDefinition, 2> Options = {{
    {"--edition", "", true},
    {"--json", "", false},
}};

void printHelp(std::ostream& out)
{
    out << "Usage: " << ProgramName << " " << Usage
        << "\n\n"
           "Lists the key file FILE (\"-\": standard input) as the editor shows it after\n"
           "File > Open: the header word, the layout, Rookie Mode and one row per binding\n"
           "with its row number (counting from 1: the ROW that \"set\" takes), extended\n"
           "mark (Y for key codes 128 to 255), action name, key name, key code, action\n"
           "index and extra word.\n"
           "\n"
           "Options:\n"
        << EditionOptionHelp
        << "  --json         print one JSON object instead: \"file\", \"edition\" (null for\n"
           "                 none), \"layout\" (\"2005-08\" or \"09\"), \"header\", "
           "\"rookie_mode\"\n"
           "                 and \"bindings\", each with \"row\", \"scan_code\", \"extended\",\n"
           "                 \"key\", \"action_index\", \"action\", \"description\" and "
           "\"extra\".\n"
           "                 Line breaks inside descriptions are written as \\r; \"file\" is\n"
           "                 null for standard input.\n"
           "  -h, --help     show this text\n"
           "\n"
           "Exit status: 0 when FILE was listed, 2 when it could not be read.\n";
}

std::string hexWord(std::uint32_t word)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(word));
    return text;
}

std::string editionLine(const document::KeyDocument& file, const document::OpenedFile& opened,
                        bool chosen)
{
    const std::string name = document::editionName(opened.edition);
    if (chosen)
        return name + " (chosen with --edition)";
    if (file.fileName().empty())
        return name + " (standard input has no folder name to recognise one by)";
    if (opened.recognised)
        return name + " (recognised from the folder's name)";
    return name + " (no edition recognised from the folder's name)";
}

void printText(const document::KeyDocument& file, const document::OpenedFile& opened, bool chosen,
               std::ostream& out)
{
    const document::FileLayout layout = document::layoutFor(opened.edition);
    out << "File:        "
        << (file.fileName().empty() ? "standard input"
                                    : printableText(document::displayPath(file.fileName())))
        << '\n'
        << "Edition:     " << editionLine(file, opened, chosen) << '\n'
        << "Layout:      " << document::layoutName(layout) << '\n'
        << "Header:      " << hexWord(file.header()) << '\n'
        << "Rookie Mode: " << (file.rookieMode() ? "on" : "off")
        << (layout == document::FileLayout::Layout09 ? ""
                                                     : " (the 2005-08 layout holds no Rookie Mode)")
        << '\n'
        << "Bindings:    " << file.bindingCount() << '\n';
    if (file.bindingCount() == 0)
        return;

    using Align = TextTable::Align;
    TextTable table({Align::Right, Align::Left, Align::Left, Align::Left, Align::Right,
                     Align::Right, Align::Left});
    table.addRow({"Row", "Extended", "Action", "Key", "Code", "Index", "Extra"});
    const document::ActionTable& actions = document::actionTableFor(opened.edition);
    for (std::size_t i = 0; i < file.bindingCount(); ++i) {
        const document::KeyBinding& binding = file.binding(i);
        table.addRow(
            {std::to_string(i + 1), document::toUtf8(keys::extendedMark(binding.keyCode)),
             document::toUtf8(document::actionNameText(actions, binding.actionIndex)),
             document::toUtf8(keys::scanCodeToText(static_cast<std::int32_t>(binding.keyCode))),
             std::to_string(binding.keyCode), std::to_string(binding.actionIndex),
             hexWord(binding.extra)});
    }
    out << '\n';
    table.print(out);
}

void printJson(const document::KeyDocument& file, const document::OpenedFile& opened,
               std::ostream& out)
{
    out << "{\n"
        << jsonFileMembers(file, opened) << "  \"header\": " << file.header() << ",\n"
        << "  \"rookie_mode\": " << (file.rookieMode() ? "true" : "false") << ",\n"
        << "  \"bindings\": [";
    const document::ActionTable& actions = document::actionTableFor(opened.edition);
    const char* separator = "\n";
    for (std::size_t i = 0; i < file.bindingCount(); ++i) {
        const document::KeyBinding& binding = file.binding(i);
        out << separator << "    {\"row\": " << i + 1 << ", \"scan_code\": " << binding.keyCode
            << ", \"extended\": " << (keys::isExtendedKeyCode(binding.keyCode) ? "true" : "false")
            << ", \"key\": "
            << jsonQuoted(keys::scanCodeToText(static_cast<std::int32_t>(binding.keyCode)))
            << ", \"action_index\": " << binding.actionIndex << ", \"action\": "
            << jsonQuoted(document::actionNameText(actions, binding.actionIndex))
            << ", \"description\": "
            << jsonQuoted(document::actionDescriptionText(actions, binding.actionIndex))
            << ", \"extra\": " << binding.extra << "}";
        separator = ",\n";
    }
    out << (file.bindingCount() == 0 ? "]\n" : "\n  ]\n") << "}\n";
}

} // namespace

int runShow(std::span<const std::string> args, std::istream& in, std::ostream& out,
            std::ostream& err)
{
    if (asksForHelp(args)) {
        printHelp(out);
        return ExitDone;
    }
    return runReportingErrors("show", err, [&](std::string& shownFile) {
        const ParsedArguments parsed = parseArguments(args, Options);
        const std::string& fileName = fileOperand(parsed.operands, 1, Usage);
        shownFile = shownArgument(fileName);
        const auto choice = parsed.value("--edition");
        document::KeyDocument file;
        const document::OpenedFile opened =
            openKeyFile(file, fileName, choice ? parseEditionOption(*choice) : std::nullopt, in);
        if (parsed.has("--json"))
            printJson(file, opened, out);
        else
            printText(file, opened, choice.has_value() && choice != "auto", out);
        return ExitDone;
    });
}

} // namespace tovek::cli
