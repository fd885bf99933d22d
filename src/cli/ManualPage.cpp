/*
 * Writes the manual page as roff source to a stream, from the command declarations and some fixed
 * text. writeManualPage lays out the sections in order and hands each command to writeCommand,
 * which breaks it into paragraphs and labelled items. Declared text passes through roff on its way
 * out, while the requests and headings around it are written raw with their escapes already in
 * place. Text added here as a raw literal therefore has to bring its own escapes.
 */
#include "cli/ManualPage.h"

#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "document/Utf.h"

#include <cstdio>
#include <string>

namespace tovek::cli {
namespace {

// Text as roff prints it: backslashes and minus signs escaped, no line taken for a
// request, and every character beyond ASCII by its code point ("\\[u2192]" for an arrow),
// which troff takes whatever the encoding it reads in.
std::string roff(std::string_view text)
{
    std::string escaped;
    bool lineStart = true;
    const std::u16string wide = document::fromUtf8(text);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char16_t c = wide[i];
        if (c >= 0x80) {
            char32_t point = c;
            // A surrogate pair is one character: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600, printed as \[u1F600]. The ++i consumes the second half, so the loop
            // does not escape it again by itself.
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size())
                point = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
            char name[16];
            std::snprintf(name, sizeof name, "\\[u%04X]", static_cast<unsigned>(point));
            escaped += name;
            lineStart = false;
            continue;
        }
        // A dot or apostrophe that opens a line would make troff read the line as a request. The
        // zero-width \& in front keeps it text; further along the line neither needs it.
        if (lineStart && (c == '.' || c == '\''))
            escaped += "\\&";
        if (c == '\\')
            escaped += "\\e";
        else if (c == '-')
            escaped += "\\-";
        else
            escaped += static_cast<char>(c);
        // The text may hold several lines, as the examples do, so the request check starts afresh
        // after each newline.
        lineStart = c == '\n';
    }
    return escaped;
}

// A text of paragraphs as help writes them: one line each, list items indented.
void writeParagraphs(std::ostream& out, std::string_view text)
{
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        // Drops the newline too, clamped for a last line without one: in "a\nb" the first pass
        // removes 2 characters, the second min(2, 1) = 1. A newline at the very end adds no empty
        // paragraph.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.starts_with("- "))
            out << ".IP \\(bu 2\n" << roff(line.substr(2)) << '\n';
        else
            out << ".PP\n" << roff(line) << '\n';
    }
}

void writeItem(std::ostream& out, std::string_view label, std::string_view text)
{
    // .TP takes the next line as the hanging label and what follows as its indented text, so label
    // and text must stay on separate lines.
    out << ".TP\n.B " << roff(label) << '\n' << roff(text) << '\n';
}

void writeCommand(std::ostream& out, const Command& command)
{
    const Command::Declaration& declared = command.declaration();
    out << ".SS " << roff(command.name()) << "\n.B " << roff(ProgramName) << ' '
        << roff(command.synopsis()) << '\n';
    writeParagraphs(out, declared.description);
    for (const Command::Operand& operand : declared.operands)
        writeItem(out, operand.name, operand.help);
    // The options every command takes are told once, under OPTIONS.
    const auto common = commonOptions();
    for (const Option& option : declared.options) {
        // Compared by name alone, so an option declared under a common one's name is left out here
        // even if its help differs.
        const bool shared = std::any_of(common.begin(), common.end(), [&option](const Option& o) {
            return o.name == option.name;
        });
        if (!shared)
            writeItem(out, optionLabel(option), option.help);
    }
    if (!declared.notes.empty())
        writeParagraphs(out, declared.notes);
    writeParagraphs(out, "Exit status: " + std::string(declared.exitStatus));
}

} // namespace

void writeManualPage(std::ostream& out, std::string_view version, std::string_view date)
{
    out << ".TH TOVEK\\-KEYS\\-CLI 1 \"" << roff(date) << "\" \"tovek\\-keys " << roff(version)
        << "\" \"User Commands\"\n"
        << ".SH NAME\ntovek\\-keys\\-cli \\- read and change the keyboard bindings of the Tovek "
           "hockey games\n"
        << ".SH SYNOPSIS\n";
    for (const auto& command : commands())
        out << ".B " << roff(ProgramName) << '\n' << roff(command->synopsis()) << "\n.br\n";
    out << ".B " << roff(ProgramName) << "\n\\-\\-version\n"
        << ".SH DESCRIPTION\n";
    // The newline that opens the literal ends the description's last line, so the part on FILE and
    // OUT becomes a paragraph of its own.
    writeParagraphs(out, programDescription() +
                             "\nFILE \"-\" reads standard input, OUT \"-\" writes standard "
                             "output. Options may stand before, between or after the operands; "
                             "\"--\" ends them.");
    out << ".SH COMMANDS\n";
    for (const auto& command : commands())
        writeCommand(out, *command);
    out << ".SH OPTIONS\nEvery command takes:\n";
    for (const Option& option : commonOptions())
        writeItem(out, optionLabel(option), option.help);
    out << ".SH EXIT STATUS\n";
    writeItem(out, "0", "done; for check: nothing to report");
    writeItem(out, "1",
              "check has something to report; find found no key file (or backup); restore --list "
              "found no backup of FILE");
    writeItem(out, "2",
              "an error: bad arguments, or a file that could not be read or "
              "written. No file has been written.");
    out << ".SH FILES\n";
    writeItem(out, "user.log",
              "the key file, in the game's folder: C:\\Games\\Tovek08\\user.log, say, or the "
              "same path under a Wine prefix's drive_c (~/.wine/drive_c/Games/Tovek08/user.log) "
              "or a Steam Proton prefix (steamapps/compatdata/*/pfx/drive_c). "
              "\"tovek-keys-cli find\" lists those on this computer.");
    writeItem(out, "$XDG_DATA_HOME/tovek-keys/Backups",
              "(~/.local/share/tovek-keys/Backups when XDG_DATA_HOME is not set) the copies of "
              "key files that set, apply, convert and the editor keep before saving over them; "
              "\"tovek-keys-cli find --backups\" lists them.");
    // .nf stops troff from filling lines, so each command keeps its own line until .fi. The
    // escaped text ends in a newline, which puts .fi at the start of a line, where a request has
    // to stand.
    out << ".SH EXAMPLES\n"
           "Share a setup: save it from one file, look at what it would change in another "
           "(of the same or another edition: bindings go by action name), and apply it.\n"
           ".PP\n.nf\n"
        << roff("tovek-keys-cli show --json Tovek08/user.log > my-keys.json\n"
                "tovek-keys-cli apply Tovek09/user.log my-keys.json --dry-run\n"
                "tovek-keys-cli apply Tovek09/user.log my-keys.json\n")
        << ".fi\n.PP\nGive Pass/Switch the space bar, then list the bindings:\n.PP\n.nf\n"
        << roff("tovek-keys-cli set Tovek08/user.log pass Space\n"
                "tovek-keys-cli show Tovek08/user.log\n")
        << ".fi\n.SH SEE ALSO\n.BR tovek\\-keys (1)\n";
}

} // namespace tovek::cli
