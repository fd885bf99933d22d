#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/FileCommand.h"
#include "cli/Json.h"
#include "cli/TextTable.h"
#include "document/ActionTables.h"
#include "document/Utf.h"
#include "keys/KeyNames.h"
#include "keys/TypedKeyNames.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tovek::cli {
namespace {

std::string hexWord(std::uint32_t word)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(word));
    return text;
}

// The action and key names of a listing, made once for each action index and key code
// that the tables and the keyboard know, so that a long listing names each row quickly.
// Keys have the names the command line takes back (keys::TypedKeyNames).
class NameCache final
{
public:
    struct Name
    {
        std::string text;
        std::size_t width = 0; // in terminal columns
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
        return cached(m_keyNames, m_keyScratch, code,
                      [this, code] { return document::toUtf8(m_keys.nameOf(code)); });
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
            const std::size_t width = document::displayWidth(text);
            slot = Name{std::move(text), width};
        }
        return *slot;
    }

    const document::ActionTable& m_actions;
    const keys::TypedKeyNames m_keys;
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

// The text listing: a table whose columns are as wide as their widest cell, so every
// row is looked at before the first is printed.
class TextListing final
{
public:
    TextListing()
        : m_table({TextTable::Align::Right, TextTable::Align::Left, TextTable::Align::Left,
                   TextTable::Align::Left, TextTable::Align::Right, TextTable::Align::Right,
                   TextTable::Align::Left})
    {
        m_table.widen(Header);
    }

    // The edition whose tables name the actions, once it is chosen.
    void setEdition(std::optional<document::Edition> edition)
    {
        m_names.emplace(document::actionTableFor(edition));
    }

    void measure(std::span<const document::KeyBinding> records)
    {
        for (const document::KeyBinding& binding : records) {
            m_largestCode = std::max(m_largestCode, binding.keyCode);
            m_largestIndex = std::max(m_largestIndex, binding.actionIndex);
            m_table.widenTo(2, m_names->action(binding.actionIndex).width);
            m_table.widenTo(3, m_names->key(binding.keyCode).width);
        }
        m_rows += records.size();
    }

    void printHead(const document::KeyDocument& file, const document::OpenedFile& opened,
                   bool chosen, std::ostream& out)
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
            << (layout == document::FileLayout::Layout09
                    ? ""
                    : " (the 2005-08 layout holds no Rookie Mode)")
            << '\n'
            << "Bindings:    " << m_rows << '\n';
        if (m_rows == 0)
            return;
        m_table.widenTo(0, std::to_string(m_rows).size());
        m_table.widenTo(1, 1);
        m_table.widenTo(4, std::to_string(m_largestCode).size());
        m_table.widenTo(5, std::to_string(m_largestIndex).size());
        m_table.widenTo(6, hexWord(0).size());
        out << '\n';
        m_table.printRow(out, Header);
    }

    void printRows(std::span<const document::KeyBinding> records, std::ostream& out)
    {
        for (std::size_t i = 0; i < records.size(); ++i) {
            const document::KeyBinding& binding = records[i];
            const std::string row = std::to_string(i + 1);
            const std::string code = std::to_string(binding.keyCode);
            const std::string index = std::to_string(binding.actionIndex);
            const std::string extra = hexWord(binding.extra);
            const std::array<std::string_view, 7> cells = {
                row,
                keys::isExtendedKeyCode(binding.keyCode) ? "Y" : "N",
                m_names->action(binding.actionIndex).text,
                m_names->key(binding.keyCode).text,
                code,
                index,
                extra};
            m_table.printRow(out, cells);
        }
    }

private:
    static constexpr std::array<std::string_view, 7> Header = {"Row",  "Extended", "Action", "Key",
                                                               "Code", "Index",    "Extra"};

    TextTable m_table;
    std::optional<NameCache> m_names;
    std::uint32_t m_largestCode = 0;
    std::uint32_t m_largestIndex = 0;
    std::size_t m_rows = 0;
};

void printJsonHead(const document::KeyDocument& file, const document::OpenedFile& opened,
                   std::ostream& out)
{
    out << "{\n"
        << jsonFileMembers(file, opened) << "  \"header\": " << file.header() << ",\n"
        << "  \"rookie_mode\": " << (file.rookieMode() ? "true" : "false") << ",\n"
        << "  \"bindings\": [";
}

void printJsonRows(const document::ActionTable& actions,
                   std::span<const document::KeyBinding> records, std::ostream& out)
{
    const keys::TypedKeyNames keyNames;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const document::KeyBinding& binding = records[i];
        out << (i == 0 ? "\n" : ",\n") << "    {\"row\": " << i + 1
            << ", \"scan_code\": " << binding.keyCode
            << ", \"extended\": " << (keys::isExtendedKeyCode(binding.keyCode) ? "true" : "false")
            << ", \"key\": " << jsonQuoted(keyNames.nameOf(binding.keyCode))
            << ", \"action_index\": " << binding.actionIndex << ", \"action\": "
            << jsonQuoted(document::actionNameText(actions, binding.actionIndex))
            << ", \"description\": "
            << jsonQuoted(document::actionDescriptionText(actions, binding.actionIndex))
            << ", \"extra\": " << binding.extra << "}";
    }
}

void printJsonTail(std::size_t rows, std::ostream& out)
{
    out << (rows == 0 ? "]\n" : "\n  ]\n") << "}\n";
}

class ShowCommand final : public FileCommand
{
public:
    ShowCommand()
        : FileCommand({
              .name = "show",
              .summary = "list the header, Rookie Mode and every binding (--json for scripts)",
              .description =
                  "Lists the key file FILE as the editor shows it after File > Open: the header "
                  "word, the layout, Rookie Mode and one row per binding with its row number "
                  "(counting from 1: the #ROW that \"set\" takes), extended mark (Y for key "
                  "codes 128 to 255), action name (which \"set\" and \"apply\" take as well), "
                  "key name, key code, action index and extra word. Each key name is one that "
                  "\"set\" takes back as that key alone: where the editor gives two keys one "
                  "name, the other has its own (\"Right Ctrl\" for 157, \"Num 8\" for 72), and "
                  "a code no key of the layout gives (an extended code of a key that has none, "
                  "256 and above) has no name here.",
              .options = {{"--json", "", "",
                           "print one JSON object instead: \"file\", \"edition\" (null for "
                           "none), \"layout\" (\"2005-08\" or \"09\"), \"header\", "
                           "\"rookie_mode\" and \"bindings\", each with \"row\", "
                           "\"scan_code\", \"extended\", \"key\", \"action_index\", "
                           "\"action\", \"description\" and \"extra\". Line breaks inside "
                           "descriptions are written as \\r; \"file\" is null for standard "
                           "input. \"apply\" reads it back."}},
              .exitStatus = "0 when FILE was listed, 2 when it could not be read.",
          })
    {}

private:
    int report(const OpenedKeyFile& file, Context& context) const override
    {
        std::ostream& out = context.streams.out;
        const std::span<const document::KeyBinding> records = file.document.bindings();
        if (context.arguments.has("--json")) {
            printJsonHead(file.document, file.opened, out);
            printJsonRows(document::actionTableFor(file.opened.edition), records, out);
            printJsonTail(records.size(), out);
        } else {
            TextListing text;
            text.setEdition(file.opened.edition);
            text.measure(records);
            text.printHead(file.document, file.opened, file.editionChosen, out);
            text.printRows(records, out);
        }
        return ExitDone;
    }
};

} // namespace

std::unique_ptr<Command> makeShowCommand()
{
    return std::make_unique<ShowCommand>();
}

} // namespace tovek::cli
