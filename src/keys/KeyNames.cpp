#include "KeyNames.h"

namespace tovek {

// Placeholder until the keyboard tables land.
TShortCut ScanCodeToShortCut(int, const KeyboardServices&)
{
    return 0;
}

std::u16string ScanCodeToText(std::int32_t, const KeyboardServices&)
{
    return {};
}

} // namespace tovek
