#pragma once

#include "cli/Command.h"
#include "document/KeyDocument.h"

#include <optional>
#include <string>
#include <vector>

namespace tovek::cli {

// A command that reads FILE, changes it and saves it: like opening it in the editor,
// editing and saving. Reading under the lock, refusing a file that does not fit its
// layout, the backup, -o, --dry-run, --quiet and the summary are handled here, once.
class SavingCommand : public Command
{
public:
    explicit SavingCommand(Declaration declaration);

protected:
    // What a command did to the document it was given, still unsaved.
    struct Change
    {
        document::FileLayout layout = {};      // to save in
        std::string summary = {};              // what changed, before "; saved ..."
        std::string layoutNote = {};           // after the layout's name, such as " (09)"
        std::vector<std::string> details = {}; // lines before the summary
    };

    // Refuses arguments the command cannot act on before FILE is read (throws UsageError).
    virtual void checkArguments(const ParsedArguments& arguments) const;

    // Changes `document`, read as `readAs`; throws to write nothing.
    virtual Change change(document::KeyDocument& document, std::optional<document::Edition> readAs,
                          Context& context) const = 0;

private:
    int execute(Context& context) const final;
};

} // namespace tovek::cli
