/*
 * Finds rows whose key codes collide, either for one given row or as groups over the whole list.
 * The functions share no state; each scans the list it is given and answers with positions in it.
 */
#include "document/DuplicateKeys.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

namespace tovek::document {

bool isSharedKey(std::span<const KeyBinding> bindings, std::size_t row)
{
    // The index is not checked: `row` must be below bindings.size().
    const std::uint32_t code = bindings[row].keyCode;
    // The count includes `row` itself, so only a second match makes the key shared.
    return std::count_if(bindings.begin(), bindings.end(),
                         [code](const KeyBinding& binding) { return binding.keyCode == code; }) > 1;
}

std::vector<std::size_t> rowsSharingKey(std::span<const KeyBinding> bindings, std::size_t row)
{
    std::vector<std::size_t> others;
    for (std::size_t other = 0; other < bindings.size(); ++other) {
        if (other != row && bindings[other].keyCode == bindings[row].keyCode)
            others.push_back(other);
    }
    return others;
}

std::vector<std::vector<std::size_t>> sharedKeyGroups(std::span<const KeyBinding> bindings)
{
    // Rows gathered per code in row order, so each group is ascending; a code's group
    // is placed where its first row comes.
    std::map<std::uint32_t, std::vector<std::size_t>> rowsOfCode;
    for (std::size_t row = 0; row < bindings.size(); ++row)
        rowsOfCode[bindings[row].keyCode].push_back(row);
    std::vector<std::vector<std::size_t>> groups;
    for (auto& [code, rows] : rowsOfCode) {
        if (rows.size() > 1)
            groups.push_back(std::move(rows));
    }
    // The map yields groups by code, not by row: codes 30, 17, 17, 30 give {1, 2} before {0, 3},
    // and the sort puts {0, 3} first.
    std::sort(groups.begin(), groups.end(),
              [](const auto& a, const auto& b) { return a.front() < b.front(); });
    return groups;
}

} // namespace tovek::document
