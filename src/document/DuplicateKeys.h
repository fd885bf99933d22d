#pragma once

#include "document/KeyBinding.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace tovek::document {

// Which bindings share a key code with another binding: a key bound to two actions
// sends both whenever it is pressed, the most common mistake in a key file. Codes are
// compared as whole 32-bit words, so a key and its extended twin (29 and 157) differ.
//
// Kept as a count of rows per code, which a new key updates in constant time; the rows
// themselves are looked up in the bindings on request. Rows are 0-based positions in
// `bindings`, which must outlive this object and keep their addresses.
class DuplicateKeys final
{
public:
    DuplicateKeys() = default;
    explicit DuplicateKeys(std::span<const KeyBinding> bindings);

    // To be called after a binding's code changed from `oldCode` to `newCode`.
    void keyCodeChanged(std::uint32_t oldCode, std::uint32_t newCode);

    bool isShared(std::size_t row) const;

    // Each group holds the rows of one key code bound more than once, in ascending
    // order; groups are ordered by their first row.
    std::vector<std::vector<std::size_t>> groups() const;

    // The other rows bound to the same key code as `row`, ascending; empty when no other
    // row has its code.
    std::vector<std::size_t> othersOf(std::size_t row) const;

private:
    std::uint32_t rowsWithCode(std::uint32_t code) const;

    std::span<const KeyBinding> m_bindings;
    std::unordered_map<std::uint32_t, std::uint32_t> m_rowsPerCode;
};

} // namespace tovek::document
