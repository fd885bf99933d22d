#include "cli/Arguments.h"
#include "cli/Backups.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/EditionOption.h"
#include "cli/LayoutGuard.h"
#include "cli/UsageError.h"
#include "document/Counted.h"

#include <array>

namespace tovek::cli {
namespace {

constexpr std::string_view Usage =
    "convert FILE --to EDITION [--edition FROM] [-o OUT] [--force] [--no-backup]";

constexpr std::array<OptionDefinition, 5> Options = {{
    ForceOption,
    NoBackupOption,
    {"--to", "", true},
    {"--edition", "", true},
    {"--output", "-o", true},
}};

void printHelp(std::ostream& out)
{
    out << "Usage: " << ProgramName << " " << Usage
        << "\n\n"
           "Reads the key file FILE in the layout of one edition and saves it in the layout\n"
           "of another, like opening it in the editor, picking another edition and saving.\n"
           "FILE \"-\" reads standard input and then needs -o.\n"
           "\n"
           "Options:\n"
        << targetEditionHelp() << editionOptionHelp() << ForceOptionHelp << NoBackupOptionHelp
        << "  -o, --output OUT\n"
           "                 save to OUT and leave FILE as it is; \"-o -\" writes the file\n"
           "                 to standard output and the summary to standard error\n"
           "  -h, --help     show this text\n"
           "\n"
           "The 09 layout holds a Rookie Mode word and the 2005-08 layout none: a file\n"
           "converted to 09 gets Rookie Mode off (or keeps it when read as 09), one\n"
           "converted from 09 loses it. A FILE that does not fit the layout it is read\n"
           "in is refused unless --force; with it, bytes after the last whole record are\n"
           "not kept, and the trailer is written as the target layout has it. A file\n"
           "without bindings is not saved, as in the editor. FILE is saved as the editor\n"
           "saves: never partly, and keeping its owner, permissions and links.\n"
           "\n"
           "Exit status: 0 when the file was saved, 2 on an error (nothing is written).\n";
}

} // namespace

int runConvert(std::span<const std::string> args, std::istream& in, std::ostream& out,
               std::ostream& err)
{
    if (asksForHelp(args)) {
        printHelp(out);
        return ExitDone;
    }
    return runReportingErrors("convert", err, [&](std::string& shownFile) {
        const ParsedArguments parsed = parseArguments(args, Options);
        const std::string& fileName = fileOperand(parsed.operands, 1, Usage);
        shownFile = shownArgument(fileName);
        const auto targetText = parsed.value("--to");
        if (!targetText)
            throw UsageError("option --to is required");
        const document::Edition target = parseTargetEdition(*targetText);
        const auto editionText = parsed.value("--edition");
        const EditionOption choice =
            editionText ? parseEditionOption(*editionText) : EditionOption();
        const auto output = outputOption(parsed, fileName);

        const auto lock = lockForUpdate(fileName);
        document::KeyDocument file;
        const std::optional<document::Edition> readAs =
            openForRewrite(file, fileName, choice, in, parsed.has("--force"));
        const document::FileLayout sourceLayout = document::layoutFor(readAs);
        if (file.bindingCount() == 0) {
            // The editor offers no Save for such a document either.
            throw UsageError(shownFileName(file) + " holds no bindings in the " +
                             std::string(document::layoutName(sourceLayout)) +
                             " layout; a key file without bindings is not saved");
        }
        const document::FileLayout layout = document::layoutFor(target);
        backUpBeforeRewrite("convert", fileName, output, parsed.has("--no-backup"), err);
        const std::string saved = saveKeyFile(file, output, layout, out);

        // With the file on standard output, the summary goes to standard error.
        std::ostream& summary = summaryStream(file, output, out, err);
        printSummary("convert",
                     "read " + document::counted(file.bindingCount(), "binding", "bindings") +
                         " in the " + std::string(document::layoutName(sourceLayout)) +
                         " layout (" + document::editionName(readAs) + "); " + saved + " in the " +
                         std::string(document::layoutName(layout)) + " layout (" +
                         document::editionName(target) + ")",
                     summary, err);
        return ExitDone;
    });
}

} // namespace tovek::cli
