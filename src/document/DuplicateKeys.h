#pragma once

#include "document/KeyBinding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <unordered_map>
#include <vector>

namespace tovek::document {

// Which bindings share a key code with another binding: a key bound to two actions
// sends both whenever it is pressed, the most common mistake in a key file. Codes are
// compared as whole 32-bit words, so a key and its extended twin (29 and 157) differ.
//
// Kept per code as the number of rows that hold it and the first few of those rows, so
// that the notice of a selected row costs the same in a file of ten rows as in one at
// the size bound (87,000). Key codes proper (scan code plus 128 for extended keys) fit
// in a byte and index a flat table; any larger word a file holds is looked up in a map.
// Rows are 0-based positions in `bindings`, which must outlive this object and keep
// their addresses.
class DuplicateKeys final
{
public:
    // Rows kept per code: othersOf() with a limit below this takes constant time.
    static constexpr std::size_t KeptRows = 16;

    DuplicateKeys() = default;
    explicit DuplicateKeys(std::span<const KeyBinding> bindings);

    // To be called just before binding `row`'s code changes from `oldCode` to `newCode`,
    // while the bindings still hold the old one.
    void keyCodeChanged(std::size_t row, std::uint32_t oldCode, std::uint32_t newCode);

    bool isShared(std::size_t row) const;
    std::size_t rowsWithCode(std::uint32_t code) const;

    // Each group holds the rows of one key code bound more than once, in ascending
    // order; groups are ordered by their first row.
    std::vector<std::vector<std::size_t>> groups() const;

    // A key code bound more than once: how many rows hold it, and the lowest of them.
    struct SharedKey
    {
        std::uint32_t code = 0;
        std::size_t rowCount = 0;
        std::vector<std::size_t> firstRows; // ascending

        friend bool operator==(const SharedKey&, const SharedKey&) = default;
    };
    // The groups in brief, in the same order, each with at most `listed` (up to
    // KeptRows) of its rows: the cost follows the number of codes, not of rows.
    std::vector<SharedKey> sharedKeys(std::size_t listed) const;

    // The other rows bound to the same key code as `row`, ascending, at most `limit` of
    // them; empty when no other row has its code.
    std::vector<std::size_t>
    othersOf(std::size_t row, std::size_t limit = std::numeric_limits<std::size_t>::max()) const;

private:
    // The lowest rows that hold one code, ascending: all of them while they are fewer
    // than KeptRows.
    struct FirstRows
    {
        std::uint32_t size = 0;
        std::array<std::uint32_t, KeptRows> rows{};

        void insert(std::uint32_t row);
        bool erase(std::uint32_t row);
    };
    static constexpr std::uint32_t TableCodes = 256;

    const FirstRows* firstRowsOf(std::uint32_t code) const;
    std::uint32_t nextRowWithCode(std::uint32_t code, std::size_t from, std::size_t skip) const;
    void removeRow(std::size_t row, std::uint32_t code);
    void addRow(std::size_t row, std::uint32_t code);

    std::span<const KeyBinding> m_bindings;
    // Codes below TableCodes.
    std::vector<std::uint32_t> m_counts;
    std::vector<FirstRows> m_firstRows;
    // Larger words: their counts, and the first rows of those held more than once.
    std::unordered_map<std::uint32_t, std::uint32_t> m_otherCounts;
    std::unordered_map<std::uint32_t, FirstRows> m_otherFirstRows;
};

} // namespace tovek::document
