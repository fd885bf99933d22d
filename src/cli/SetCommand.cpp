#include "cli/Arguments.h"
#include "cli/Backups.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/EditionOption.h"
#include "cli/LayoutGuard.h"
#include "cli/UsageError.h"
#include "document/ActionTables.h"
#include "document/Utf.h"
#include "keys/KeyNames.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

namespace tovek::cli {
namespace {

constexpr std::string_view Usage =
    "set FILE ROW KEY [--extended | --plain] [--edition E] [-o OUT] [--force] [--no-backup]";

constexpr std::array<OptionDefinition, 6> Options = {{
    ForceOption,
    NoBackupOption,
    {"--edition", "", true},
    {"--output", "-o", true},
    {"--extended", "", false},
    {"--plain", "", false},
}};

void printHelp(std::ostream& out)
{
    out << "Usage: " << ProgramName << " " << Usage
        << "\n\n"
           "Gives one binding of the key file FILE a new key and saves the file in the\n"
           "layout of the edition it was read as, like selecting the row in the editor,\n"
           "pressing the key and saving. FILE \"-\" reads standard input and then needs -o.\n"
           "\n"
           "  ROW            the binding's row number as \"show\" prints it, counting from 1\n"
           "  KEY            the new key: its key code, decimal, 0 to 4294967295 (the key's\n"
           "                 scan code, plus 128 for an extended key: 57 Space, 28 Enter,\n"
           "                 156 the numeric pad's Enter, 200 Up), or its name as \"show\"\n"
           "                 prints it or as the system calls it (\"C\", \"Space\", \"Right\n"
           "                 Ctrl\", \"Num 8\"), in any case. A number is always a code: the\n"
           "                 digit keys are 2 (\"1\") to 11 (\"0\").\n"
           "\n"
           "Options:\n"
           "  --extended, --plain\n"
           "                 take the extended (or the plain) key of a name that both\n"
           "                 share, as \"Ctrl\" (29, and 157 the right one), \"Enter\" (28, and\n"
           "                 156 the numeric pad's) or \"Up\" (72 on the numeric pad, 200\n"
           "                 the arrow). Without either such a name is refused, with the\n"
           "                 keys it fits.\n"
        << editionOptionHelp() << ForceOptionHelp << NoBackupOptionHelp
        << "  -o, --output OUT\n"
           "                 save to OUT and leave FILE as it is; \"-o -\" writes the file\n"
           "                 to standard output and the summary to standard error\n"
           "  -h, --help     show this text\n"
           "\n"
           "FILE is saved as the editor saves: never partly, and keeping its owner,\n"
           "permissions and links. A FILE that does not fit the layout it is read in is\n"
           "refused unless --force; with it, bytes after the last whole record are not\n"
           "kept, and the trailer is written as the layout has it.\n"
           "\n"
           "Exit status: 0 when the file was saved, 2 on an error (nothing is written).\n";
}

std::string keyText(std::uint32_t code)
{
    const std::string name = document::toUtf8(keys::keyName(static_cast<std::int32_t>(code)));
    return std::to_string(code) + (name.empty() ? " (no name)" : " (\"" + name + "\")");
}

// A candidate of a shared name as the player can tell it apart: its code, the system's
// own name for it and whether it is extended.
std::string candidateText(std::uint32_t code)
{
    std::string name = document::toUtf8(keys::systemKeyName(code));
    if (name.empty())
        name = document::toUtf8(keys::keyName(static_cast<std::int32_t>(code)));
    return std::to_string(code) + " (\"" + name + "\"" +
           (keys::isExtendedKeyCode(code) ? ", extended)" : ")");
}

// KEY: a decimal key code, or a key name that --extended or --plain may narrow to one.
std::uint32_t keyOperand(const std::string& text, bool extended, bool plain)
{
    if (extended && plain)
        throw UsageError("--extended and --plain exclude each other");
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        if (extended || plain)
            throw UsageError("--extended and --plain choose among keys of one name; \"" + text +
                             "\" is a key code");
        const auto code = parseDecimal(text, std::numeric_limits<std::uint32_t>::max());
        if (!code)
            throw UsageError("CODE \"" + text +
                             "\" is not a key code: a decimal number from 0 to 4294967295");
        return static_cast<std::uint32_t>(*code);
    }
    const std::vector<std::uint32_t> named = keys::keyCodesNamed(document::fromUtf8(text));
    if (named.empty())
        throw UsageError("CODE \"" + text +
                         "\" is not a key code (a decimal number from 0 to 4294967295) nor "
                         "the name of a key");
    std::vector<std::uint32_t> codes;
    std::copy_if(named.begin(), named.end(), std::back_inserter(codes), [&](std::uint32_t code) {
        return !(extended || plain) || keys::isExtendedKeyCode(code) == extended;
    });
    if (codes.size() == 1)
        return codes.front();

