/*
 * Tracks which key codes are held by more than one binding, and by which rows, without scanning
 * the bindings for each question. Every code has a count and a short ascending list of its lowest
 * rows: codes below TableCodes in flat tables, larger ones in maps. The constructor fills these
 * from the bindings, and keyCodeChanged() moves one row from its old code to its new one. The
 * bindings are only viewed, and both queries and repairs read them, so each edit must be reported
 * before the next edit or query.
 */
#include "document/DuplicateKeys.h"

#include <algorithm>

namespace tovek::document {

// Keeps the list ascending and limited to the lowest rows. If three rows were kept, a full 2, 5, 9
// given 4 would become 2, 4, 5, and given 12 would stay as it is. The row must not be in the list
// already, since nothing here checks for it.
void DuplicateKeys::FirstRows::insert(std::uint32_t row)
{
    auto* const end = rows.begin() + size;
    auto* const at = std::lower_bound(rows.begin(), end, row);
    // Compared with the end of the storage, not of the used part: a position at the used end with
    // room left means the row is appended.
    if (at == rows.end())
        return; // past the kept rows
    if (size < KeptRows) {
        std::copy_backward(at, end, end + 1);
        ++size;
    } else {
        std::copy_backward(at, end - 1, end); // the last kept row drops out
    }
    *at = row;
}

// False means the row was not among the kept ones, so the list is unchanged and needs no refill.
bool DuplicateKeys::FirstRows::erase(std::uint32_t row)
{
    auto* const end = rows.begin() + size;
    auto* const at = std::lower_bound(rows.begin(), end, row);
    if (at == end || *at != row)
        return false;
    std::copy(at + 1, end, at);
    --size;
    return true;
}

DuplicateKeys::DuplicateKeys(std::span<const KeyBinding> bindings)
    : m_bindings(bindings), m_counts(TableCodes, 0), m_firstRows(TableCodes)
{
    // Counted first, touching one small table per row; then the first rows of each code
    // are gathered from the front, which in a large file finds them all early on.
    for (const KeyBinding& binding : bindings) {
        if (binding.keyCode < TableCodes)
            ++m_counts[binding.keyCode];
        else
            ++m_otherCounts[binding.keyCode];
    }
    // The number of list places still to fill, which lets the scan below stop as soon as every
    // code in the table has its first rows.
    std::size_t wanted = 0;
    for (const std::uint32_t count : m_counts)
        wanted += std::min<std::size_t>(count, KeptRows);
    for (std::size_t row = 0; wanted > 0 && row < bindings.size(); ++row) {
        const std::uint32_t code = bindings[row].keyCode;
        if (code >= TableCodes)
            continue;
        FirstRows& first = m_firstRows[code];
        if (first.size < KeptRows) {
            // Rows are visited in ascending order, so appending keeps the list sorted without
            // insert().
            first.rows[first.size++] = static_cast<std::uint32_t>(row);
            --wanted;
        }
    }
    // Words past the table are rare; their rows are gathered only for those held twice.
    if (std::none_of(m_otherCounts.begin(), m_otherCounts.end(),
                     [](const auto& entry) { return entry.second > 1; }))
        return;
    // Only codes held at least twice get a list in m_otherFirstRows. removeRow() and addRow() keep
    // that rule, and sharedKeys() relies on it.
    for (std::size_t row = 0; row < bindings.size(); ++row) {
        const std::uint32_t code = bindings[row].keyCode;
        if (code >= TableCodes && m_otherCounts.at(code) > 1) {
            FirstRows& first = m_otherFirstRows[code];
            if (first.size < KeptRows)
                first.rows[first.size++] = static_cast<std::uint32_t>(row);
        }
    }
}

std::size_t DuplicateKeys::rowsWithCode(std::uint32_t code) const
{
    // The tables are empty when the object was made without bindings; each code then counts as
    // unused.
    if (code < TableCodes)
        return m_counts.empty() ? 0 : m_counts[code];
    const auto found = m_otherCounts.find(code);
    return found == m_otherCounts.end() ? 0 : found->second;
}

// For a code past the table, null also covers one held by a single row, since no list is kept for
// it. A code in the table gets its list even when that is empty.
const DuplicateKeys::FirstRows* DuplicateKeys::firstRowsOf(std::uint32_t code) const
{
    if (code < TableCodes)
        return m_firstRows.empty() ? nullptr : &m_firstRows[code];
    const auto found = m_otherFirstRows.find(code);
    return found == m_otherFirstRows.end() ? nullptr : &found->second;
}

// A linear search that leaves out the row being edited, so the result does not depend on whether
// that row already holds its new code. It returns the number of bindings when there is no match.
std::uint32_t DuplicateKeys::nextRowWithCode(std::uint32_t code, std::size_t from,
                                             std::size_t skip) const
{
    for (std::size_t row = from; row < m_bindings.size(); ++row) {
        if (row != skip && m_bindings[row].keyCode == code)
            return static_cast<std::uint32_t>(row);
    }
    return static_cast<std::uint32_t>(m_bindings.size());
}

// The row must be counted under this code: the count is lowered unchecked, and the last kept row
// is read from a list that must not be empty.
void DuplicateKeys::removeRow(std::size_t row, std::uint32_t code)
{
    const auto kept = static_cast<std::uint32_t>(row);
    if (code < TableCodes) {
        FirstRows& first = m_firstRows[code];
        // Taken before the erase, which may remove this very row. The refill must start after it
        // so that the appended row keeps the list ascending.
        const std::uint32_t last = first.rows[first.size - 1];
        const std::uint32_t remaining = --m_counts[code];
        // A kept row that goes makes room for the next row with the code, found by a
        // search that starts past the kept ones and is made only on such an edit.
        if (first.erase(kept) && remaining > first.size)
            first.rows[first.size++] = nextRowWithCode(code, last + std::size_t{1}, row);
        return;
    }
    const std::uint32_t remaining = --m_otherCounts.at(code);
    if (remaining == 0)
        m_otherCounts.erase(code);
    // With one row left the code is no longer shared, so its list goes while its count of 1 stays.
    if (remaining < 2) {
        m_otherFirstRows.erase(code);
        return;
    }
    FirstRows& first = m_otherFirstRows.at(code);
    const std::uint32_t last = first.rows[first.size - 1];
    if (first.erase(kept) && remaining > first.size)
        first.rows[first.size++] = nextRowWithCode(code, last + std::size_t{1}, row);
}

void DuplicateKeys::addRow(std::size_t row, std::uint32_t code)
{
    const auto added = static_cast<std::uint32_t>(row);
    if (code < TableCodes) {
        ++m_counts[code];
        m_firstRows[code].insert(added);
        return;
    }
    const std::uint32_t count = ++m_otherCounts[code];
    if (count < 2)
        return;
    FirstRows& first = m_otherFirstRows[code];
    // If row 3 alone held the code and row 8 now takes it, there is no list yet: the search finds
    // 3, and the list becomes 3, 8. Codes in the table need no such search, as they keep a list
    // from their first row on.
    if (count == 2) // the one row that held the code before
        first.insert(nextRowWithCode(code, 0, row));
    first.insert(added);
}

void DuplicateKeys::keyCodeChanged(std::size_t row, std::uint32_t oldCode, std::uint32_t newCode)
{
    if (oldCode == newCode)
        return;
    if (m_counts.empty()) { // made without bindings
        m_counts.assign(TableCodes, 0);
        m_firstRows.assign(TableCodes, FirstRows());
    }
    removeRow(row, oldCode);
    addRow(row, newCode);
}

bool DuplicateKeys::isShared(std::size_t row) const
{
    return rowsWithCode(m_bindings[row].keyCode) > 1;
}

std::vector<std::vector<std::size_t>> DuplicateKeys::groups() const
{
    // One pass in row order: a group is opened by its first row, so groups come out
    // ordered by it and each one's rows ascending.
    std::vector<std::vector<std::size_t>> groups;
    std::unordered_map<std::uint32_t, std::size_t> groupOfCode;
    for (std::size_t row = 0; row < m_bindings.size(); ++row) {
        const std::uint32_t code = m_bindings[row].keyCode;
        if (rowsWithCode(code) < 2)
            continue;
        // The size before the group is added is the index it will get. Codes 5, 9, 5, 9, 5 give
        // the groups 0, 2, 4 and 1, 3.
        const auto [slot, added] = groupOfCode.try_emplace(code, groups.size());
        if (added)
            groups.emplace_back().reserve(rowsWithCode(code));
        groups[slot->second].push_back(row);
    }
    return groups;
}

std::vector<DuplicateKeys::SharedKey> DuplicateKeys::sharedKeys(std::size_t listed) const
{
    // By first row: a shared code always keeps at least its two lowest rows.
    std::vector<std::pair<std::uint32_t, SharedKey>> found;
    const auto add = [&](std::uint32_t code, std::size_t count, const FirstRows& first) {
        if (count < 2)
            return;
        SharedKey key{code, count, {}};
        // The number of rows listed may be smaller than the count, which still tells how many rows
        // share the key.
        const std::size_t kept = std::min<std::size_t>({listed, first.size, KeptRows});
        key.firstRows.assign(first.rows.begin(),
                             first.rows.begin() + static_cast<std::ptrdiff_t>(kept));
        // A row has one code, so no two entries have the same first row; the order is therefore
        // fixed even though the map is walked in no particular order.
        found.emplace_back(first.rows[0], std::move(key));
    };
    for (std::uint32_t code = 0; code < m_counts.size(); ++code)
        add(code, m_counts[code], m_firstRows[code]);
    for (const auto& [code, first] : m_otherFirstRows)
        add(code, rowsWithCode(code), first);
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SharedKey> shared;
    shared.reserve(found.size());
    for (auto& entry : found)
        shared.push_back(std::move(entry.second));
    return shared;
}

std::vector<std::size_t> DuplicateKeys::othersOf(std::size_t row, std::size_t limit) const
{
    std::vector<std::size_t> others;
    const std::uint32_t code = m_bindings[row].keyCode;
    const std::size_t count = rowsWithCode(code);
    if (count < 2)
        return others;
    // The row itself is in the count but not in the answer, hence one less.
    const std::size_t wanted = std::min(limit, count - 1);
    others.reserve(wanted);
    // The kept rows are the lowest with the code, so when they suffice they give the same rows as
    // the full scan below, in the same order.
    if (const FirstRows* first = firstRowsOf(code)) {
        for (std::uint32_t i = 0; i < first->size && others.size() < wanted; ++i) {
            if (first->rows[i] != row)
                others.push_back(first->rows[i]);
        }
        if (others.size() == wanted)
            return others;
        // The scan starts again from row 0 and would otherwise list the kept rows twice.
        others.clear();
    }
    for (std::size_t other = 0; other < m_bindings.size() && others.size() < wanted; ++other) {
        if (other != row && m_bindings[other].keyCode == code)
            others.push_back(other);
    }
    return others;
}

} // namespace tovek::document
