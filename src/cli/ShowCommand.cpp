/*
 * Lists a key file's header and bindings, as a text table or as JSON. report receives the file
 * already opened and either passes it to printJson or drives a TextListing. That class works in a
 * fixed order: setEdition picks the action names, measure collects the column widths, printHead
 * settles them and prints the heading, and printRows prints the bindings. The steps share the
 * table, the row count and the largest numbers seen, so skipping or swapping one gives wrong
 * widths or uses an action table that is not set.
 */
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/FileCommand.h"
#include "cli/TextTable.h"
#include "document/ActionTables.h"
#include "document/Setup.h"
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

// Eight digits whatever the value, so the column lines up: 26 gives "0x0000001A". The result is 10
// characters long, which fits the buffer with its terminating null.
std::string hexWord(std::uint32_t word)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(word));
    return text;
}

// A name as a listing's cell shows it, and the terminal columns it takes.
struct Name
{
    std::string text;
    // Kept apart from text.size(), which counts UTF-8 bytes: an arrow is three bytes but not three
    // columns.
    std::size_t width = 0;
};

Name cellName(std::u16string_view name)
{
    std::string text = document::toUtf8(name);
    // Measured before the return statement moves the text away.
    const std::size_t width = document::displayWidth(text);
    return {std::move(text), width};
}

Name actionName(const document::ActionTable& actions, std::uint32_t index)
{
    return cellName(document::actionNameText(actions, index));
}

// Keys by the names the command line takes back.
Name keyName(const keys::TypedKeyNames& names, std::uint32_t code)
{
    return cellName(names.nameOf(code));
}

// The order of the tests decides the reason given. A choice by --edition comes first, whatever the
// folder is called; then standard input, which has no folder; and only then whether the folder's
// name was recognised.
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
    // One alignment for each of the seven columns, in the order of Header and of the cells in
    // printRows. The numbers in Row, Code and Index are set to the right. A new column has to be
    // added in all three places, and the column numbers given to widenTo checked.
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
        // Only the address is kept, so the table has to outlive this listing.
        m_actions = &document::actionTableFor(edition);
    }

    // Needs setEdition first, since it looks up action names. Names are measured one by one, but
    // for the numeric columns the largest value is enough: a larger number never has fewer decimal
    // digits.
    void measure(std::span<const document::KeyBinding> records)
    {
        for (const document::KeyBinding& binding : records) {
            m_largestCode = std::max(m_largestCode, binding.keyCode);
            m_largestIndex = std::max(m_largestIndex, binding.actionIndex);
            m_table.widenTo(2, actionName(*m_actions, binding.actionIndex).width);
            m_table.widenTo(3, keyName(m_keyNames, binding.keyCode).width);
        }
        m_rows += records.size();
    }

    // Has to follow measure, whose totals it prints and turns into the last column widths before
    // the heading row goes out.
    void printHead(const document::KeyDocument& file, const document::OpenedFile& opened,
                   bool chosen, std::ostream& out)
    {
        const document::FileLayout layout = document::layoutFor(opened.edition);
        // An empty file name stands for standard input.
        out << "File:        "
            << (file.fileName().empty() ? "standard input"
                                        : printableText(document::displayPath(file.fileName())))
            << '\n'
            << "Edition:     " << editionLine(file, opened, chosen) << '\n'
            << "Layout:      " << document::layoutName(layout) << '\n'
            << "Header:      " << hexWord(file.header()) << '\n'
            << "Rookie Mode: " << (file.rookieMode() ? "on" : "off");
        // The line says on or off in either case; for a layout without the word, this note tells
        // the reader that the value is not from the file.
        if (!document::layoutInfo(layout).hasRookieModeWord)
            out << " (the " << document::layoutName(layout) << " layout holds no Rookie Mode)";
        out << '\n' << "Bindings:    " << m_rows << '\n';
        // Without bindings the listing ends at "Bindings:    0", with no heading over an empty
        // table.
        if (m_rows == 0)
            return;
        // The row count is also the largest row number, so its digits give the width: 1000 rows
        // need 4.
        m_table.widenTo(0, std::to_string(m_rows).size());
        // The extended mark is a single Y or N.
        m_table.widenTo(1, 1);
        m_table.widenTo(4, std::to_string(m_largestCode).size());
        m_table.widenTo(5, std::to_string(m_largestIndex).size());
        // hexWord gives the same length for any value, so 0 serves as the sample.
        m_table.widenTo(6, hexWord(0).size());
        out << '\n';
        m_table.printRow(out, Header);
    }

    // Expects the same records that measure saw, since the widths are settled by now. Rows are
    // numbered from 1 within one call, so the whole list has to be passed at once.
    void printRows(std::span<const document::KeyBinding> records, std::ostream& out)
    {
        for (std::size_t i = 0; i < records.size(); ++i) {
            const document::KeyBinding& binding = records[i];
            const std::string row = std::to_string(i + 1);
            const std::string code = std::to_string(binding.keyCode);
            const std::string index = std::to_string(binding.actionIndex);
            const std::string extra = hexWord(binding.extra);
            const Name action = actionName(*m_actions, binding.actionIndex);
            const Name key = keyName(m_keyNames, binding.keyCode);
            const std::string_view extended = keys::isExtendedKeyCode(binding.keyCode) ? "Y" : "N";
            // The cells are views and own nothing. The strings behind them are locals of this
            // pass, kept alive until the row is printed; a temporary put here directly would be
            // gone by then.
            const std::array<std::string_view, 7> cells = {row,  extended, action.text, key.text,
                                                           code, index,    extra};
            m_table.printRow(out, cells);
        }
    }

private:
    static constexpr std::array<std::string_view, 7> Header = {"Row",  "Extended", "Action", "Key",
                                                               "Code", "Index",    "Extra"};

    TextTable m_table;
    // Null until setEdition is called; measure and printRows both dereference it.
    const document::ActionTable* m_actions = nullptr;
    const keys::TypedKeyNames m_keyNames;
    std::uint32_t m_largestCode = 0;
    std::uint32_t m_largestIndex = 0;
    // Added up by measure, and read by printHead for the count and the width of the row numbers.
    std::size_t m_rows = 0;
};

void printJson(const document::KeyDocument& file, const document::OpenedFile& opened,
               std::ostream& out)
{
    // The setup the editor exports and apply reads back.
    out << document::setupJsonText(file, opened.edition);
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
        // A view into the document, not a copy, so it is good only while file lives, which covers
        // this call.
        const std::span<const document::KeyBinding> records = file.document.bindings();
        if (context.arguments.has("--json")) {
            printJson(file.document, file.opened, out);
        } else {
            // measure and printRows get the same records, which keeps the widths true for what is
            // printed.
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
