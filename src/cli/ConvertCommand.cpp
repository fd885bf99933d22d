#include "cli/Arguments.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/EditionOption.h"
#include "cli/Paths.h"
#include "cli/UsageError.h"
#include "document/FileAccess.h"

#include <array>

namespace tovek::cli {
namespace {

constexpr std::string_view Usage = "convert FILE --to EDITION [--edition FROM] [-o OUT]";

constexpr std::array<OptionDefinition, 3> Options = {{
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
           "\n"
           "Options:\n"
           "  --to EDITION   the edition to save for: 2005, 06, 07, 08 (the 2005-08 layout)\n"
           "                 or 09 (the 09 layout); required\n"
        << EditionOptionHelp
        << "  -o, --output OUT\n"
           "                 save to OUT and leave FILE as it is\n"
           "  -h, --help     show this text\n"
           "\n"
           "The 09 layout holds a Rookie Mode word and the 2005-08 layout none: a file\n"
           "converted to 09 gets Rookie Mode off (or keeps it when read as 09), one\n"
           "converted from 09 loses it. Bytes after the last whole record are not kept,\n"
           "and the trailer is written as the target layout has it. A file without\n"
           "bindings is not saved, as in the editor. The file is replaced atomically.\n"
           "\n"
           "Exit status: 0 when the file was saved, 2 on an error (nothing is written).\n";
}

} // namespace

int RunConvert(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    if (AsksForHelp(args)) {
        printHelp(out);
        return ExitDone;
    }
    return RunReportingErrors("convert", err, [&] {
        const ParsedArguments parsed = ParseArguments(args, Options);
        const std::filesystem::path fileName = FileOperand(parsed.operands, 1, Usage);
        const auto targetText = parsed.value("--to");
        if (!targetText)
            throw UsageError("option --to is required");
        const document::Edition target = ParseTargetEdition(*targetText);
        const auto editionText = parsed.value("--edition");
        const auto choice = editionText ? ParseEditionOption(*editionText) : std::nullopt;
        const auto output = parsed.value("--output");
        if (output && output->empty())
            throw UsageError("OUT is an empty name");

        document::KeyDocument file;
        const document::OpenedFile opened = openKeyFile(file, fileName, choice);
        const document::FileLayout sourceLayout = document::layoutFor(opened.edition);
        if (file.bindingCount() == 0) {
            // The editor offers no Save for such a document either.
            throw UsageError("\"" + document::DisplayPath(file.fileName()) +
                             "\" holds no bindings in the " +
                             std::string(document::layoutName(sourceLayout)) +
                             " layout; a key file without bindings is not saved");
        }
        const document::FileLayout layout = document::layoutFor(target);
        file.saveAs(output ? FullPath(PathFromArgument(*output)) : file.fileName(), layout);

        const std::size_t count = file.bindingCount();
        out << "read " << count << (count == 1 ? " binding" : " bindings") << " in the "
            << document::layoutName(sourceLayout) << " layout ("
            << document::editionName(opened.edition) << "); saved \""
            << document::DisplayPath(file.fileName()) << "\" in the "
            << document::layoutName(layout) << " layout (" << document::editionName(target)
            << ")\n";
        return ExitDone;
    });
}

} // namespace tovek::cli
