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

std::string editionLine(const document::OpenedFile& opened, bool chosen)
{
    const std::string name = document::editionName(opened.edition);
    if (chosen)
        return name + " (chosen with --edition)";
    if (opened.recognised)
        return name + " (recognised from the folder's name)";
    return name + " (no edition recognised from the folder's name)";
}

void printText(const document::KeyDocument& file, const document::OpenedFile& opened, bool chosen,
               std::ostream& out)
{
    const document::FileLayout layout = document::layoutFor(opened.edition);
    out << "File:        " << document::DisplayPath(file.fileName()) << '\n'
        << "Edition:     " << editionLine(opened, chosen) << '\n'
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
    const document::ActionTable& actions = document::ActionTableFor(opened.edition);
    for (std::size_t i = 0; i < file.bindingCount(); ++i) {
        const document::KeyBinding& binding = file.binding(i);
        table.addRow(
            {std::to_string(i + 1), document::ToUtf8(keys::ExtendedMark(binding.keyCode)),
             document::ToUtf8(document::ActionNameText(actions, binding.actionIndex)),
             document::ToUtf8(keys::ScanCodeToText(static_cast<std::int32_t>(binding.keyCode))),
             std::to_string(binding.keyCode), std::to_string(binding.actionIndex),
             hexWord(binding.extra)});
    }
    out << '\n';
    table.print(out);
}

void printJson(const document::KeyDocument& file, const document::OpenedFile& opened,
               std::ostream& out)
{
    const bool hasEdition = opened.edition >= 0 && opened.edition < document::EditionCount;
    const auto quoted = [](std::string_view utf8) {
        return JsonQuoted(document::FromUtf8(utf8));
    };
    out << "{\n"
        << "  \"file\": " << quoted(document::DisplayPath(file.fileName())) << ",\n"
        << "  \"edition\": "
        << (hasEdition ? quoted(document::editionName(opened.edition)) : "null") << ",\n"
        << "  \"layout\": " << quoted(document::layoutName(document::layoutFor(opened.edition)))
        << ",\n"
        << "  \"header\": " << file.header() << ",\n"
        << "  \"rookie_mode\": " << (file.rookieMode() ? "true" : "false") << ",\n"
        << "  \"bindings\": [";
    const document::ActionTable& actions = document::ActionTableFor(opened.edition);
    const char* separator = "\n";
    for (std::size_t i = 0; i < file.bindingCount(); ++i) {
        const document::KeyBinding& binding = file.binding(i);
        out << separator << "    {\"row\": " << i + 1 << ", \"scan_code\": " << binding.keyCode
            << ", \"extended\": " << (keys::IsExtendedKeyCode(binding.keyCode) ? "true" : "false")
            << ", \"key\": "
            << JsonQuoted(keys::ScanCodeToText(static_cast<std::int32_t>(binding.keyCode)))
            << ", \"action_index\": " << binding.actionIndex << ", \"action\": "
            << JsonQuoted(document::ActionNameText(actions, binding.actionIndex))
            << ", \"description\": "
            << JsonQuoted(document::ActionDescriptionText(actions, binding.actionIndex))
            << ", \"extra\": " << binding.extra << "}";
        separator = ",\n";
    }
    out << (file.bindingCount() == 0 ? "]\n" : "\n  ]\n") << "}\n";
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
        document::KeyDocument file;
        const document::OpenedFile opened =
            openKeyFile(file, fileName, choice ? ParseEditionOption(*choice) : std::nullopt);
        if (parsed.has("--json"))
            printJson(file, opened, out);
        else
            printText(file, opened, choice.has_value() && choice != "auto", out);
        return ExitDone;
    });
}

} // namespace tovek::cli
