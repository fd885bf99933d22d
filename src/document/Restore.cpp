/*
 * Finds the backups that belong to a file or a given name, reads one back, and works out and words
 * what restoring it would change. The lookups filter the store's list, comparing paths through
 * sameFile. readBackup turns the copy into a KeyContent, restoreChanges compares that with the
 * present content, and restoreChangesText makes one line of the result. Nothing here writes a
 * file: the restoring itself is left to the caller.
 */
#include "document/Restore.h"

#include "document/Counted.h"
#include "document/FileAccess.h"
#include "document/Utf.h"
#include "keys/KeyNames.h"

#include <algorithm>
#include <system_error>

namespace tovek::document {
namespace {

namespace fs = std::filesystem;

// Two names of one file: the same name once made absolute and normal (Windows ignores
// the case of letters), or names the system finds the same file behind.
bool sameFile(const fs::path& a, const fs::path& b)
{
    // An empty path names no file, so it matches nothing, not even another empty one.
    if (a.empty() || b.empty())
        return false;
    fs::path first = normalFilePath(a);
    fs::path second = normalFilePath(b);
#ifdef _WIN32
    std::wstring left = first.native();
    std::wstring right = second.native();
    // Only A to Z are folded. Names that differ in the case of other letters are left to
    // fs::equivalent below.
    const auto lower = [](wchar_t c) {
        return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c;
    };
    std::transform(left.begin(), left.end(), left.begin(), lower);
    std::transform(right.begin(), right.end(), right.begin(), lower);
    if (left == right)
        return true;
#else
    if (first == second)
        return true;
#endif
    std::error_code error;
    // This finds links to one file, but needs the files to exist. A missing one gives an error and
    // counts as different, so a backup of a deleted file is matched by its name above.
    return fs::equivalent(first, second, error) && !error;
}

std::string keyName(std::uint32_t code)
{
    return toUtf8(keys::keyName(static_cast<std::int32_t>(code)));
}

} // namespace

std::vector<Backup> backupsOf(const BackupStore& store, const std::filesystem::path& file)
{
    std::vector<Backup> backups = store.list();
    // The match is on the source, the file that was backed up; backupWithCopy matches the path of
    // the copy. What remains keeps the store's order.
    std::erase_if(backups,
                  [&file](const Backup& backup) { return !sameFile(backup.source, file); });
    return backups;
}

std::optional<Backup> backupWithCopy(const BackupStore& store, const std::filesystem::path& file)
{
    for (Backup& backup : store.list()) {
        if (sameFile(backup.file, file))
            return std::move(backup);
    }
    return std::nullopt;
}

std::optional<Backup> backupNamed(const BackupStore& store, const std::filesystem::path& name)
{
    const std::u8string text = name.u8string();
    const std::string given(text.begin(), text.end());
    // A name may be the bare name of the backup's folder, its time as isoTimeText writes it, or a
    // path to the copy or its folder. The first match in the store's order wins.
    for (Backup& backup : store.list()) {
        if (name == backup.folder.filename() || given == isoTimeText(backup.time) ||
            sameFile(name, backup.file) || sameFile(name, backup.folder))
            return std::move(backup);
    }
    return std::nullopt;
}

KeyContent readBackup(const Backup& backup, FileLayout layout)
{
    const std::vector<std::byte> bytes = loadWholeFile(backup.file);
    // The two layouts' sizes never fit both: a whole file tells the layout it was
    // written in, whatever the edition selected now.
    const FileLayout other =
        layout == FileLayout::Layout09 ? FileLayout::Layout2005to08 : FileLayout::Layout09;
    // A 352-byte copy asked for as 2005-08 leaves 344, not a multiple of 12, while 09 leaves 336,
    // which is 28 records, so it is read as 09. A size that fits neither keeps the layout asked
    // for.
    if (!sizeFitsLayout(bytes.size(), layout) && sizeFitsLayout(bytes.size(), other))
        layout = other;
    KeyDocument document;
    document.read(bytes, layout);
    return document.content();
}

RestoreChanges restoreChanges(const KeyContent& now, const KeyContent& then)
{
    RestoreChanges changes;
    changes.bindingsNow = now.bindings.size();
    changes.bindingsThen = then.bindings.size();
    // Rows are paired by position, not by action, so a row inserted near the top makes the later
    // ones differ. With 30 rows now and 28 then, 28 are compared and the other two show only in
    // the counts.
    const std::size_t both = std::min(changes.bindingsNow, changes.bindingsThen);
    for (std::size_t row = 0; row < both; ++row) {
        const KeyBinding& before = now.bindings[row];
        const KeyBinding& after = then.bindings[row];
        if (before.keyCode != after.keyCode)
            changes.keys.push_back({row, after.actionIndex, before.keyCode, after.keyCode});
        // This test is separate from the key's, so one row can count in both. The action listed
        // with a changed key is the backup's.
        if (before.actionIndex != after.actionIndex || before.extra != after.extra)
            ++changes.otherRows;
    }
    // Set only on a difference, so the text can take the present state to be the opposite of this
    // value.
    if (now.rookieMode != then.rookieMode)
        changes.rookieModeThen = then.rookieMode;
    changes.headerDiffers = now.header != then.header;
    return changes;
}

std::string restoreChangesText(const RestoreChanges& changes, const ActionTable& actions,
                               std::size_t listed, bool done)
{
    if (changes.none())
        return done ? "nothing changed" : "the same as now";
    constexpr std::string_view Arrow = " \xE2\x86\x92 "; // a right arrow
    std::vector<std::string> parts;
    if (!changes.keys.empty()) {
        // `done` alters the wording only: "3 keys changed: " after a restore, "3 keys differ: " or
        // "1 key differs: " before it.
        std::string keys = counted(changes.keys.size(), "key", "keys") + (done ? " changed: "
                                                                          : changes.keys.size() == 1
                                                                              ? " differs: "
                                                                              : " differ: ");
        const std::size_t shown = std::min(changes.keys.size(), listed);
        for (std::size_t i = 0; i < shown; ++i) {
            const KeyChange& change = changes.keys[i];
            keys += (i == 0 ? "" : ", ") + toUtf8(actionNameText(actions, change.actionIndex)) +
                    " " + keyName(change.now) + std::string(Arrow) + keyName(change.then);
        }
        // Five changed keys with `listed` 3 show three and then " and 2 more".
        if (changes.keys.size() > shown)
            keys += " and " + std::to_string(changes.keys.size() - shown) + " more";
        parts.push_back(std::move(keys));
    }
    // The condition asks whether there is a value, not whether it is true: a held false is a
    // change too, from on to off.
    if (changes.rookieModeThen)
        parts.push_back(*changes.rookieModeThen ? "Rookie Mode off" + std::string(Arrow) + "on"
                                                : "Rookie Mode on" + std::string(Arrow) + "off");
    // The backup's count comes first, as in "28 bindings, now 30".
    if (changes.bindingsThen != changes.bindingsNow)
        parts.push_back(counted(changes.bindingsThen, "binding", "bindings") + ", now " +
                        std::to_string(changes.bindingsNow));
    if (changes.otherRows > 0)
        parts.push_back(
            counted(changes.otherRows, "binding differs in its", "bindings differ in their") +
            " action or extra word");
    if (changes.headerDiffers)
        parts.push_back("another header word");
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : "; ") + part;
    return text;
}

} // namespace tovek::document
