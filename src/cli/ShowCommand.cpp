#include "cli/Arguments.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/EditionOption.h"
#include "cli/Json.h"
#include "cli/OpenedKeyFile.h"
#include "cli/Paths.h"
#include "cli/TextTable.h"
#include "cli/Utf.h"
#include "document/ActionTables.h"
#include "document/FileAccess.h"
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
           "Lists the key file FILE as the editor shows it after File > Open: the header\n"
           "word, the layout, Rookie Mode and one row per binding with its row number\n"
           "(counting from 1: the ROW that \"set\" takes), extended mark (Y for key codes\n"
           "128 to 255), action name, key name, key code, action index and extra word.\n"
           "\n"
           "Options:\n"
        << EditionOptionHelp
        << "  --json         print one JSON object instead: \"file\", \"edition\" (null for\n"
           "                 none), \"layout\" (\"2005-08\" or \"09\"), \"header\", "
           "\"rookie_mode\"\n"
           "                 and \"bindings\", each with \"row\", \"scan_code\", \"extended\",\n"
           "                 \"key\", \"action_index\", \"action\", \"description\" and "
           "\"extra\".\n"
           "                 Line breaks inside descriptions are written as \\r.\n"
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

std::string editionLine(const OpenedKeyFile& file, bool chosen)
{
    const std::string name = EditionName(file.edition);
    if (chosen)
        return name + " (chosen with --edition)";
    if (file.recognised)
        return name + " (recognised from the folder's name)";
    return name + " (no edition recognised from the folder's name)";
}

void printText(const OpenedKeyFile& file, bool chosen, std::ostream& out)
{
    const document::KeyDocument& document = file.document;
    const document::FileLayout layout = document::layoutFor(file.edition);
    out << "File:        " << document::DisplayPath(document.FFileName) << '\n'
        << "Edition:     " << editionLine(file, chosen) << '\n'
        << "Layout:      " << LayoutName(layout) << '\n'
        << "Header:      " << hexWord(document.FHeader) << '\n'
        << "Rookie Mode: " << (document.FRookieMode ? "on" : "off")
        << (layout == document::FileLayout::Layout09 ? ""
                                                     : " (the 2005-08 layout holds no Rookie Mode)")
        << '\n'
        << "Bindings:    " << document.FBindings.size() << '\n';
    if (document.FBindings.empty())
        return;

    using Align = TextTable::Align;
    TextTable table({Align::Right, Align::Left, Align::Left, Align::Left, Align::Right,
                     Align::Right, Align::Left});
    table.addRow({"Row", "Extended", "Action", "Key", "Code", "Index", "Extra"});
    const document::ActionTable& actions = document::ActionTableFor(file.edition);
    for (std::size_t i = 0; i < document.FBindings.size(); ++i) {
        const document::TKeyBinding& binding = document.FBindings[i];
        table.addRow({std::to_string(i + 1), ToUtf8(keys::ExtendedMark(binding.ScanCode)),
                      ToUtf8(document::ActionNameText(actions, binding.ActionIndex)),
                      ToUtf8(keys::ScanCodeToText(static_cast<std::int32_t>(binding.ScanCode))),
                      std::to_string(binding.ScanCode), std::to_string(binding.ActionIndex),
                      hexWord(binding.Extra)});
    }
    out << '\n';
    table.print(out);
}

void printJson(const OpenedKeyFile& file, std::ostream& out)
{
    const document::KeyDocument& document = file.document;
    const bool hasEdition = file.edition >= 0 && file.edition < document::EditionCount;
    const auto quoted = [](std::string_view utf8) {
        return JsonQuoted(FromUtf8(utf8));
    };
    out << "{\n"
        << "  \"file\": " << quoted(document::DisplayPath(document.FFileName)) << ",\n"
        << "  \"edition\": " << (hasEdition ? quoted(EditionName(file.edition)) : "null") << ",\n"
        << "  \"layout\": " << quoted(LayoutName(document::layoutFor(file.edition))) << ",\n"
        << "  \"header\": " << document.FHeader << ",\n"
        << "  \"rookie_mode\": " << (document.FRookieMode ? "true" : "false") << ",\n"
        << "  \"bindings\": [";
    const document::ActionTable& actions = document::ActionTableFor(file.edition);
    const char* separator = "\n";
    for (std::size_t i = 0; i < document.FBindings.size(); ++i) {
        const document::TKeyBinding& binding = document.FBindings[i];
        out << separator << "    {\"row\": " << i + 1 << ", \"scan_code\": " << binding.ScanCode
            << ", \"extended\": " << (keys::IsExtendedKeyCode(binding.ScanCode) ? "true" : "false")
            << ", \"key\": "
            << JsonQuoted(keys::ScanCodeToText(static_cast<std::int32_t>(binding.ScanCode)))
            << ", \"action_index\": " << binding.ActionIndex << ", \"action\": "
            << JsonQuoted(document::ActionNameText(actions, binding.ActionIndex))
            << ", \"description\": "
            << JsonQuoted(document::ActionDescriptionText(actions, binding.ActionIndex))
            << ", \"extra\": " << binding.Extra << "}";
        separator = ",\n";
    }
    out << (document.FBindings.empty() ? "]\n" : "\n  ]\n") << "}\n";
}

} // namespace

int RunShow(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    if (AsksForHelp(args)) {
        printHelp(out);
        return ExitDone;
    }
    return RunReportingErrors("show", err, [&] {
        const ParsedArguments parsed = ParseArguments(args, Options);
        const std::filesystem::path fileName = FileOperand(parsed.operands, 1, Usage);
        const auto choice = parsed.value("--edition");
        const OpenedKeyFile file =
            OpenKeyFile(fileName, choice ? ParseEditionOption(*choice) : std::nullopt);
        if (parsed.has("--json"))
            printJson(file, out);
        else
            printText(file, choice.has_value() && choice != "auto", out);
        return ExitDone;
    });
}

} // namespace tovek::cli
