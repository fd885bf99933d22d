#pragma once

#include "document/KeyBinding.h"

#include <cstddef>
#include <span>
#include <vector>

namespace tovek::document {

// Which bindings share a key code with another binding: a key bound to two actions
// sends both whenever it is pressed, the most common mistake in a key file. Codes are
// compared as whole 32-bit words, so a key and its extended twin (29 and 157) differ.
// Rows are 0-based positions in `bindings`. A key file holds a few dozen bindings: each
// answer is a look at all of them.

// True when another row holds the key code of `row`.
bool isSharedKey(std::span<const KeyBinding> bindings, std::size_t row);

// The other rows that hold the key code of `row`, ascending; empty when none does.
std::vector<std::size_t> rowsSharingKey(std::span<const KeyBinding> bindings, std::size_t row);

// Each group holds the rows of one key code bound more than once, in ascending order;
// groups are ordered by their first row.
std::vector<std::vector<std::size_t>> sharedKeyGroups(std::span<const KeyBinding> bindings);

} // namespace tovek::document
