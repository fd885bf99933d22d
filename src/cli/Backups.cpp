/*
 * Keeps a copy of a file before a command saves over it, and prints the copies kept so far. Both
 * jobs go through a document::BackupStore: the saving side makes its own with systemBackupStore,
 * while printBackups is handed one by its caller. A copy that cannot be made only leads to a
 * warning, and control returns to the command as usual.
 */
#include "cli/Backups.h"

#include "cli/Command.h"
#include "cli/Paths.h"
#include "document/FileAccess.h"
#include "document/JsonOutput.h"
#include "document/Utf.h"
#include "finder/BackupFolder.h"
#include "finder/KeyFileFinder.h"

#include <filesystem>
#include <vector>

namespace tovek::cli {
namespace {

// An empty path becomes a default-made JsonValue instead of an empty string, so a reader can tell
// "no path" from a path.
document::JsonValue jsonPath(const std::filesystem::path& path)
{
    return path.empty() ? document::JsonValue()
                        : document::JsonValue(document::jsonText(document::displayPath(path)));
}

} // namespace

document::BackupStore systemBackupStore()
{
    return document::BackupStore(finder::backupLocation(finder::systemKeyFileEnvironment()));
}

void backUpBeforeRewrite(std::string_view command, const std::string& file,
                         const std::optional<std::string>& output, bool noBackup, std::ostream& err)
{
    if (noBackup || output || file == StandardStream)
        return;
    // Only a regular file is saved over; anything else the save refuses by itself.
    const document::BackupResult kept =
        systemBackupStore().keepBeforeSaving(pathFromArgument(file));
    if (!kept)
        err << ProgramName << " " << command << ": warning: " << printableText(kept.failure)
            << ". Saving without a backup.\n";
}

ExitCode printBackups(const document::BackupStore& store, bool json, std::ostream& out)
{
    const std::vector<document::Backup> backups = store.list();
    if (json) {
        document::JsonValue listing = document::JsonValue::object();
        listing["folder"] = jsonPath(store.folder());
        // The reference is filled by the loop below, so "folder" is put in first and nothing is
        // added to the outer object while the reference is in use.
        document::JsonValue& listed = listing["backups"] = document::JsonValue::array();
        for (const document::Backup& backup : backups)
            listed.push_back({{"time", document::isoTimeText(backup.time)},
                              {"file", jsonPath(backup.file)},
                              {"source", jsonPath(backup.source)}});
        document::writeJson(listing, 3, out);
    } else if (backups.empty()) {
        out << "No backups found in " << printableText(document::displayPath(store.folder()))
            << ".\n";
    } else {
        // Each as find prints a file: two paths side by side would not fit a terminal.
        const char* separator = "";
        for (const document::Backup& backup : backups) {
            // "not known" is wrapped as words and a real path at its folder separators, hence the
            // last argument. The separator is empty for the first backup only, which puts a blank
            // line between entries but none before or after them.
            out << separator << labelledValue("Time:", document::isoTimeText(backup.time))
                << labelledValue("Backup:", printableText(document::displayPath(backup.file)), true)
                << labelledValue("Source:",
                                 backup.source.empty()
                                     ? "not known"
                                     : printableText(document::displayPath(backup.source)),
                                 !backup.source.empty());
            separator = "\n";
        }
    }
    return backups.empty() ? ExitFindings : ExitDone;
}

} // namespace tovek::cli
