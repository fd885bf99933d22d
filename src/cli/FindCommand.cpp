#include "cli/Arguments.h"
#include "cli/Backups.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/FindingOutput.h"
#include "cli/Json.h"
#include "cli/TextTable.h"
#include "cli/UsageError.h"
#include "document/FileAccess.h"
#include "document/Utf.h"
#include "finder/KeyFileFinder.h"
#include "finder/PlaceName.h"

#include <array>

namespace tovek::cli {
namespace {

constexpr std::string_view Usage = "find [--backups] [--json]";

constexpr std::array<OptionDefinition, 2> Options = {{
    {"--backups", "", false},
    {"--json", "", false},
}};

void printHelp(std::ostream& out)
{
    out << "Usage: " << ProgramName << " " << Usage
        << "\n\n"
           "Looks for the games' key files (user.log) where players have them and prints\n"
           "each one's path, the edition its folder names, whether its size fits that\n"
           "edition's layout and the place it is in (the edition, and the Wine prefix,\n"
           "Steam library, bottle or Windows folder):\n"
           "  - on Windows under Program Files, in the VirtualStore copies under\n"
           "    %LOCALAPPDATA% (an old game writing under Program Files is redirected there,\n"
           "    and that copy is the one it reads: it is listed first), in Documents and in\n"
           "    the Games folder of every fixed drive (C:\\Games);\n"
           "  - on Linux in the Wine prefixes' drive_c but for its windows and ProgramData\n"
           "    folders: $WINEPREFIX, ~/.wine, Steam's Proton prefixes\n"
           "    (steamapps/compatdata/*/pfx in every library libraryfolders.vdf lists),\n"
           "    Lutris and Bottles prefixes; and in the Steam libraries' games.\n"
           "The search goes four folders deep and stops after a few seconds.\n"
           "\n"
           "Options:\n"
           "  --backups      list the backups instead, newest first: the copies of key\n"
           "                 files that set, convert and the editor keep before saving over\n"
           "                 them (the newest 50), with the time each was made (UTC) and the\n"
           "                 file it was copied from. They are in tovek-keys/Backups under\n"
           "                 %LOCALAPPDATA% on Windows, under $XDG_DATA_HOME or\n"
           "                 ~/.local/share elsewhere. With --json: \"folder\" and\n"
           "                 \"backups\", one object per backup with \"time\", \"file\" and\n"
           "                 \"source\" (null when not known)\n"
           "  --json         print one JSON object instead: \"complete\" (false when the\n"
           "                 search stopped early) and \"files\", one object per file with\n"
           "                 \"file\", \"edition\" (null for none), \"layout\", \"size\"\n"
           "                 (in bytes), \"fits\", \"fitting_layout\" (the other layout when\n"
           "                 the size fits that one, else null), \"shadowed_by\" (the\n"
           "                 VirtualStore copy the game reads instead, else null),\n"
           "                 \"findings\" (objects as check --json prints them; for a\n"
           "                 file too short to be read, its size), \"place\" and\n"
           "                 \"reason\" (why the file could not be read, else null)\n"
           "  -h, --help     show this text\n"
           "\n"
           "Exit status: 0 when a key file (or backup) was found, 1 when none was, 2 on\n"
           "an error.\n";
}

std::string shown(const std::filesystem::path& path)
{
    return document::displayPath(path);
}

std::string layoutText(const finder::FoundKeyFile& file)
{
    const std::string layout(document::layoutName(document::layoutFor(file.edition)));
    if (file.fittingLayout)
        return "fits the " + std::string(document::layoutName(*file.fittingLayout)) +
               " layout, not the " + layout + " layout it is read in";
    if (!file.readable)
        return file.reason;
    if (!file.sizeFits)
        return "fits neither layout";
    return "fits the " + layout + " layout";
}

void printText(const finder::KeyFileSearchResult& result, const std::filesystem::path& home,
               std::ostream& out)
{
    TextTable table({TextTable::Align::Left, TextTable::Align::Left, TextTable::Align::Left,
                     TextTable::Align::Left});
    table.addRow({"File", "Edition", "Check", "Place"});
    for (const finder::FoundKeyFile& file : result.files) {
        std::string check = layoutText(file);
        if (!file.shadowedBy.empty())
            check += "; the game reads " + shown(file.shadowedBy) + " instead";
        table.addRow({shown(file.path), document::editionName(file.edition), check,
                      finder::placeName(file, home)});
    }
    if (!result.files.empty())
        table.print(out);
    if (!result.complete)
        out << "(the search stopped early; there may be more)\n";
}

std::string jsonText(std::string_view utf8)
{
    return jsonQuoted(document::fromUtf8(utf8));
}

void printJson(const finder::KeyFileSearchResult& result, const std::filesystem::path& home,
               std::ostream& out)
{
    out << "{\n  \"complete\": " << (result.complete ? "true" : "false") << ",\n  \"files\": [";
    const char* separator = "\n";
    for (const finder::FoundKeyFile& file : result.files) {
        out << separator << "    {\n      \"file\": " << jsonText(shown(file.path))
            << ",\n      \"edition\": "
            << (file.edition ? jsonText(document::editionName(file.edition)) : "null")
            << ",\n      \"layout\": "
            << jsonText(document::layoutName(document::layoutFor(file.edition)))
            << ",\n      \"size\": " << file.size
            << ",\n      \"fits\": " << (file.readable && file.sizeFits ? "true" : "false")
            << ",\n      \"fitting_layout\": "
            << (file.fittingLayout ? jsonText(document::layoutName(*file.fittingLayout)) : "null")
            << ",\n      \"shadowed_by\": "
            << (file.shadowedBy.empty() ? "null" : jsonText(shown(file.shadowedBy)))
            << ",\n      \"findings\": [";
        const char* findingSeparator = "\n        ";
        for (const document::Finding& finding : file.findings) {
            out << findingSeparator;
            printFindingJson(finding, out);
            findingSeparator = ",\n        ";
        }
        out << (file.findings.empty() ? "]" : "\n      ]")
            << ",\n      \"place\": " << jsonText(finder::placeName(file, home))
            << ",\n      \"reason\": " << (file.readable ? "null" : jsonText(file.reason))
            << "\n    }";
        separator = ",\n";
    }
    out << (result.files.empty() ? "]\n" : "\n  ]\n") << "}\n";
}

} // namespace

int runFind(std::span<const std::string> args, std::istream&, std::ostream& out, std::ostream& err)
{
    if (asksForHelp(args)) {
        printHelp(out);
        return ExitDone;
    }
    return runReportingErrors("find", err, [&](std::string&) {
        const ParsedArguments parsed = parseArguments(args, Options);
        if (!parsed.operands.empty())
            throw UsageError("find takes no FILE, expected: " + std::string(Usage));
        if (parsed.has("--backups"))
            return printBackups(systemBackupStore(), parsed.has("--json"), out);
        const finder::KeyFileEnvironment environment = finder::systemKeyFileEnvironment();
        const finder::KeyFileSearchResult result =
            finder::findKeyFiles(finder::keyFileSearchPlaces(environment));
        if (parsed.has("--json"))
            printJson(result, environment.home, out);
        else
            printText(result, environment.home, out);
        return result.files.empty() ? ExitFindings : ExitDone;
    });
}

} // namespace tovek::cli
