/*
 * Turns the bit mask of logical drives into root paths, keeping those that Windows reports as
 * fixed.
 */
#include "finder/FixedDrives.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <string>
#include <windows.h>

namespace tovek::finder {

std::vector<std::filesystem::path> fixedDriveRoots()
{
    std::vector<std::filesystem::path> roots;
    const DWORD drives = GetLogicalDrives();
    for (int letter = 0; letter < 26; ++letter) {
        // Bit 0 stands for A:, so a set bit 2 gives "C:\". A mask of 0 gives no roots.
        if ((drives & (DWORD{1} << letter)) == 0)
            continue;
        const std::wstring root = {static_cast<wchar_t>(L'A' + letter), L':', L'\\'};
        if (GetDriveTypeW(root.c_str()) == DRIVE_FIXED)
            roots.emplace_back(root);
    }
    return roots;
}

} // namespace tovek::finder
