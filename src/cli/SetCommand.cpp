#include "cli/Arguments.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/EditionOption.h"
#include "cli/Paths.h"
#include "cli/UsageError.h"
#include "document/ActionTables.h"
#include "document/FileAccess.h"
#include "document/Utf.h"
#include "keys/KeyNames.h"

#include <array>
#include <cstdint>
#include <limits>

namespace tovek::cli {
namespace {

constexpr std::string_view Usage = "set FILE ROW CODE [--edition E] [-o OUT]";

constexpr std::array<OptionDefinition, 2> Options = {{
    {"--edition", "", true},
    {"--output", "-o", true},
}};

void printHelp(std::ostream& out)
{
    out << "Usage: " << ProgramName << " " << Usage
        << "\n\n"
           "Gives one binding of the key file FILE a new key and saves the file in the\n"
           "layout of the edition it was read as, like selecting the row in the editor,\n"
           "pressing the key and saving.\n"
           "\n"
           "  ROW            the binding's row number as \"show\" prints it, counting from 1\n"
           "  CODE           the new key code, decimal, 0 to 4294967295: the key's scan\n"
           "                 code, plus 128 for an extended key (57 Space, 28 Enter, 156 the\n"
           "                 numeric pad's Enter, 200 Up)\n"
           "\n"
           "Options:\n"
        << EditionOptionHelp
        << "  -o, --output OUT\n"
           "                 save to OUT and leave FILE as it is\n"
           "  -h, --help     show this text\n"
           "\n"
           "The file is replaced atomically: a new file is written beside it and renamed\n"
           "over it. Bytes after the last whole record are not kept, and the trailer is\n"
           "written as the layout has it.\n"
           "\n"
           "Exit status: 0 when the file was saved, 2 on an error (nothing is written).\n";
}

std::string keyText(std::uint32_t code)
{
    const std::string name =
        document::ToUtf8(keys::ScanCodeToText(static_cast<std::int32_t>(code)));
    return std::to_string(code) + (name.empty() ? " (no name)" : " (\"" + name + "\")");
}

} // namespace

int RunSet(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    if (AsksForHelp(args)) {
        printHelp(out);
        return ExitDone;
    }
    return RunReportingErrors("set", err, [&] {
        const ParsedArguments parsed = ParseArguments(args, Options);
        const std::filesystem::path fileName = FileOperand(parsed.operands, 3, Usage);
        const std::string& rowText = parsed.operands[1];
        const std::string& codeText = parsed.operands[2];
        const auto code = ParseDecimal(codeText, std::numeric_limits<std::uint32_t>::max());
        if (!code)
            throw UsageError("CODE \"" + codeText +
                             "\" is not a key code: a decimal number from 0 to 4294967295");
        if (!ParseDecimal(rowText, std::numeric_limits<std::uint64_t>::max()))
            throw UsageError("ROW \"" + rowText + "\" is not a row number (1, 2, ...)");
        const auto editionText = parsed.value("--edition");
        const auto choice = editionText ? ParseEditionOption(*editionText) : std::nullopt;
        const auto output = parsed.value("--output");
        if (output && output->empty())
            throw UsageError("OUT is an empty name");

        document::KeyDocument file;
        const document::OpenedFile opened = openKeyFile(file, fileName, choice);
        const auto row = ParseDecimal(rowText, file.bindingCount());
        if (!row || *row == 0) {
            throw UsageError("there is no row " + rowText + ": " +
                             (file.bindingCount() == 0
                                  ? std::string("the file holds no bindings")
                                  : "the rows are 1 to " + std::to_string(file.bindingCount())));
        }

        const std::size_t index = *row - 1;
        const std::uint32_t oldCode = file.binding(index).keyCode;
        file.setKeyCode(index, static_cast<std::uint32_t>(*code));
        const document::FileLayout layout = document::layoutFor(opened.edition);
        file.saveAs(output ? FullPath(PathFromArgument(*output)) : file.fileName(), layout);

        const document::KeyBinding& binding = file.binding(index);
        out << "row " << *row << " \""
            << document::ToUtf8(document::ActionNameText(document::ActionTableFor(opened.edition),
                                                         binding.actionIndex))
            << "\": key code " << keyText(oldCode) << " -> " << keyText(binding.keyCode)
            << "; saved \"" << document::DisplayPath(file.fileName()) << "\" in the "
            << document::layoutName(layout) << " layout\n";
        return ExitDone;
    });
}

} // namespace tovek::cli
