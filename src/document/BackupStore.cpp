/*
 * Keeps dated copies of a file in a folder and lists them again. The folder names are the only
 * index: they are built from a time and a sequence number, then parsed back and sorted whenever
 * the backups are needed, so no list is held in memory. keep() reads the whole source first,
 * claims a new folder, writes the copy and then the record of its path, and at last removes the
 * oldest folders beyond the limit. list() walks the same folders from the newest and looks up each
 * one's copy and record. File errors travel as texts or empty paths.
 */
#include "document/BackupStore.h"

#include "document/Counted.h"
#include "document/FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <compare>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

namespace tovek::document {
namespace {

namespace fs = std::filesystem;
namespace chr = std::chrono;

constexpr std::string_view RecordName = "source.txt";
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

struct Entry
{
    BackupName name;
    fs::path folder;
};

// The backups in `folder`, oldest first.
std::vector<Entry> entries(const fs::path& folder)
{
    std::vector<Entry> found;
    std::error_code error;
    // A folder that does not exist yet sets the error and gives an empty list. An error midway
    // ends the walk with what was found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        if (!it->is_directory(kindError))
            continue;
        const std::u8string name = it->path().filename().u8string();
        if (const auto parsed = parseName(std::string(name.begin(), name.end())))
            found.push_back({*parsed, it->path()});
    }
    std::sort(found.begin(), found.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return found;
}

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

std::string writeBytes(const fs::path& fileName, std::string_view bytes)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may fail to reach the file only now, so the stream is checked after close().
    // That one check also covers a failed open or write.
    out.close();
    if (!out)
        return std::generic_category().message(errno != 0 ? errno : EIO);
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

BackupStore::BackupStore(std::filesystem::path folder, Clock clock)
    : m_folder(std::move(folder)), m_clock(std::move(clock))
{}

BackupResult BackupStore::keep(const std::filesystem::path& source) const
{
    std::error_code error;
    fs::path absolute = fs::absolute(source, error);
    if (error)
        absolute = source;
    const auto fail = [&](const std::string& reason) {
        return BackupResult{{},
                            "Cannot back up \"" + displayPath(absolute) + "\" in \"" +
                                displayPath(m_folder) + "\". " + reason};
    };
    if (m_folder.empty())
        return fail("The environment names no folder for backups");

    const fs::file_status status = fs::status(absolute, error);
    if (error)
        return fail(error.message());
    if (!fs::is_regular_file(status))
        return fail("It is not a regular file");
    // The source is read before anything is created, so an unreadable or oversized one leaves no
    // folder behind.
    std::string bytes;
    if (const std::string reason = readBytes(absolute, MaxSourceSize, bytes); !reason.empty())
        return fail(reason);
    if (bytes.size() > MaxSourceSize)
        return fail("It holds more than " +
                    counted(static_cast<std::size_t>(MaxSourceSize), "byte", "bytes") +
                    ", more than any key file");

    fs::create_directories(m_folder, error);
    if (error)
        return fail(error.message());
    // After the newest backup, even when the clock stands behind it.
    const std::vector<Entry> existing = entries(m_folder);
    // Names hold milliseconds, so the clock is cut to them before comparing. If the newest backup
    // ends in 03.123Z-1 and the clock gives that millisecond or an earlier one, the new name ends
    // in 03.123Z-2 and still sorts last.
    BackupName name{chr::floor<chr::milliseconds>(m_clock())};
    if (!existing.empty() && existing.back().name >= name)
        name = {existing.back().name.time, existing.back().name.sequence + 1};
    fs::path folder;
    for (;; ++name.sequence) {
        folder = m_folder / nameText(name);
        // Creating the folder claims the name: false without an error means it already exists, and
        // the loop tries the next sequence number.
        if (fs::create_directory(folder, error))
            break;
        if (error)
            return fail(error.message());
        // Another save took this name first.
    }

    // The folder that held the source, unless the path gives it no name of its own.
    const fs::path holder = absolute.parent_path().filename();
    // The absolute path may still contain dots: for ../user.log the parent's name can be "..", and
    // joining that would put the copy outside the backup's own folder. A file in the root has an
    // empty parent name.
    const bool keepsHolder = !holder.empty() && holder != "." && holder != "..";
    const fs::path copy =
        keepsHolder ? folder / holder / absolute.filename() : folder / absolute.filename();
    const std::u8string record = absolute.u8string();
    if (keepsHolder)
        fs::create_directory(copy.parent_path(), error);
    // The error is clear after the loop above, so here it can only come from creating the holder's
    // folder.
    std::string reason = error ? error.message() : writeBytes(copy, bytes);
    if (reason.empty())
        reason = writeBytes(folder / RecordName, std::string(record.begin(), record.end()));
    if (!reason.empty()) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        return fail(reason);
    }

    // Read anew to include this backup and those of other saves. With 52 folders, i takes 0 and 1,
    // the two oldest. The test is a sum because size() - KeptBackups would wrap around when there
    // are fewer than 50.
    const std::vector<Entry> all = entries(m_folder);
    for (std::size_t i = 0; i + KeptBackups < all.size(); ++i) {
        std::error_code ignored;
        fs::remove_all(all[i].folder, ignored);
    }
    return {copy, {}};
}

std::vector<Backup> BackupStore::list() const
{
    std::vector<Backup> backups;
    const std::vector<Entry> all = entries(m_folder);
    for (auto entry = all.rbegin(); entry != all.rend(); ++entry) {
        fs::path copy = findCopy(entry->folder);
        // A folder without a copy, such as one that another save has only just claimed, is left
        // out here but still counts towards KeptBackups.
        if (!copy.empty())
            backups.push_back(
                {entry->folder, std::move(copy), readRecord(entry->folder), entry->name.time});
    }
    return backups;
}

} // namespace tovek::document
