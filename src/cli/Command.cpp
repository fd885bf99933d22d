/*
 * Holds what the commands share: laying out help and other text in terminal columns, and running a
 * command from its declaration. A Command keeps its declaration as data; synopsis, printHelp and
 * the argument checks in run all read it, so the help and the checks agree. The options every
 * command takes are added by the constructor and stay last in the list. run answers a request for
 * help first, then parses and checks the arguments, and only then calls execute.
 */
#include "cli/Command.h"

#include "cli/CommandSupport.h"
#include "cli/KeyboardLayoutOption.h"
#include "cli/UsageError.h"
#include "document/Utf.h"

#include <algorithm>

namespace tovek::cli {
namespace {

// Where an option's or operand's description starts.
constexpr std::size_t DescriptionColumn = 17;

// Copied to the end of each command's options by the constructor. addOptions finds its place by
// this array's size, so these entries must remain the last ones.
constexpr std::array<Option, 2> CommonOptions = {{
    {"--keyboard-layout", "", "LAYOUT[(VARIANT)]", KeyboardLayoutOptionHelp},
    {"--help", "-h", "", "show this text"},
}};

// How many bytes of `word` fill at most `columns` terminal columns: up to the last folder
// separator among them when there is one, so that a path breaks between its folders;
// else as many whole characters as fit, and at least one.
std::size_t wordPiece(std::string_view word, std::size_t columns)
{
    // fits counts bytes and width counts terminal columns; the two differ as soon as the text is
    // not plain ASCII.
    std::size_t fits = 0;
    std::size_t width = 0;
    std::size_t afterSeparator = 0;
    while (fits < word.size()) {
        std::size_t next = fits + 1;
        // UTF-8 continuation bytes have 10 as their top bits. Stepping over them keeps a character
        // whole: the two bytes of "é" are measured and taken together.
        while (next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80)
            ++next;
        const std::size_t characterWidth = document::displayWidth(word.substr(fits, next - fits));
        if (width + characterWidth > columns)
            break;
        width += characterWidth;
        fits = next;
        if (word[fits - 1] == '/' || word[fits - 1] == '\\')
            afterSeparator = fits;
    }
    // The separator stays at the end of the piece. "/home/user/file" in 8 columns has room for
    // "/home/us" but is cut after "/home/".
    if (afterSeparator > 0)
        return afterSeparator;
    // At least one byte is taken from a word that is not empty, even where nothing fits. The loops
    // in wrapText and wrapPath would not end if a piece could be empty.
    return std::max<std::size_t>(fits, std::min<std::size_t>(1, word.size()));
}

} // namespace

// The label shares the first line only if a blank is left before the description. "-h, --help"
// takes 12 columns with its indent and fits before column 17; an item of 16 or more goes on a line
// of its own.
std::string helpItem(std::string_view label, std::string_view description)
{
    const std::string item = "  " + std::string(label);
    std::string text = wrapText(description, DescriptionColumn, HelpWidth, DescriptionColumn);
    if (item.size() + 1 < DescriptionColumn)
        return text.replace(0, item.size(), item);
    return item + '\n' + text;
}

// The value is wrapped with 9 blanks in front, and the label then overwrites the first of them. A
// label can have 8 characters at most if a blank is to remain before the value.
std::string labelledValue(std::string_view label, std::string_view value, bool path)
{
    constexpr std::size_t ValueColumn = 9; // "Changes: "
    // Wrapping an empty text gives no line at all, so the label is written here with its line end.
    if (value.empty())
        return std::string(label) + '\n';
    std::string text = path ? wrapPath(value, ValueColumn, HelpWidth, ValueColumn)
                            : wrapText(value, ValueColumn, HelpWidth, ValueColumn);
    return text.replace(0, label.size(), label);
}

std::span<const Option> commonOptions()
{
    return CommonOptions;
}

std::string wrapText(std::string_view text, std::size_t indent, std::size_t width,
                     std::size_t firstIndent)
{
    std::string wrapped;
    // Applies to the first paragraph alone; the end of the loop switches to the ordinary indent.
    std::size_t lineIndent = firstIndent;
    while (!text.empty()) {
        // The last paragraph may lack a line end. find then gives npos, which min turns into the
        // rest of the text. A line end that closes the text adds no empty line after it.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view paragraph = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));

        // A paragraph's own leading blanks add to the indent, and a list item's text
        // continues under its first word.
        const std::size_t ownIndent = std::min(paragraph.find_first_not_of(' '), paragraph.size());
        paragraph.remove_prefix(ownIndent);
        const std::size_t continued = indent + ownIndent + (paragraph.starts_with("- ") ? 2 : 0);
        std::size_t column = lineIndent + ownIndent;
        std::string line(column, ' ');
        bool lineEmpty = true;
        // Finishes the current line and opens the next one at the continuation indent. line,
        // column and lineEmpty describe one state and must change together.
        const auto breakLine = [&] {
            wrapped += line + '\n';
            line.assign(continued, ' ');
            column = continued;
            lineEmpty = true;
        };
        while (!paragraph.empty()) {
            const std::size_t wordEnd = std::min(paragraph.find(' '), paragraph.size());
            std::string_view word = paragraph.substr(0, wordEnd);
            paragraph.remove_prefix(std::min(wordEnd + 1, paragraph.size()));
            std::size_t wordWidth = document::displayWidth(word);
            // The 1 is the blank that would join the word to the line. At column 15 of 20, a word
            // of 4 columns still fits and one of 5 moves to the next line.
            if (!lineEmpty && column + 1 + wordWidth > width)
                breakLine();
            // A word longer than a whole line (a path, mostly) goes on in pieces, each on
            // a line of its own.
            while (lineEmpty && column + wordWidth > width && width > column) {
                const std::size_t piece = wordPiece(word, width - column);
                line += word.substr(0, piece);
                word.remove_prefix(piece);
                wordWidth = document::displayWidth(word);
                breakLine();
            }
            if (!lineEmpty) {
                line += ' ';
                ++column;
            }
            line += word;
            column += wordWidth;
            lineEmpty = false;
        }
        // On a line of blanks find_last_not_of gives npos, and adding 1 makes that 0, so the whole
        // line is erased. An empty paragraph thus becomes an empty line without trailing blanks.
        line.erase(line.find_last_not_of(' ') + 1);
        wrapped += line + '\n';
        lineIndent = indent;
    }
    return wrapped;
}

// Unlike wrapText this does not break at blanks, since a blank can be part of a folder's name and
// has to be kept. The loop tests at its end, so an empty path still gives one line.
std::string wrapPath(std::string_view path, std::size_t indent, std::size_t width,
                     std::size_t firstIndent)
{
    std::string wrapped;
    std::size_t column = firstIndent;
    do {
        // A path that fits is taken whole; wordPiece would cut it after its last separator. When
        // the indent leaves no room, 1 column is assumed instead of a subtraction that would wrap
        // around.
        const std::size_t piece = column + document::displayWidth(path) <= width
                                      ? path.size()
                                      : wordPiece(path, width > column ? width - column : 1);
        wrapped.append(column, ' ').append(path.substr(0, piece)) += '\n';
        path.remove_prefix(piece);
        column = indent;
    } while (!path.empty());
    return wrapped;
}

std::string optionLabel(const Option& option)
{
    std::string label;
    if (!option.shortName.empty())
        label = std::string(option.shortName) + ", ";
    label += option.name;
    if (option.takesValue())
        label.append(" ").append(option.value);
    return label;
}

// Adds the common options after the command's own, so that parseArguments accepts them and the
// help lists them for every command.
Command::Command(Declaration declaration) : m_declaration(std::move(declaration))
{
    m_declaration.options.insert(m_declaration.options.end(), CommonOptions.begin(),
                                 CommonOptions.end());
}

// Puts an operand in front of those already declared. After two calls the operand of the second
// one comes first.
void Command::addOperandFirst(Operand operand)
{
    std::vector<Operand> operands = {operand};
    operands.insert(operands.end(), m_declaration.operands.begin(), m_declaration.operands.end());
    m_declaration.operands = std::move(operands);
}

void Command::addOptions(std::initializer_list<Option> options)
{
    // Before the options every command takes, which close the list.
    const auto common =
        m_declaration.options.end() - static_cast<std::ptrdiff_t>(CommonOptions.size());
    m_declaration.options.insert(common, options.begin(), options.end());
}

// Gives the usage line, which serves both the help and the messages about a wrong number of
// operands. Optional operands stand in brackets, and required options are written out with their
// value.
std::string Command::synopsis() const
{
    std::string text(name());
    for (const Operand& operand : m_declaration.operands) {
        text.append(operand.optional ? " [" : " ").append(operand.name);
        if (operand.optional)
            text.append("]");
    }
    for (const std::string_view required : m_declaration.requiredOptions) {
        const auto option =
            std::find_if(m_declaration.options.begin(), m_declaration.options.end(),
                         [required](const Option& o) { return o.name == required; });
        text.append(" ").append(required);
        // A required name without a declared option is still shown, only without a value.
        if (option != m_declaration.options.end() && option->takesValue())
            text.append(" ").append(option->value);
    }
    return text + " [OPTION]...";
}

void Command::printHelp(std::ostream& out) const
{
    out << "Usage: " << ProgramName << " " << synopsis() << "\n\n"
        << wrapText(m_declaration.description, 0, HelpWidth, 0);
    if (!m_declaration.operands.empty()) {
        out << "\nOperands:\n";
        for (const Operand& operand : m_declaration.operands)
            out << helpItem(operand.name, operand.help);
    }
    out << "\nOptions:\n";
    for (const Option& option : m_declaration.options)
        out << helpItem(optionLabel(option), option.help);
    if (!m_declaration.notes.empty())
        out << '\n' << wrapText(m_declaration.notes, 0, HelpWidth, 0);
    out << '\n'
        << wrapText("Exit status: " + std::string(m_declaration.exitStatus), 0, HelpWidth, 0);
}

int Command::run(std::span<const std::string> args, Streams streams) const
{
    // Tested before anything is parsed, so help is printed even when the other arguments are wrong
    // or missing.
    if (asksForHelp(args)) {
        printHelp(streams.out);
        return ExitDone;
    }
    // The checks are made inside the callback, so a UsageError thrown by them passes through
    // runReportingErrors just like one thrown by execute.
    return runReportingErrors(name(), streams.err, [&](std::string& shownFile) {
        const ParsedArguments parsed = parseArguments(args, m_declaration.options);
        const std::size_t expected = m_declaration.operands.size();
        const auto optional = static_cast<std::size_t>(
            std::count_if(m_declaration.operands.begin(), m_declaration.operands.end(),
                          [](const Operand& o) { return o.optional; }));
        // Optional operands lower the minimum but not the maximum: with two declared and one of
        // them optional, one or two are accepted.
        if (parsed.operands.size() + optional < expected || parsed.operands.size() > expected) {
            std::string message = expected == 0 ? std::string(name()) + " takes no operands"
                                  : parsed.operands.size() < expected ? "missing operands"
                                                                      : "too many operands";
            throw UsageError(message + ", expected: " + synopsis());
        }
        for (const std::string_view required : m_declaration.requiredOptions) {
            if (!parsed.has(required))
                throw UsageError("option " + std::string(required) + " is required");
        }
        // Applied before execute, so the layout is already chosen when the command's own work
        // begins.
        if (const auto layout = parsed.value("--keyboard-layout"))
            useKeyboardLayoutOption(*layout);
        Context context{parsed, streams, shownFile};
        return execute(context);
    });
}

} // namespace tovek::cli
