#pragma once

#include <cstdint>

namespace tovek::document {

// One binding exactly as it sits in user.log: three little-endian words.
struct KeyBinding
{
    std::uint32_t keyCode = 0;     // scan code, plus 128 for an extended key
    std::uint32_t extra = 0;       // opaque to us; written back as read
    std::uint32_t actionIndex = 0; // row in the edition's action tables

    friend bool operator==(const KeyBinding&, const KeyBinding&) = default;
};

static_assert(sizeof(KeyBinding) == 12, "a binding is 12 bytes in the file and in memory");

} // namespace tovek::document
