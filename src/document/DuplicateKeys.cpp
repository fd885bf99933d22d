#include "document/DuplicateKeys.h"

namespace tovek::document {

DuplicateKeys::DuplicateKeys(std::span<const KeyBinding> bindings) : m_bindings(bindings)
{
    for (const KeyBinding& binding : bindings)
        ++m_rowsPerCode[binding.keyCode];
}

void DuplicateKeys::keyCodeChanged(std::uint32_t oldCode, std::uint32_t newCode)
{
    if (oldCode == newCode)
        return;
    if (--m_rowsPerCode[oldCode] == 0)
        m_rowsPerCode.erase(oldCode);
    ++m_rowsPerCode[newCode];
}

std::uint32_t DuplicateKeys::rowsWithCode(std::uint32_t code) const
{
    const auto found = m_rowsPerCode.find(code);
    return found == m_rowsPerCode.end() ? 0 : found->second;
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
        const auto [slot, added] = groupOfCode.try_emplace(code, groups.size());
        if (added)
            groups.emplace_back().reserve(rowsWithCode(code));
        groups[slot->second].push_back(row);
    }
    return groups;
}

std::vector<std::size_t> DuplicateKeys::othersOf(std::size_t row) const
{
    std::vector<std::size_t> others;
    if (!isShared(row))
        return others;
    const std::uint32_t code = m_bindings[row].keyCode;
    others.reserve(rowsWithCode(code) - 1);
    for (std::size_t other = 0; other < m_bindings.size(); ++other) {
        if (other != row && m_bindings[other].keyCode == code)
            others.push_back(other);
    }
    return others;
}

} // namespace tovek::document
