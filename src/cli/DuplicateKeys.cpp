/*
 * Finds the rows that share a key code by sorting row numbers by code and cutting the sorted list
 * into runs of equal codes. The constructor does all of this once; later questions are answered
 * from the groups and from each row's group number.
 */
#include "cli/DuplicateKeys.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>

namespace tovek {

DuplicateKeys::DuplicateKeys(std::span<const document::TKeyBinding> bindings)
    : m_groupOfRow(bindings.size(), NoGroup)
{
    // Sorting row numbers by code keeps this O(n log n) for the million-row files the
    // editor is measured with; ties stay in row order, so each group comes out sorted.
    std::vector<std::size_t> order(bindings.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&bindings](std::size_t a, std::size_t b) {
        return bindings[a].ScanCode < bindings[b].ScanCode;
    });

    // Codes 29, 30, 29 give the order 0, 2, 1 and the runs {0, 2} and {1}; only the first is kept.
    for (auto first = order.begin(); first != order.end();) {
        const std::uint32_t code = bindings[*first].ScanCode;
        const auto last = std::find_if(first, order.end(), [&bindings, code](std::size_t row) {
            return bindings[row].ScanCode != code;
        });
        if (last - first > 1)
            m_groups.emplace_back(first, last);
        first = last;
    }

    // The runs were found in code order. Group numbers are handed out only after this sort, which
    // would make them stale.
    std::sort(m_groups.begin(), m_groups.end(),
              [](const auto& a, const auto& b) { return a.front() < b.front(); });
    for (std::size_t group = 0; group < m_groups.size(); ++group) {
        for (const std::size_t row : m_groups[group])
            m_groupOfRow[row] = group;
    }
}

std::vector<std::size_t> DuplicateKeys::othersOf(std::size_t row) const
{
    std::vector<std::size_t> others;
    // Without this test NoGroup would be used as an index.
    if (!isShared(row))
        return others;
    const std::vector<std::size_t>& group = m_groups[m_groupOfRow[row]];
    others.reserve(group.size() - 1);
    std::copy_if(group.begin(), group.end(), std::back_inserter(others),
                 [row](std::size_t other) { return other != row; });
    return others;
}

} // namespace tovek
