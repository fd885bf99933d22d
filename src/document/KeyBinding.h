#pragma once

#include <cstdint>

namespace tovek::document {

// One binding exactly as it sits in user.log: three little-endian words.
struct TKeyBinding
{
    std::uint32_t ScanCode = 0;    // scan code, plus 128 for an extended key
    std::uint32_t Extra = 0;       // opaque to us; written back as read
    std::uint32_t ActionIndex = 0; // row in the edition's action tables
};

static_assert(sizeof(TKeyBinding) == 12, "a binding is 12 bytes in the file and in memory");

} // namespace tovek::document
