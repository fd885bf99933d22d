#pragma once

#ifdef _WIN32
#include <filesystem>
#include <vector>

namespace tovek::finder {

// The roots of the computer's fixed drives ("C:\", "D:\"): no removable, network or
// optical drive, which may be slow or ask for a disc.
std::vector<std::filesystem::path> fixedDriveRoots();

} // namespace tovek::finder
#endif
