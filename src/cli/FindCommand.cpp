/*
 * Implements the find command, which looks for key files in the places the system suggests, or
 * lists the backups instead. The search result goes whole to one of two printers, printText for a
 * terminal and printJson for programs, and both describe a file through the same helpers, so they
 * agree on its path and fitting layout. A file's fit may be absent, which is why the helpers and
 * printers test it or the readable flag before they look inside. The exit status depends on
 * whether the list is empty, not on whether the files fit.
 */
#include "cli/Backups.h"
#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/FindingOutput.h"
#include "document/FileAccess.h"
#include "document/JsonOutput.h"
#include "document/Utf.h"
#include "finder/KeyFileFinder.h"
#include "finder/PlaceName.h"

#include <memory>

namespace tovek::cli {
namespace {

// An empty result names where it looked, so that no one takes it for a failure to look.
constexpr std::string_view SearchedPlaces =
#ifdef _WIN32
    "under Program Files, in VirtualStore, Documents or the drives' Games folders";
#else
    "in the Wine, Proton, Lutris, Heroic, PlayOnLinux, CrossOver or Bottles prefixes or the "
    "Steam and Heroic games";
#endif

// Gives the bare text of a path. Each printer adds its own treatment: printText passes it through
// printableText, jsonPath through jsonText.
std::string shown(const std::filesystem::path& path)
{
    return document::displayPath(path);
}

// Empty both when the file has no fit recorded and when its fit names no other layout, so callers
// can use the result without testing file.fit themselves.
std::optional<document::FileLayout> fittingLayout(const finder::FoundKeyFile& file)
{
    return file.fit ? file.fit->fittingLayout() : std::nullopt;
}

// The order of the tests matters. A layout that would fit is the most useful answer and comes
// first; an unreadable file then gives its reason, and this has to happen before file.fit is
// dereferenced, because a fit is taken for granted for readable files only.
std::string layoutText(const finder::FoundKeyFile& file)
{
    // layoutFor takes the optional edition as it is, so a file without an edition also has a
    // layout to be compared with.
    const std::string layout(document::layoutName(document::layoutFor(file.edition)));
    if (const auto fitting = fittingLayout(file))
        return "fits the " + std::string(document::layoutName(*fitting)) + " layout, not the " +
               layout + " layout it is read in";
    if (!file.readable)
        return file.reason;
    if (!file.fit->sizeFits())
        return "fits neither layout";
    return "fits the " + layout + " layout";
}

// The text a player reads in a terminal: each file as a few labelled lines, every line
// within the width of the help, as a path alone can be longer than a terminal is wide.
void printText(const finder::KeyFileSearchResult& result, const std::filesystem::path& home,
               std::ostream& out)
{
    // Empty before the first file and a line break afterwards, which puts a blank line between
    // files but none at the top or the end.
    const char* separator = "";
    for (const finder::FoundKeyFile& file : result.files) {
        std::string check = layoutText(file);
        // The shadowing copy is added to the check rather than replacing it: the file may fit its
        // layout and still not be the one the game reads.
        if (!file.shadowedBy.empty())
            check += "; the game reads " + printableText(shown(file.shadowedBy)) + " instead";
        out << separator << labelledValue("File:", printableText(shown(file.path)), true)
            << labelledValue("Edition:", document::editionName(file.edition))
            << labelledValue("Check:", check)
            << labelledValue("Place:", printableText(finder::placeName(file, home)));
        separator = "\n";
    }
    if (result.files.empty())
        out << wrapText("No key files found " + std::string(SearchedPlaces) + ".", 0, HelpWidth, 0);
    // Printed with or without files. The leading line break sets the note apart from the last
    // file's lines and is left out after the message that nothing was found.
    if (!result.complete)
        out << (result.files.empty() ? "" : "\n")
            << "(the search stopped early; there may be more)\n";
}

// An empty path becomes null rather than an empty string, so "shadowed_by" is null for a file that
// no copy shadows. jsonText is needed because nlohmann's dump throws on ill-formed UTF-8, which a
// Linux file name may contain.
document::JsonValue jsonPath(const std::filesystem::path& path)
{
    return path.empty() ? document::JsonValue()
                        : document::JsonValue(document::jsonText(shown(path)));
}

void printJson(const finder::KeyFileSearchResult& result, const std::filesystem::path& home,
               std::ostream& out)
{
    document::JsonValue json = document::JsonValue::object();
    json["complete"] = result.complete;
    // This reference points into json, whose ordered members are stored in a vector, so adding a
    // member to json may invalidate it. "complete" is therefore set first, and nothing is added to
    // json after this.
    document::JsonValue& files = json["files"] = document::JsonValue::array();
    for (const finder::FoundKeyFile& file : result.files) {
        // Valid until the next emplace_back, which may move the elements; it is used within this
        // pass alone.
        document::JsonValue& found = files.emplace_back(document::JsonValue::object());
        found["file"] = jsonPath(file.path);
        // A missing edition is null here, while printText prints the name editionName gives it.
        found["edition"] = file.edition ? document::JsonValue(document::editionName(file.edition))
                                        : document::JsonValue();
        found["layout"] = std::string(document::layoutName(document::layoutFor(file.edition)));
        found["size"] = file.size;
        // False for an unreadable file. The readable test also guards the dereference, as in
        // layoutText.
        found["fits"] = file.readable && file.fit->sizeFits();
        const auto fitting = fittingLayout(file);
        found["fitting_layout"] =
            fitting ? document::JsonValue(std::string(document::layoutName(*fitting)))
                    : document::JsonValue();
        found["shadowed_by"] = jsonPath(file.shadowedBy);
        // The same holds here as for files: this reference must not be used once "place" is added
        // to found below, so the findings are filled in before that.
        document::JsonValue& findings = found["findings"] = document::JsonValue::array();
        for (const document::Finding& finding : file.findings)
            findings.push_back(findingJson(finding));
        found["place"] = document::jsonText(finder::placeName(file, home));
        found["reason"] = file.readable ? document::JsonValue()
                                        : document::JsonValue(document::jsonText(file.reason));
    }
    // The four open levels are the outer object, the "files" array, a file's object and its
    // "findings" array, at depths 0 to 3. A finding is at depth 4 and so stays on one line.
    // Nesting the files deeper would call for a larger number.
    document::writeJson(json, 4, out); // a file's members a line each, a finding a line
}

class FindCommand final : public Command
{
public:
    // The declaration is both the help and the list of accepted options. execute asks for
    // "--backups" and "--json" by these same names, so a renamed option has to change in both
    // places, and the description of the JSON members has to keep step with printJson.
    FindCommand()
        : Command({
              .name = "find",
              .summary = "look for the key files where players have them (no FILE)",
              .description =
                  "Looks for the games' key files (user.log) where players have them and "
                  "prints each one's path, the edition its folder names, whether its size fits "
                  "that edition's layout and the place it is in (the edition, and the Wine "
                  "prefix, Steam library, bottle or Windows folder):\n"
                  "- on Windows under Program Files, in the VirtualStore copies under "
                  "%LOCALAPPDATA% (an old game writing under Program Files is redirected there, "
                  "and that copy is the one it reads: it is listed first), in Documents and in "
                  "the Games folder of every fixed drive (C:\\Games);\n"
                  "- on Linux in the Wine prefixes' drive_c but for its windows and ProgramData "
                  "folders: $WINEPREFIX, ~/.wine, Steam's Proton prefixes "
                  "(steamapps/compatdata/*/pfx in every library libraryfolders.vdf lists), "
                  "the prefixes of Lutris (those its games' settings name, and ~/Games/*), "
                  "Heroic (~/Games/Heroic/Prefixes/default/*, and each game's winePrefix), "
                  "PlayOnLinux (~/.PlayOnLinux/wineprefix/*), CrossOver (~/.cxoffice/*) and "
                  "Bottles, with their Flatpaks'; and in the games of the Steam libraries and "
                  "of Heroic (~/Games/Heroic).\n"
                  "The search goes four folders deep and stops after a few seconds.",
              .options =
                  {{"--backups", "", "",
                    "list the backups instead, newest first: the copies of key files that set, "
                    "convert, apply and the editor keep before saving over them (the newest 50), "
                    "with the time each was made (UTC) and the file it was copied from. They are "
                    "in tovek-keys/Backups under %LOCALAPPDATA% on Windows, under $XDG_DATA_HOME "
                    "or ~/.local/share elsewhere. With --json: \"folder\" and \"backups\", "
                    "one object per backup with \"time\", \"file\" and \"source\" (null "
                    "when not known)"},
                   {"--json", "", "",
                    "print one JSON object instead: \"complete\" (false when the search stopped "
                    "early) and \"files\", one object per file with \"file\", \"edition\" "
                    "(null for none), \"layout\", \"size\" (in bytes), \"fits\", "
                    "\"fitting_layout\" (the other layout when the size fits that one, else "
                    "null), \"shadowed_by\" (the VirtualStore copy the game reads instead, else "
                    "null), \"findings\" (objects as check --json prints them; for a file too "
                    "short to be read, its size), \"place\" and \"reason\" (why the file could "
                    "not be read, else null)"}},
              .exitStatus = "0 when a key file (or backup) was found, 1 when none was, 2 on an "
                            "error.",
          })
    {}

private:
    // With --backups no search is made: the status comes from printBackups, which gets the --json
    // choice too. Otherwise an empty result gives ExitFindings even if the search stopped early,
    // and a file that is unreadable or does not fit still counts as found.
    int execute(Context& context) const override
    {
        std::ostream& out = context.streams.out;
        const bool json = context.arguments.has("--json");
        if (context.arguments.has("--backups"))
            return printBackups(systemBackupStore(), json, out);
        // Kept in a variable because it is needed twice: for the places to search, and for the
        // home folder that placeName takes when the results are printed.
        const finder::KeyFileEnvironment environment = finder::systemKeyFileEnvironment();
        const finder::KeyFileSearchResult result =
            finder::findKeyFiles(finder::keyFileSearchPlaces(environment));
        if (json)
            printJson(result, environment.home, out);
        else
            printText(result, environment.home, out);
        return result.files.empty() ? ExitFindings : ExitDone;
    }
};

} // namespace

// FindCommand is local to this source, so other code gets it through this function, as a plain
// Command.
std::unique_ptr<Command> makeFindCommand()
{
    return std::make_unique<FindCommand>();
}

} // namespace tovek::cli
