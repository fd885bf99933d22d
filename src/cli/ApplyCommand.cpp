#include "cli/BindingSelector.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/KeyOperand.h"
#include "cli/Paths.h"
#include "cli/SavingCommand.h"
#include "cli/Setup.h"
#include "cli/UsageError.h"
#include "document/ActionTables.h"
#include "document/Counted.h"
#include "document/KeyFileError.h"
#include "document/Utf.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace tovek::cli {
namespace {

// The setup's text, read no further than a setup can be long (parseSetup refuses more).
std::string readSetup(const std::string& setup, const std::string& shownName, std::istream& in)
{
    std::ifstream file;
    std::istream* source = &in;
    if (setup != StandardStream) {
        file.open(pathFromArgument(setup), std::ios::binary);
        if (!file)
            throw document::KeyFileError("Cannot open the setup " + shownName + ".");
        source = &file;
    }
    std::string text(MaxSetupSize + 1, '\0');
    source->read(text.data(), static_cast<std::streamsize>(text.size()));
    if (source->bad())
        throw document::KeyFileError("Cannot read the setup " + shownName + ".");
    text.resize(static_cast<std::size_t>(source->gcount()));
    return text;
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
    void checkArguments(const ParsedArguments& arguments) const override
    {
        if (arguments.operands[0] == StandardStream && arguments.operands[1] == StandardStream)
            throw UsageError("FILE and SETUP cannot both be standard input");
        if (arguments.operands[1].empty())
            throw UsageError("SETUP is an empty name");
    }

    Change change(document::KeyDocument& file, std::optional<document::Edition> readAs,
                  Context& context) const override
    {
        const std::string& setup = context.arguments.operands[1];
        const std::string setupName =
            setup == StandardStream ? "standard input" : quotedText(setup);
        const std::vector<SetupEntry> entries =
            parseSetup(readSetup(setup, setupName, context.streams.in), setupName);

        const BindingSelector selector(file, readAs);
        const document::ActionTable& actions = document::actionTableFor(readAs);
        std::map<std::size_t, const SetupEntry*> chosen; // by row
        std::vector<std::string> details;
        std::size_t skipped = 0;
        std::map<std::size_t, std::uint32_t> codes;
        for (const SetupEntry& entry : entries) {
            // Every message says where in the setup its binding is.
            const auto at = [&](const std::string& what) {
                return UsageError(setupName + " " + entry.origin + ": " + what);
            };
            std::optional<std::size_t> row;
            std::uint32_t code = 0;
            try {
                row = selector.rowIfBound(entry.target, !entry.wholeName);
                code = std::holds_alternative<std::uint32_t>(entry.key)
                           ? std::get<std::uint32_t>(entry.key)
                           : keyOperand(std::get<std::string>(entry.key), false, false);
            } catch (const UsageError& error) {
                throw at(error.what());
            }
            if (!row) {
                details.push_back("skipped " + quotedText(entry.target) + " (" + entry.origin +
                                  "): " + shownFileName(file) + " has no binding for it");
                ++skipped;
                continue;
            }
            const auto [earlier, added] = chosen.emplace(*row, &entry);
            if (!added)
                throw at("row " + std::to_string(*row + 1) + " is set already, by " +
                         earlier->second->origin);
            codes[*row] = code;
        }

        std::size_t changed = 0;
        const keys::TypedKeyNames names;
        for (const auto& [row, code] : codes) {
            const std::uint32_t oldCode = file.binding(row).keyCode;
            if (oldCode == code)
                continue;
            file.setKeyCode(row, code);
            ++changed;
            details.push_back(
                "row " + std::to_string(row + 1) + " \"" +
                document::toUtf8(document::actionNameText(actions, file.binding(row).actionIndex)) +
                "\": key code " + keyText(oldCode, names) + " -> " + keyText(code, names));
        }
        std::string summary = "applied " + setupName + ": " +
                              document::counted(changed, "key", "keys") + " changed, " +
                              std::to_string(codes.size() - changed) + " as before";
        if (skipped > 0)
            summary += ", " + document::counted(skipped, "binding", "bindings") + " skipped";
        return {.layout = document::layoutFor(readAs),
                .summary = summary,
                .details = std::move(details)};
    }
};

} // namespace

std::unique_ptr<Command> makeApplyCommand()
{
    return std::make_unique<ApplyCommand>();
}

} // namespace tovek::cli
