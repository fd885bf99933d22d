/*
 * Gives one binding of a key file a new key. The class fills in two hooks of SavingCommand, which
 * does the reading, locking, backup and saving: checkArguments tries the KEY argument before the
 * file is read, and change finds the row, sets the code in memory and returns the layout and
 * summary to save with. Both hooks get the code from the same key method, so what was checked is
 * what is applied.
 */
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/KeyOperand.h"
#include "cli/SavingCommand.h"
#include "cli/UsageError.h"
#include "document/ActionTables.h"
#include "document/BindingSelector.h"
#include "document/InputError.h"
#include "document/Utf.h"

#include <memory>

namespace tovek::cli {
namespace {

class SetCommand final : public SavingCommand
{
public:
    SetCommand()
        : SavingCommand({
              .name = "set",
              .summary = "give one binding a new key, by code or by name, and save",
              .description =
                  "Gives one binding of the key file FILE a new key and saves the file in the "
                  "layout of the edition it was read as, like selecting the row in the editor, "
                  "pressing the key and saving. FILE \"-\" reads standard input and then needs "
                  "-o.",
              .operands = {{"BINDING",
                            "the binding: its action's name as \"show\" prints it, in any case, "
                            "or as much of it as no other action's name starts with "
                            "(\"pass/switch\", \"speed\"); or #ROW, its row number as \"show\" "
                            "prints it, counting from 1 (\"#3\", or \"3\")"},
                           {"KEY", KeyOperandHelp}},
              .options = {{"--extended", "", "",
                           "take the extended key of a name that a plain key has too: \"Ctrl\" "
                           "--extended is the right Ctrl (157), \"Enter\" --extended the "
                           "numeric pad's (156)"},
                          {"--plain", "", "",
                           "take the plain key of such a name: \"Up\" --plain is the numeric "
                           "pad's 8 (72), \"Del\" --plain its Del (83)"}},
              .notes = "FILE is saved as the editor saves: never partly, and keeping its owner, "
                       "permissions and links. A FILE that does not fit the layout it is read in "
                       "is refused unless --force; with it, bytes after the last whole record "
                       "are not kept, and the trailer is written as the layout has it.",
              .exitStatus = "0 when the file was saved (or, with --dry-run, would be), 2 on an "
                            "error (nothing is written).",
          })
    {}

private:
    // The operands are FILE, BINDING and KEY in that order, so KEY is number 2. "Enter" with
    // --extended, for instance, gives 156.
    static std::uint32_t key(const ParsedArguments& arguments)
    {
        return keyOperand(arguments.operands[2], arguments.has("--extended"),
                          arguments.has("--plain"));
    }

    // Called for its exception alone: a KEY that cannot be understood is refused before FILE is
    // read. The code itself is dropped here and worked out again in change.
    void checkArguments(const ParsedArguments& arguments) const override { key(arguments); }

    // Gives the row counted from 0, whereas the user counts from 1: "#3" comes back as 2.
    static std::size_t row(const document::KeyDocument& file,
                           std::optional<document::Edition> readAs, const std::string& binding)
    {
        // Only an unknown action is reworded, as a usage error that points to show; other
        // exceptions from the selector pass through as they are.
        try {
            return document::BindingSelector(file, readAs).row(binding);
        } catch (const document::UnknownActionError& error) {
            // Where to look the names up, as the command line has it.
            throw UsageError(std::string(error.what()) + "; \"" + std::string(ProgramName) +
                             " show\" lists those of " + shownFileName(file));
        }
    }

    Change change(document::KeyDocument& file, std::optional<document::Edition> readAs,
                  Context& context) const override
    {
        const std::uint32_t code = key(context.arguments);
        const std::size_t index = row(file, readAs, context.arguments.operands[1]);
        // Has to be read before setKeyCode, or the summary would show the new key on both sides of
        // the arrow.
        const std::uint32_t oldCode = file.binding(index).keyCode;
        file.setKeyCode(index, code);
        const keys::TypedKeyNames names;
        const std::string action = document::toUtf8(document::actionNameText(
            document::actionTableFor(readAs), file.binding(index).actionIndex));
        // The layout follows the edition FILE was read as, so this command does not convert
        // between layouts. The summary adds 1 to the index to match the row numbers that show
        // prints.
        return {
            .layout = document::layoutFor(readAs),
            .summary = "row " + std::to_string(index + 1) + " \"" + action + "\": key code " +
                       keyText(oldCode, names) + " -> " + keyText(code, names),
        };
    }
};

} // namespace

std::unique_ptr<Command> makeSetCommand()
{
    return std::make_unique<SetCommand>();
}

} // namespace tovek::cli
