/*
 * Presents bytes already in memory as a FileImage; it holds only a view, so their owner must keep
 * them in place while the image is used.
 */
#pragma once

#include "document/FileImage.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tovek::document {

// The image of bytes already in memory.
class ByteImage final : public FileImage
{
public:
    explicit ByteImage(std::span<const std::byte> bytes) : m_bytes(bytes) {}

    std::uint64_t size() const override { return m_bytes.size(); }
    std::span<const std::byte> piece(std::uint64_t offset) const override
    {
        // Gives everything from the offset to the end, which is empty at size(); a larger offset
        // is not allowed.
        return m_bytes.subspan(static_cast<std::size_t>(offset));
    }

private:
    std::span<const std::byte> m_bytes;
};

} // namespace tovek::document
