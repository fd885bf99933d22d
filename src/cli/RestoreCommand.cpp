/*
 * Puts a backup of a key file back over it, or lists the file's backups with what each would
 * change. execute settles the arguments, then either goes to list, which only reads, or takes the
 * update lock, picks a backup through newestBackup or namedBackup and loads its bytes. readCurrent
 * and changesText serve both ways: they describe how FILE and a backup differ, and turn a key file
 * that cannot be read into words instead of an error. The copy of the present file has to be made
 * before the save replaces it.
 */
#include "cli/Backups.h"
#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/FileCommand.h"
#include "cli/Paths.h"
#include "cli/UsageError.h"
#include "document/ActionTables.h"
#include "document/FileAccess.h"
#include "document/KeyFileError.h"
#include "document/Restore.h"

#include <memory>
#include <optional>
#include <vector>

namespace tovek::cli {
namespace {

// FILE as it is now, to tell what a backup would change in it.
struct CurrentFile
{
    // Worth reading only while problem is empty; a failed read may leave it unfilled.
    document::KeyDocument document;
    std::optional<document::Edition> edition;
    std::string problem; // why it could not be read; empty when it was
};

// What gets written comes from the backup's raw bytes, not from a parsed document, so parsing
// matters for the messages alone.
class RestoreCommand final : public Command
{
public:
    RestoreCommand()
        : Command({
              .name = "restore",
              .summary = "put a backup of the file back over it: the newest, or the one "
                         "named (--list lists them)",
              .description =
                  "Writes a backup of the key file FILE back over it, byte for byte: the newest "
                  "of FILE's backups, or BACKUP. FILE's backups are the copies of it kept before "
                  "a save wrote over it (the editor's, and those of set, apply, convert and "
                  "restore; \"find --backups\" lists every backup). FILE as it is now is kept "
                  "as a backup first, so that a restore can be taken back too. FILE need not "
                  "be there any more.",
              .operands = {{"BACKUP",
                            "the backup to put back, one of FILE's: its folder's name or its "
                            "time as --list shows them (\"2026-12-16T01-02-03.123Z\", "
                            "\"2026-12-16T01:02:03.123Z\"), or the path of its copy or its "
                            "folder; without it, the newest",
                            true}},
              .options = {{"--list", "", "",
                           "list FILE's backups instead, newest first: when each was made "
                           "(UTC), its copy, and what putting it back would change; write "
                           "nothing"},
                          {"--dry-run", "", "",
                           "say which backup would be put back and what it would change, and "
                           "write nothing"},
                          {"--no-backup", "", "",
                           "keep no copy of FILE as it is before putting the backup over it"},
                          {"--quiet", "-q", "",
                           "print nothing when the backup was put back; errors and warnings "
                           "still go to standard error"}},
              .notes = "What a backup changes is told key by key, the actions named as "
                       "\"show\" names them in FILE read as --edition says: \"3 keys differ: "
                       "Shoot X \xE2\x86\x92 F7, ...\", or \"the same as now\". FILE is saved as "
                       "the editor saves: never partly, and keeping its owner, permissions and "
                       "links.",
              .exitStatus =
                  "0 when the backup was put back (or, with --dry-run, would be) or --list "
                  "found a backup, 1 when --list found none, 2 on an error (nothing is "
                  "written), such as FILE having no backup or BACKUP being none of FILE's.",
          })
    {
        // FILE goes in front of the declared BACKUP, which makes FILE operand 0 and BACKUP operand
        // 1; execute counts on that order.
        addOperandFirst({"FILE", "the key file (user.log) to put a backup back over"});
        // The edition decides how the differences are read and named, not which bytes are put
        // back.
        addOptions({editionOption()});
    }

private:
    int execute(Context& context) const override
    {
        const ParsedArguments& arguments = context.arguments;
        const std::string& fileName = fileArgument(arguments);
        if (fileName == StandardStream)
            throw UsageError("FILE \"-\" is standard input, which has no backups: give the key "
                             "file's name");
        context.shownFile = fileName;
        // Backups are looked up by this normalised path, and the restore saves to it; reading the
        // present file goes by the argument as typed.
        const std::filesystem::path file = document::normalFilePath(pathFromArgument(fileName));
        const document::BackupStore store = systemBackupStore();
        // FILE itself is the first operand, so a second one means that a BACKUP was named.
        const bool named = arguments.operands.size() > 1;
        // Handled before the lock is taken, as listing writes nothing.
        if (arguments.has("--list")) {
            if (named)
                throw UsageError("--list lists every backup of FILE: give no BACKUP with it");
            if (arguments.has("--dry-run") || arguments.has("--no-backup"))
                throw UsageError("--list writes nothing: --dry-run and --no-backup do not go "
                                 "with it");
            return list(store, file, fileName, context);
        }

        // Held until execute returns, so that choosing the backup, copying the present file and
        // saving all happen under one lock. A dry run takes it too.
        const auto lock = lockForUpdate(fileName);
        const std::vector<document::Backup> backups = document::backupsOf(store, file);
        const document::Backup chosen =
            named ? namedBackup(store, backups, file, arguments.operands[1])
                  : newestBackup(store, backups, file);
        // Loaded before anything is written, so an exception here leaves FILE as it was.
        const std::vector<std::byte> bytes = document::loadWholeFile(chosen.file);
        // Has to come before the save: afterwards FILE would equal the backup and there would be
        // no change to tell. A key file that cannot be read does not stop the restore; the reason
        // ends up in the message.
        const CurrentFile current = readCurrent(fileName, context);
        const std::string what = "the backup of " + document::isoTimeText(chosen.time) + " (" +
                                 quotedText(document::displayPath(chosen.file)) +
                                 "): " + changesText(current, chosen);
        const std::string target = quotedText(document::displayPath(file));
        if (arguments.has("--dry-run")) {
            context.streams.out << "would restore " << target << " from " << what
                                << " (dry run: nothing was written)\n";
            return ExitDone;
        }
        // Before the backup is put back: the file as it is now is a backup of its own.
        backUpBeforeRewrite(name(), fileName, std::nullopt, arguments.has("--no-backup"),
                            context.streams.err);
        // Reached only once backUpBeforeRewrite has returned, so an exception from it leaves the
        // old FILE in place. The bytes go out as loaded, with no layout applied, even when
        // changesText could not read them as a key file.
        document::saveFile(file, bytes);
        if (!arguments.has("--quiet"))
            printSummary(name(), "restored " + target + " from " + what, context.streams.out,
                         context.streams.err);
        return ExitDone;
    }

