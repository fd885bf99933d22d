#pragma once

#include "document/KeyBinding.h"

#include <cstddef>
#include <span>
#include <vector>

namespace tovek {

// Which bindings share a key code with another binding: a key bound to two actions
// sends both whenever it is pressed, the most common mistake in a key file. Codes are
// compared as whole 32-bit words, so a key and its extended twin (29 and 157) differ.
//
// Kept free of anything the command line needs so that the editor can mark such rows.
// Rows are 0-based positions in the list handed in; the result does not refer to it.
class DuplicateKeys final
{
public:
    explicit DuplicateKeys(std::span<const document::TKeyBinding> bindings);

    // Each group holds the rows of one key code bound more than once, in ascending
    // order; groups are ordered by their first row.
    const std::vector<std::vector<std::size_t>>& groups() const { return m_groups; }

    bool isShared(std::size_t row) const { return m_groupOfRow[row] != NoGroup; }

    // The other rows bound to the same key code as `row`, ascending; empty when no other
    // row has its code. Made on request: a whole file of one code would otherwise cost
    // rows² entries.
    std::vector<std::size_t> othersOf(std::size_t row) const;

private:
    static constexpr std::size_t NoGroup = static_cast<std::size_t>(-1);

    std::vector<std::vector<std::size_t>> m_groups;
    std::vector<std::size_t> m_groupOfRow;
};

} // namespace tovek
