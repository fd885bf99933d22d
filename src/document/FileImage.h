#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tovek::document {

// A file's bytes to be written, handed out piece by piece, so that a large file need
// never be built whole in memory beside what it is made from. Handing out a piece
// allocates nothing: a save may do it in a child process where allocating is unsafe.
class FileImage
{
public:
    virtual ~FileImage() = default;

    virtual std::uint64_t size() const = 0;
    // Bytes from `offset` on (offset < size()): at least one, valid until the next call.
    virtual std::span<const std::byte> piece(std::uint64_t offset) const = 0;
};

} // namespace tovek::document
