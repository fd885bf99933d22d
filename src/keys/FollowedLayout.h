#pragma once

#include "keys/LayoutKeyboard.h"

#include <functional>
#include <optional>

namespace tovek::keys {

// Where the player's layout is read from while the names follow it: once when chosen, and
// again at every refreshPlayerKeyboardLayout(). Nothing read: the US tables.
using LayoutReader = std::function<std::optional<KeyCharacters>()>;

// From now on systemKeyboard() names keys by what `read` gives; true when a name changed.
bool followLayout(LayoutReader read);

} // namespace tovek::keys
