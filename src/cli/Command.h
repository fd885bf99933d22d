#pragma once

#include "cli/Arguments.h"

#include <initializer_list>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovek::cli {

// One command of tovek-keys-cli, declared once: its name, operands and options with
// their descriptions. The parsing, --help, the usage line, the manual page, the shell
// completion and the wording of usage errors all come from the declaration, so that
// they cannot tell different stories.
class Command
{
public:
    struct Operand
    {
        std::string_view name;
        std::string_view help;
        // May be left out; only the last operands are, and the command sees fewer.
        bool optional = false;
    };

    // What a command is, as its help and the manual page tell it. Texts are plain
    // paragraphs, wrapped where they are printed; a line starting with "- " is a list
    // item.
    struct Declaration
    {
        std::string_view name = {};
        std::string_view summary = {}; // one line for the program's list of commands
        std::string description = {};
        std::vector<Operand> operands = {};
        std::vector<Option> options = {};
        std::vector<std::string_view> requiredOptions = {};
        std::string notes = {}; // after the options
        std::string_view exitStatus = {};
    };

    struct Streams
    {
        std::istream& in;
        std::ostream& out;
        std::ostream& err;
    };

    explicit Command(Declaration declaration);
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    const Declaration& declaration() const { return m_declaration; }
    std::string_view name() const { return m_declaration.name; }

    // "set FILE BINDING KEY [OPTION]...": operands and required options.
    std::string synopsis() const;
    void printHelp(std::ostream& out) const;

    // Runs the command on the arguments after its name and returns the exit code
    // (ExitCode). Failures are one line on `err`, and no file is written.
    int run(std::span<const std::string> args, Streams streams) const;

protected:
    struct Context
    {
        const ParsedArguments& arguments;
        Streams streams;
        // FILE as messages name it, set as soon as it is known (see runReportingErrors).
        std::string& shownFile;
    };

    // The command's work once its arguments have been parsed and counted.
    virtual int execute(Context& context) const = 0;

    // A base class adds the operands and options it handles itself.
    void addOperandFirst(Operand operand);
    void addOptions(std::initializer_list<Option> options);

private:
    Declaration m_declaration;
};

// The options every command takes, and their help.
std::span<const Option> commonOptions();

// `text` wrapped to lines of at most `width` terminal columns, each indented by `indent`
// blanks; the first line is indented by `firstIndent`. Line breaks in `text` are kept; a
// line that starts with "- " continues two blanks further in. A word longer than a line
// is broken after a folder separator ("/", "\\") where it can be, else where it must.
std::string wrapText(std::string_view text, std::size_t indent, std::size_t width,
                     std::size_t firstIndent);

// A file's path wrapped as wrapText wraps a word longer than a line: only after a folder
// separator where it can be, so that no blank in it is taken for a line break.
std::string wrapPath(std::string_view path, std::size_t indent, std::size_t width,
                     std::size_t firstIndent);

// One fact of a listing as find prints it, within the width of the help: "Label:"
// and its value in the column after the longest label ("Changes:"), the value's further
// lines under its first. A `path` is wrapped only after its folders (wrapPath).
std::string labelledValue(std::string_view label, std::string_view value, bool path = false);

// An operand or option as help lists it: "  LABEL          description", the description
// wrapped in its column; a label too long for the column stands on a line of its own.
std::string helpItem(std::string_view label, std::string_view description);

// The width help texts are wrapped to.
inline constexpr std::size_t HelpWidth = 79;

// An option as help lists it: "-o, --output OUT".
std::string optionLabel(const Option& option);

} // namespace tovek::cli
