#include "document/BackupStore.h"

#include "document/FileAccess.h"
#include "document/KeyFileError.h"
#include "document/PrivateFiles.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <compare>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <span>
#include <string_view>
#include <system_error>

namespace tovek::document {
namespace {

namespace fs = std::filesystem;
namespace chr = std::chrono;

constexpr std::string_view RecordName = "source.txt";
// A backup being made; the rest of the name is random.
constexpr std::string_view TemporaryPrefix = ".new-";
// A path, however long, is far smaller.
constexpr std::size_t MaxRecordSize = 64 * 1024;

// A backup folder's name: its time, and a sequence number for backups that share it.
struct BackupName
{
    BackupTime time;
    unsigned long sequence = 0;

    // Compares the members in declaration order, time and then sequence, so the order of the
    // fields matters. The sequence is compared as a number: -10 comes after -2, which sorting the
    // names as text would reverse.
    friend auto operator<=>(const BackupName&, const BackupName&) = default;
};

std::string nameText(const BackupName& name)
{
    // No ":": Windows allows none in a name.
    std::string text = isoTimeText(name.time);
    std::replace(text.begin(), text.end(), ':', '-');
    if (name.sequence != 0) {
        text += '-';
        text += std::to_string(name.sequence);
    }
    return text;
}

// Only the names nameText makes: anything else in the folder is not ours to list or remove.
std::optional<BackupName> parseName(std::string_view text)
{
    constexpr std::size_t StampSize = 24; // 2026-12-16T01-02-03.123Z
    if (text.size() < StampSize)
        return std::nullopt;
    // A part that is not a number leaves the value at 0, and the comparison at the end then
    // rejects the name. The size check above keeps these fixed offsets inside the text.
    const auto number = [text](std::size_t at, std::size_t digits) {
        unsigned value = 0;
        std::from_chars(text.data() + at, text.data() + at + digits, value);
        return value;
    };
    const chr::year_month_day date{chr::year(static_cast<int>(number(0, 4))),
                                   chr::month(number(5, 2)), chr::day(number(8, 2))};
    // A month such as 13 has to stop here, because its conversion to sys_days has no specified
    // value.
    if (!date.ok())
        return std::nullopt;
    // Hours and minutes are not range-checked: hour 25 on the 16th becomes 01 on the 17th, and the
    // name made from that differs from the text, so it is refused. A sequence written -0 or -01
    // fails in the same way.
    BackupName name{chr::sys_days(date) + chr::hours(number(11, 2)) + chr::minutes(number(14, 2)) +
                    chr::seconds(number(17, 2)) + chr::milliseconds(number(20, 3))};
    if (text.size() > StampSize + 1 && text[StampSize] == '-') {
        const std::string_view sequence = text.substr(StampSize + 1);
        std::from_chars(sequence.data(), sequence.data() + sequence.size(), name.sequence);
    }
    // The number parts were read leniently: the name must be exactly the one they make.
    if (nameText(name) != text)
        return std::nullopt;
    return name;
}

// A backup's folder, by its name; `whole` when it holds its record and a copy.
struct Entry
{
    BackupName name;
    fs::path folder;
    fs::path copy;   // the one file besides the record
    fs::path source; // the record's path
    bool whole = false;
};

// At most `limit` bytes of the file and whether it holds more; the reason it cannot
// be read otherwise.
std::string readBytes(const fs::path& fileName, std::size_t limit, std::string& bytes)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return std::generic_category().message(errno != 0 ? errno : EIO);
    // Asking for one byte past the limit lets a size of limit + 1 tell the caller that the file is
    // too large, without reading all of it. Reaching the end early sets eof and fail but not bad,
    // and gcount() then gives the true length.
    bytes.resize(limit + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad())
        return std::generic_category().message(errno != 0 ? errno : EIO);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return {};
}

// The copy in a backup's folder: the one file besides the record.
fs::path findCopy(const fs::path& folder)
{
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code kindError;
        // The full path is compared, not just the name: a copy that is itself called source.txt is
        // still found inside the holder's folder.
        if (it->is_regular_file(kindError) && it->path() != folder / RecordName)
            return it->path();
    }
    return {};
}

// An empty path stands for a missing, unreadable or oversized record; the backup is still listed,
// with its source unknown.
fs::path readRecord(const fs::path& folder)
{
    std::string text;
    if (!readBytes(folder / RecordName, MaxRecordSize, text).empty() || text.size() > MaxRecordSize)
        return {};
    return fs::path(std::u8string(text.begin(), text.end()));
}

// The backups' folders in `folder`, whole or not, oldest first.
std::vector<Entry> entries(const fs::path& folder)
{
    std::vector<Entry> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        if (!it->is_directory(kindError))
            continue;
        const std::u8string name = it->path().filename().u8string();
        if (const auto parsed = parseName(std::string(name.begin(), name.end()))) {
            Entry entry{*parsed, it->path(), findCopy(it->path()), readRecord(it->path())};
            entry.whole = !entry.copy.empty() && !entry.source.empty();
            found.push_back(std::move(entry));
        }
    }
    std::sort(found.begin(), found.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return found;
}

// A name for a backup being made: not one of a backup's, so never listed.
std::string temporaryName()
{
    thread_local std::mt19937_64 random{std::random_device{}()};
    return std::string(TemporaryPrefix) + std::to_string(random());
}

