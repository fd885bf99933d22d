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

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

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

// The action and key names of a listing, made once for each action index and key code
// that the tables and the keyboard know, so that a long listing names each row quickly.
class NameCache final
{
public:
    struct Name
    {
        std::string text;
        std::size_t width = 0; // in code points
    };

    explicit NameCache(const document::ActionTable& actions) : m_actions(actions) {}

    const Name& action(std::uint32_t index)
    {
        return cached(m_actionNames, m_actionScratch, index, [this, index] {
            return document::toUtf8(document::actionNameText(m_actions, index));
        });
    }

    const Name& key(std::uint32_t code)
    {
        return cached(m_keyNames, m_keyScratch, code, [code] {
            return document::toUtf8(keys::scanCodeToText(static_cast<std::int32_t>(code)));
        });
    }

private:
    // Values below the table's size are kept; any other is made afresh each time.
    static constexpr std::uint32_t Kept = 256;

    template <typename Make>
    static const Name& cached(std::vector<std::optional<Name>>& names, std::optional<Name>& scratch,
                              std::uint32_t value, Make make)
    {
        std::optional<Name>& slot = value < Kept ? names[value] : scratch;
        if (!slot || value >= Kept) {
            std::string text = make();
            const std::size_t width = document::codePointCount(text);
            slot = Name{std::move(text), width};
        }
        return *slot;
    }

    const document::ActionTable& m_actions;
    std::vector<std::optional<Name>> m_actionNames = std::vector<std::optional<Name>>(Kept);
    std::vector<std::optional<Name>> m_keyNames = std::vector<std::optional<Name>>(Kept);
    std::optional<Name> m_actionScratch;
    std::optional<Name> m_keyScratch;
};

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
    const std::array<std::string_view, 7> header = {"Row",  "Extended", "Action", "Key",
                                                    "Code", "Index",    "Extra"};
    table.widen(header);
    // The rows are printed as they are made, after one pass that finds the widths.
    NameCache names(document::actionTableFor(opened.edition));
    std::uint32_t largestCode = 0;
    std::uint32_t largestIndex = 0;
    for (const document::KeyBinding& binding : file.bindings()) {
        largestCode = std::max(largestCode, binding.keyCode);
        largestIndex = std::max(largestIndex, binding.actionIndex);
        table.widenTo(2, names.action(binding.actionIndex).width);
        table.widenTo(3, names.key(binding.keyCode).width);
    }
    table.widenTo(0, std::to_string(file.bindingCount()).size());
    table.widenTo(1, 1);
    table.widenTo(4, std::to_string(largestCode).size());
    table.widenTo(5, std::to_string(largestIndex).size());
    table.widenTo(6, hexWord(0).size());

    out << '\n';
    table.printRow(out, header);
    for (std::size_t i = 0; i < file.bindingCount(); ++i) {
        const document::KeyBinding& binding = file.binding(i);
        const std::string row = std::to_string(i + 1);
        const std::string code = std::to_string(binding.keyCode);
        const std::string index = std::to_string(binding.actionIndex);
        const std::string extra = hexWord(binding.extra);
        const std::array<std::string_view, 7> cells = {
            row,
            keys::isExtendedKeyCode(binding.keyCode) ? "Y" : "N",
            names.action(binding.actionIndex).text,
            names.key(binding.keyCode).text,
            code,
            index,
            extra};
        table.printRow(out, cells);
    }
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
