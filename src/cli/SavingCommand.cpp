/*
 * The common course of commands that change a key file: check the arguments, lock, read, let the
 * derived command change the document in memory, back up, save and report. Derived commands supply
 * the change and, if they need it, a check of their own arguments. The change hands back the
 * layout to save in and the text of the summary, so all the writing and printing happens here.
 */
#include "cli/SavingCommand.h"

#include "cli/Backups.h"
#include "cli/CommandSupport.h"
#include "cli/FileCommand.h"
#include "cli/LayoutGuard.h"
#include "document/FileAccess.h"

namespace tovek::cli {
namespace {

// Where a save would go, as its summary names it.
std::string target(const document::KeyDocument& document, const std::optional<std::string>& output)
{
    // Without --output the save goes back to where the document came from.
    if (!output)
        return shownFileName(document);
    if (*output == StandardStream)
        return "standard output";
    return quotedText(*output);
}

} // namespace

SavingCommand::SavingCommand(Declaration declaration) : Command(std::move(declaration))
{
    // FILE goes in front of the operands the derived command has declared, so it is the first
    // argument of every saving command.
    addOperandFirst(FileOperand);
    addOptions({
        editionOption(),
        {"--output", "-o", "OUT",
         "save to OUT and leave FILE as it is; \"-o -\" writes the file to standard output and "
         "the summary to standard error"},
        {"--force", "", "", ForceOptionHelp},
        {"--no-backup", "", "", NoBackupOptionHelp},
        {"--dry-run", "", "",
         "say what would change and where it would be saved, and write nothing"},
        {"--quiet", "-q", "",
         "print nothing when the file was saved; errors and warnings still "
         "go to standard error"},
    });
}

// The default accepts everything; a command overrides it to refuse arguments before any file is
// locked or read.
void SavingCommand::checkArguments(const ParsedArguments&) const {}

int SavingCommand::execute(Context& context) const
{
    const ParsedArguments& arguments = context.arguments;
    std::ostream& out = context.streams.out;
    std::ostream& err = context.streams.err;
    const std::string& fileName = fileArgument(arguments);
    context.shownFile = shownArgument(fileName);
    const EditionOption choice = editionChoice(arguments);
    const auto output = outputOption(arguments, fileName);
    checkArguments(arguments);

    // Held until the function returns, so that reading, backing up and saving form one step for
    // others that take the same lock.
    const auto lock = lockForUpdate(fileName);
    document::KeyDocument document;
    const std::optional<document::Edition> readAs =
        openForRewrite(document, fileName, choice, context.streams.in, arguments.has("--force"));
    // Works on the document in memory only; the file is not written until saveKeyFile.
    const Change made = change(document, readAs, context);
    const std::string inLayout =
        " in the " + std::string(document::layoutName(made.layout)) + " layout" + made.layoutNote;

    // The dry run comes after the change, so a misfitting file or a failing change is reported
    // just as in a real run. It returns before the backup and is not silenced by --quiet.
    if (arguments.has("--dry-run")) {
        for (const std::string& line : made.details)
            out << line << '\n';
        out << made.summary << "; would save " << target(document, output) << inLayout
            << " (dry run: nothing was written)\n";
        return ExitDone;
    }
    // Has to come before the save, while the file still holds its old content.
    backUpBeforeRewrite(name(), fileName, output, arguments.has("--no-backup"), err);
    const std::string saved = saveKeyFile(document, output, made.layout, out);
    if (arguments.has("--quiet"))
        return ExitDone;

    // With the file on standard output, the summary goes to standard error.
    std::ostream& summary = summaryStream(document, output, out, err);
    for (const std::string& line : made.details)
        summary << line << '\n';
    printSummary(name(), made.summary + "; " + saved + inLayout, summary, err);
    return ExitDone;
}

} // namespace tovek::cli
