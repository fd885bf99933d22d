/*
 * Defines the convert command on top of SavingCommand. checkArguments() rejects an unknown target
 * edition, and change() answers with the layout to save in and the texts that describe the
 * conversion. The bindings themselves are not touched here: converting means only that another
 * layout is named for the save.
 */
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/EditionOption.h"
#include "cli/SavingCommand.h"
#include "cli/UsageError.h"
#include "document/Counted.h"

#include <memory>

namespace tovek::cli {
namespace {

class ConvertCommand final : public SavingCommand
{
public:
    // "--to" has to stay among the required options, because checkArguments() and change() both
    // dereference its value without testing it.
    ConvertCommand()
        : SavingCommand({
              .name = "convert",
              .summary = "save the file in the layout of another edition",
              .description =
                  "Reads the key file FILE in the layout of one edition and saves it in the "
                  "layout of another, like opening it in the editor, picking another edition "
                  "and saving. FILE \"-\" reads standard input and then needs -o.",
              .options = {{"--to", "", "EDITION", targetEditionHelp()}},
              .requiredOptions = {"--to"},
              .notes =
                  "The 09 layout holds a Rookie Mode word and the 2005-08 layout none: a file "
                  "converted to 09 gets Rookie Mode off (or keeps it when read as 09), one "
                  "converted from 09 loses it. A FILE that does not fit the layout it is read in "
                  "is refused unless --force; with it, bytes after the last whole record are not "
                  "kept, and the trailer is written as the target layout has it. A file without "
                  "bindings is not saved, as in the editor. FILE is saved as the editor saves: "
                  "never partly, and keeping its owner, permissions and links.",
              .exitStatus = "0 when the file was saved (or, with --dry-run, would be), 2 on an "
                            "error (nothing is written).",
          })
    {}

private:
    void checkArguments(const ParsedArguments& arguments) const override
    {
        // Only the exception matters here, so the parsed edition is dropped; change() parses the
        // same text again.
        parseTargetEdition(*arguments.value("--to"));
    }

    Change change(document::KeyDocument& file, std::optional<document::Edition> readAs,
                  Context& context) const override
    {
        const document::Edition target = parseTargetEdition(*context.arguments.value("--to"));
        // `readAs` may be empty, for a file read as no edition; layoutFor() and editionName() are
        // given it as it is.
        const document::FileLayout sourceLayout = document::layoutFor(readAs);
        // Tested before a Change is built, so a file without bindings ends in a usage error that
        // names the layout it was read in. A wrong --edition can thus be told from the message.
        if (file.bindingCount() == 0) {
            // The editor offers no Save for such a document either.
            throw UsageError(shownFileName(file) + " holds no bindings in the " +
                             std::string(document::layoutName(sourceLayout)) +
                             " layout; a key file without bindings is not saved");
        }
        return {
            .layout = document::layoutFor(target),
            .summary = "read " + document::counted(file.bindingCount(), "binding", "bindings") +
                       " in the " + std::string(document::layoutName(sourceLayout)) + " layout (" +
                       document::editionName(readAs) + ")",
            .layoutNote = " (" + document::editionName(target) + ")",
        };
    }
};

} // namespace

// The class is local to this file, so this function is how other code obtains the command.
std::unique_ptr<Command> makeConvertCommand()
{
    return std::make_unique<ConvertCommand>();
}

} // namespace tovek::cli