    std::string list;
    for (const std::uint32_t code : named)
        list += (list.empty() ? "" : ", ") + candidateText(code);
    if (codes.empty())
        throw UsageError(std::string("no ") + (extended ? "extended" : "plain") +
                         " key is called \"" + text + "\", only " + list);
    const bool both = std::any_of(codes.begin(), codes.end(), keys::isExtendedKeyCode) &&
                      !std::all_of(codes.begin(), codes.end(), keys::isExtendedKeyCode);
    throw UsageError("\"" + text + "\" names " + std::to_string(codes.size()) + " keys: " + list +
                     "; choose one " + (both ? "with --plain or --extended, " : "") +
                     "by its own name or by its code");
}

} // namespace

int runSet(std::span<const std::string> args, std::istream& in, std::ostream& out,
           std::ostream& err)
{
    if (asksForHelp(args)) {
        printHelp(out);
        return ExitDone;
    }
    return runReportingErrors("set", err, [&](std::string& shownFile) {
        const ParsedArguments parsed = parseArguments(args, Options);
        const std::string& fileName = fileOperand(parsed.operands, 3, Usage);
        shownFile = shownArgument(fileName);
        const std::string& rowText = parsed.operands[1];
        const std::uint32_t code =
            keyOperand(parsed.operands[2], parsed.has("--extended"), parsed.has("--plain"));
        if (!parseDecimal(rowText, std::numeric_limits<std::uint64_t>::max()))
            throw UsageError("ROW \"" + rowText + "\" is not a row number (1, 2, ...)");
        const auto editionText = parsed.value("--edition");
        const EditionOption choice =
            editionText ? parseEditionOption(*editionText) : EditionOption();
        const auto output = outputOption(parsed, fileName);

        const auto lock = lockForUpdate(fileName);
        document::KeyDocument file;
        const std::optional<document::Edition> readAs =
            openForRewrite(file, fileName, choice, in, parsed.has("--force"));
        const std::size_t count = file.bindingCount();
        const auto row = parseDecimal(rowText, count);
        if (!row || *row == 0) {
            throw UsageError("there is no row " + rowText + ": " +
                             (count == 0   ? shownFileName(file) + " holds no bindings"
                              : count == 1 ? shownFileName(file) + " holds 1 binding, row 1"
                                           : "the rows are 1 to " + std::to_string(count) + " in " +
                                                 shownFileName(file)));
        }

        const std::size_t index = *row - 1;
        const std::uint32_t oldCode = file.binding(index).keyCode;
        file.setKeyCode(index, code);
        const document::FileLayout layout = document::layoutFor(readAs);
        backUpBeforeRewrite("set", fileName, output, parsed.has("--no-backup"), err);
        const std::string saved = saveKeyFile(file, output, layout, out);

        // With the file on standard output, the summary goes to standard error.
        std::ostream& summary = summaryStream(file, output, out, err);
        const document::KeyBinding& binding = file.binding(index);
        printSummary("set",
                     "row " + std::to_string(*row) + " \"" +
                         document::toUtf8(document::actionNameText(document::actionTableFor(readAs),
                                                                   binding.actionIndex)) +
                         "\": key code " + keyText(oldCode) + " -> " + keyText(binding.keyCode) +
                         "; " + saved + " in the " + std::string(document::layoutName(layout)) +
                         " layout",
                     summary, err);
        return ExitDone;
    });
}

} // namespace tovek::cli