    int list(const document::BackupStore& store, const std::filesystem::path& file,
             const std::string& fileName, Context& context) const
    {
        std::ostream& out = context.streams.out;
        const std::vector<document::Backup> backups = document::backupsOf(store, file);
        // Having no backups is an answer here, not an error: the message goes to standard output
        // with the findings status, whereas a restore without backups throws.
        if (backups.empty()) {
            out << "No backups of " << quotedText(document::displayPath(file)) << " in "
                << quotedText(document::displayPath(store.folder())) << ".\n";
            return ExitFindings;
        }
        // Read once and compared with each backup, so the entries are all told against the same
        // state of FILE.
        const CurrentFile current = readCurrent(fileName, context);
        // Each as find prints a file: a path and the changes side by side would not fit a
        // terminal.
        const char* separator = "";
        // The separator is empty before the first entry and a newline before each later one, so
        // nothing extra follows the last.
        for (const document::Backup& backup : backups) {
            out << separator << labelledValue("Time:", document::isoTimeText(backup.time))
                << labelledValue("Backup:", printableText(document::displayPath(backup.file)), true)
                << labelledValue("Changes:", changesText(current, backup));
            separator = "\n";
        }
        return ExitDone;
    }

    static document::Backup newestBackup(const document::BackupStore& store,
                                         const std::vector<document::Backup>& backups,
                                         const std::filesystem::path& file)
    {
        if (backups.empty())
            throw document::KeyFileError("There is no backup of " +
                                         quotedText(document::displayPath(file)) + " in " +
                                         quotedText(document::displayPath(store.folder())) + ".");
        // backupsOf gives the newest first, the order --list shows as well, so the front is the
        // one wanted.
        return backups.front();
    }

    // Looks the name up in the whole store first and then among FILE's own backups. The two steps
    // let the errors tell a name that matches nothing from a backup that belongs to another file.
    static document::Backup namedBackup(const document::BackupStore& store,
                                        const std::vector<document::Backup>& backups,
                                        const std::filesystem::path& file, const std::string& text)
    {
        if (text.empty())
            throw UsageError("BACKUP is an empty name");
        const std::optional<document::Backup> found =
            document::backupNamed(store, pathFromArgument(text));
        if (!found)
            throw UsageError("there is no backup " + quotedText(text) + " in " +
                             quotedText(document::displayPath(store.folder())) +
                             "; \"restore FILE --list\" lists those of FILE");
        // Backups are matched by folder, so a time, a folder name or a path that leads to the same
        // folder picks the same entry.
        for (const document::Backup& backup : backups) {
            if (backup.folder == found->folder)
                return backup;
        }
        // The source can be empty, and the message then says that the file is not known instead of
        // quoting an empty path.
        throw UsageError("the backup " + quotedText(text) + " is one of " +
                         (found->source.empty()
                              ? std::string("a file not known")
                              : quotedText(document::displayPath(found->source))) +
                         ", not of " + quotedText(document::displayPath(file)));
    }

    // Keeps a KeyFileError from reaching the caller by storing its text in problem; other
    // exceptions still pass through.
    static CurrentFile readCurrent(const std::string& fileName, Context& context)
    {
        CurrentFile current;
        try {
            // The edition is assigned only if openKeyFile returns, so it stays empty after a
            // failure.
            current.edition = openKeyFile(current.document, fileName,
                                          editionChoice(context.arguments), context.streams.in)
                                  .edition;
        } catch (const document::KeyFileError& error) {
            current.problem = error.what();
        }
        return current;
    }

    static std::string changesText(const CurrentFile& current, const document::Backup& backup)
    {
        // Has to be checked first: without a readable FILE there is neither content nor an edition
        // to compare with.
        if (!current.problem.empty())
            return "FILE cannot be read now (" + current.problem + ")";
        try {
            // The backup is read in the layout of FILE's edition, so that both sides are compared
            // in the same terms. The present content is passed first and the backup's second,
            // which gives the changes their direction.
            const document::KeyContent then =
                document::readBackup(backup, document::layoutFor(current.edition));
            return document::restoreChangesText(
                document::restoreChanges(current.document.content(), then),
                document::actionTableFor(current.edition));
        } catch (const document::KeyFileError& error) {
            // Returned as text, so that one unreadable copy does not end a listing halfway.
            return std::string("the backup cannot be read as a key file (") + error.what() + ")";
        }
    }
};

} // namespace

std::unique_ptr<Command> makeRestoreCommand()
{
    return std::make_unique<RestoreCommand>();
}

} // namespace tovek::cli