// Removes from `folder` what keep() left beside the newest whole backups: the oldest
// whole ones beyond KeptBackups, folders named as backups that are not whole, and
// backups being made that have been so for an hour (their maker died).
void prune(const fs::path& folder, std::size_t kept)
{
    const std::vector<Entry> all = entries(folder);
    std::size_t whole = 0;
    for (auto entry = all.rbegin(); entry != all.rend(); ++entry) {
        std::error_code ignored;
        if (!entry->whole || ++whole > kept)
            fs::remove_all(entry->folder, ignored);
    }
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::u8string name = it->path().filename().u8string();
        std::error_code timeError;
        const auto written = it->last_write_time(timeError);
        if (name.starts_with(std::u8string(TemporaryPrefix.begin(), TemporaryPrefix.end())) &&
            !timeError && now - written > chr::hours(1)) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
    }
}

} // namespace

std::string isoTimeText(BackupTime time)
{
    // Flooring also rounds times before 1970 down, so the time within the day is never negative.
    // The zero-padded fields have the widths on which parseName's offsets rely.
    const auto day = chr::floor<chr::days>(time);
    const chr::year_month_day date(day);
    const chr::hh_mm_ss<chr::milliseconds> clock(time - day);
    char text[40];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
        static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    return text;
}

BackupStore::BackupStore(BackupLocation location, Clock clock)
    : m_location(std::move(location)), m_clock(std::move(clock))
{}

BackupStore::BackupStore(const std::filesystem::path& folder, Clock clock)
    : BackupStore(BackupLocation{folder.parent_path(), folder}, std::move(clock))
{}

BackupResult BackupStore::keep(const std::filesystem::path& source) const
{
    platform::keepFileSizeLimitFromKilling();
    std::error_code error;
    fs::path absolute = fs::absolute(source, error);
    if (error)
        absolute = source;
    const fs::path& store = m_location.folder;
    const auto fail = [&](const std::string& reason) {
        return BackupResult{BackupResult::Outcome::Failed,
                            {},
                            "Cannot back up \"" + displayPath(absolute) + "\" in \"" +
                                displayPath(store) + "\". " + reason};
    };
    if (store.empty())
        return fail("The environment names no folder for backups");

    const fs::file_status status = fs::status(absolute, error);
    if (error)
        return fail(error.message());
    if (!fs::is_regular_file(status))
        return fail("It is not a regular file");
    std::vector<std::byte> bytes;
    try {
        // As the programs read it: a save a kill cut short reads as it left the file.
        bytes = loadWholeFile(absolute);
    } catch (const KeyFileError& failure) {
        return fail(failure.reason());
    }
    if (const std::string refused = privatefiles::openFolders(m_location.home, store, true);
        !refused.empty())
        return fail(refused);

    // The newest backup of this file: when it holds these bytes, it is the backup.
    const std::vector<Entry> existing = entries(store);
    for (auto entry = existing.rbegin(); entry != existing.rend(); ++entry) {
        if (!entry->whole || entry->source != absolute)
            continue;
        std::string kept;
        if (readBytes(entry->copy, MaxKeyFileSize, kept).empty() &&
            std::equal(kept.begin(), kept.end(), bytes.begin(), bytes.end(),
                       [](char a, std::byte b) { return static_cast<std::byte>(a) == b; }))
            return {BackupResult::Outcome::AlreadyKept, entry->copy, {}};
        break;
    }

    // Made whole under a temporary name, then named by its time.
    const fs::path made = store / temporaryName();
    const auto discard = [&](const std::string& reason) {
        std::error_code ignored;
        fs::remove_all(made, ignored);
        return fail(reason);
    };
    // The folder that held the source, unless the path gives it no name of its own.
    const fs::path holder = absolute.parent_path().filename();
    const bool keepsHolder = !holder.empty() && holder != "." && holder != "..";
    const fs::path inside = keepsHolder ? holder / absolute.filename() : absolute.filename();
    const std::u8string record = absolute.u8string();
    std::string reason = privatefiles::makeFolder(made);
    if (!reason.empty())
        return fail(reason);
    if (keepsHolder)
        reason = privatefiles::makeFolder(made / holder);
    if (reason.empty())
        reason = privatefiles::writeNewFile(made / inside, bytes, status.permissions());
    if (reason.empty())
        reason = privatefiles::writeNewFile(made / RecordName,
                                            std::as_bytes(std::span(record.data(), record.size())),
                                            fs::perms::owner_read | fs::perms::owner_write);
    if (!reason.empty())
        return discard(reason);
    if (keepsHolder)
        privatefiles::flushFolder(made / holder);
    privatefiles::flushFolder(made);

    // After the newest backup, even when the clock stands behind it.
    BackupName name{chr::floor<chr::milliseconds>(m_clock())};
    if (!existing.empty() && existing.back().name >= name)
        name = {existing.back().name.time, existing.back().name.sequence + 1};
    fs::path folder;
    for (;; ++name.sequence) {
        folder = store / nameText(name);
        fs::rename(made, folder, error);
        if (!error)
            break;
        // Another save took this name first.
        std::error_code ignored;
        if (!fs::exists(folder, ignored))
            return discard(error.message());
    }
    privatefiles::flushFolder(store);
    prune(store, KeptBackups);
    return {BackupResult::Outcome::Kept, folder / inside, {}};
}

BackupResult BackupStore::keepBeforeSaving(const std::filesystem::path& target) const
{
    std::error_code error;
    if (!fs::is_regular_file(target, error))
        return {};
    return keep(target);
}

std::vector<Backup> BackupStore::list() const
{
    std::vector<Backup> backups;
    if (m_location.folder.empty() ||
        !privatefiles::openFolders(m_location.home, m_location.folder, false).empty())
        return backups;
    const std::vector<Entry> all = entries(m_location.folder);
    for (auto entry = all.rbegin(); entry != all.rend(); ++entry) {
        if (entry->whole)
            backups.push_back({entry->folder, entry->copy, entry->source, entry->name.time});
    }
    return backups;
}

} // namespace tovek::document
