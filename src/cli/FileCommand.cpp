/*
 * Gives commands that only report on a key file their common start: FILE and --edition are added
 * to the declaration, then execute() opens the file and passes it to report().
 */
#include "cli/FileCommand.h"

#include "cli/CommandSupport.h"
#include "cli/UsageError.h"

namespace tovek::cli {

Option editionOption()
{
    return {"--edition", "", "E", editionOptionHelp()};
}

const std::string& fileArgument(const ParsedArguments& arguments)
{
    const std::string& file = arguments.operands.front();
    if (file.empty())
        throw UsageError("FILE is an empty name");
    return file;
}

EditionOption editionChoice(const ParsedArguments& arguments)
{
    const auto text = arguments.value("--edition");
    return text ? parseEditionOption(*text) : EditionOption();
}

FileCommand::FileCommand(Declaration declaration) : Command(std::move(declaration))
{
    // FILE must come first, because fileArgument() reads the first operand.
    addOperandFirst(FileOperand);
    addOptions({editionOption()});
}

int FileCommand::execute(Context& context) const
{
    const std::string& fileName = fileArgument(context.arguments);
    // Set before opening, so it is already there if openKeyFile() throws.
    context.shownFile = shownArgument(fileName);
    const EditionOption choice = editionChoice(context.arguments);
    document::KeyDocument document;
    const document::OpenedFile opened = openKeyFile(document, fileName, choice, context.streams.in);
    // An explicit "--edition auto" equals the default and so does not count as chosen.
    return report({document, opened, choice != EditionOption()}, context);
}

} // namespace tovek::cli
