#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tovek::document {

// Takes a file's bytes, in order, into memory of its own choosing: a large file then
// goes straight where it is kept, never through a second copy of itself.
class ByteReceiver
{
public:
    virtual ~ByteReceiver() = default;

    // Called once the file is open and found readable, before any byte: its size when
    // it has one (a regular file; it may still change while it is read).
    virtual void begin(std::optional<std::uint64_t> size) = 0;
    // Where the next bytes go; never empty.
    virtual std::span<std::byte> space() = 0;
    // `count` bytes (at least one) were put at the start of the last space(). May throw
    // to stop the reading, which then throws the same.
    virtual void received(std::size_t count) = 0;
};

} // namespace tovek::document
