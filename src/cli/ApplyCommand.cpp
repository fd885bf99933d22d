/*
 * Turns a setup, read from a file or standard input, into key codes for rows of an open key file
 * and reports what became of each entry. The text is parsed and then resolved against that file
 * and its edition, which yields the codes to set and the entries to skip. Only then are the codes
 * written, into the document in memory; the returned Change carries the layout, the summary and
 * the detail lines.
 */
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/KeyOperand.h"
#include "cli/Paths.h"
#include "cli/SavingCommand.h"
#include "cli/UsageError.h"
#include "document/ActionTables.h"
#include "document/Counted.h"
#include "document/KeyFileError.h"
#include "document/Setup.h"
#include "document/Utf.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace tovek::cli {
namespace {

// The setup's text, from its file or standard input.
std::string readSetup(const std::string& setup, const std::string& shownName, std::istream& in)
{
    // StandardStream is tested first, so "-" is read from the stream passed in and never becomes a
    // path.
    if (setup == StandardStream)
        return document::readSetupText(in, shownName);
    return document::loadSetup(pathFromArgument(setup), shownName);
}

class ApplyCommand final : public SavingCommand
{
public:
    ApplyCommand()
        : SavingCommand({
              .name = "apply",
              .summary = "set the bindings a setup names: one saved with \"show --json\", "
                         "or written as Action = Key lines",
              .description =
                  "Sets every binding the setup SETUP names in the key file FILE and saves it "
                  "in the layout of the edition it was read as: a friend's setup, or your own "
                  "from another edition. Bindings go by action name, so a setup moves between "
                  "editions where the names match; actions FILE's edition has no binding for "
                  "are listed and skipped. Any other error (a setup that cannot be read, a row "
                  "FILE does not have, a key that has no name, two keys for one binding) writes "
                  "nothing.",
              .operands =
                  {{"SETUP",
                    "the setup, \"-\" for standard input: the JSON \"show --json\" writes (its "
                    "bindings' \"action\", or \"row\" without one, and \"scan_code\", or "
                    "\"key\" without one), or text with one binding a line:\n"
                    "ACTION = KEY\n"
                    "ACTION is an action name as \"show\" prints it, in any case, or as much of "
                    "it as no other action's name starts with, or #ROW; KEY is a key as \"set\" "
                    "takes it. Blank lines and lines that start with \"#\" and no digit are "
                    "passed over."}},
              .notes = "FILE is saved as the editor saves: never partly, and keeping its owner, "
                       "permissions and links. A FILE that does not fit the layout it is read in "
                       "is refused unless --force.",
              .exitStatus = "0 when the file was saved (or, with --dry-run, would be), 2 on an "
                            "error (nothing is written).",
          })
    {}

private:
    // The constructor describes SETUP alone, yet SETUP is operand 1 here: operand 0 is FILE.
    void checkArguments(const ParsedArguments& arguments) const override
    {
        // One stream cannot supply both: whichever was read first would use up the input of the
        // other.
        if (arguments.operands[0] == StandardStream && arguments.operands[1] == StandardStream)
            throw UsageError("FILE and SETUP cannot both be standard input");
        // Stopped here, an empty name is reported as a usage error and is never turned into a
        // path.
        if (arguments.operands[1].empty())
            throw UsageError("SETUP is an empty name");
    }

    Change change(document::KeyDocument& file, std::optional<document::Edition> readAs,
                  Context& context) const override
    {
        const std::string& setup = context.arguments.operands[1];
        // The name used in messages: a file's name is quoted, while standard input is described in
        // plain words.
        const std::string setupName =
            setup == StandardStream ? "standard input" : quotedText(setup);
        // Parsing and resolving both finish before the first setKeyCode below, so an error thrown
        // by either one comes while this method has changed no binding.
        const document::SetupResult result = document::resolveSetup(
            document::parseSetup(readSetup(setup, setupName, context.streams.in), setupName),
            setupName, file, readAs);

        // The table follows readAs, as do the resolving above and the layout below, so names, rows
        // and layout all belong to the same edition.
        const document::ActionTable& actions = document::actionTableFor(readAs);
        std::vector<std::string> details;
        // Skipped entries are listed ahead of the changed rows.
        for (const document::SkippedSetupEntry& entry : result.skipped)
            details.push_back(document::skippedText(entry, file));
        const std::size_t skipped = result.skipped.size();
        std::size_t changed = 0;
        const keys::TypedKeyNames names;
        for (const auto& [row, code] : result.codes) {
            const std::uint32_t oldCode = file.binding(row).keyCode;
            // A binding that already has the wanted key is not written or listed, but still counts
            // in the summary: with 10 codes of which 3 differ, it says 3 changed and 7 as before.
            if (oldCode == code)
                continue;
            file.setKeyCode(row, code);
            ++changed;
            // Rows count from 0 in the document and from 1 in messages, so row 0 is shown as "row
            // 1".
            details.push_back(
                "row " + std::to_string(row + 1) + " \"" +
                document::toUtf8(document::actionNameText(actions, file.binding(row).actionIndex)) +
                "\": key code " + keyText(oldCode, names) + " -> " + keyText(code, names));
        }
        // The subtraction cannot wrap below zero, since changed grows at most once for each entry
        // of codes.
        std::string summary = "applied " + setupName + ": " +
                              document::counted(changed, "key", "keys") + " changed, " +
                              std::to_string(result.codes.size() - changed) + " as before";
        if (skipped > 0)
            summary += ", " + document::counted(skipped, "binding", "bindings") + " skipped";
        return {.layout = document::layoutFor(readAs),
                .summary = summary,
                .details = std::move(details)};
    }
};

} // namespace

// The class is local to this source, so callers get it only as a Command.
std::unique_ptr<Command> makeApplyCommand()
{
    return std::make_unique<ApplyCommand>();
}

} // namespace tovek::cli
