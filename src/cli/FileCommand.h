#pragma once

#include "cli/Command.h"
#include "cli/EditionOption.h"
#include "document/KeyDocument.h"

#include <string>

namespace tovek::cli {

// A command that reads one key file, FILE, as the editor's Open reads it, and reports on
// it: FILE and --edition are handled here, once.
class FileCommand : public Command
{
public:
    explicit FileCommand(Declaration declaration);

protected:
    struct OpenedKeyFile
    {
        const document::KeyDocument& document;
        const document::OpenedFile& opened;
        // --edition named the edition (not auto).
        bool editionChosen = false;
    };

    virtual int report(const OpenedKeyFile& file, Context& context) const = 0;

private:
    int execute(Context& context) const final;
};

// FILE, as commands that read a key file declare it.
inline constexpr Command::Operand FileOperand = {
    "FILE", "the key file (user.log); \"-\" reads standard input"};

// --edition, as commands that read a key file declare it.
Option editionOption();

// FILE as given: the first operand. Throws UsageError for an empty name.
const std::string& fileArgument(const ParsedArguments& arguments);

// What --edition asks for: auto when it is not given.
EditionOption editionChoice(const ParsedArguments& arguments);

} // namespace tovek::cli
