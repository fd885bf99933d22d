#pragma once

#include "document/FileImage.h"
#include "document/KeyBinding.h"
#include "document/KeyFileLayout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tovek::document {

class KeyDocument;

// A document's file image in a layout, handed out from the bindings themselves: a
// large file is written without a copy of it in memory. The document must outlive it
// unchanged.
class KeyFileImage final : public FileImage
{
public:
    KeyFileImage(const KeyDocument& document, FileLayout layout);

    std::uint64_t size() const override;
    std::span<const std::byte> piece(std::uint64_t offset) const override;

private:
    std::span<const KeyBinding> m_bindings;
    std::array<std::byte, 2 * WordSize> m_head{};
    std::size_t m_headSize = 0;
    std::array<std::byte, 2 * WordSize> m_trailer{};
    std::size_t m_trailerSize = 0;
    // On a big-endian machine the records are turned into the file's byte order here,
    // a bounded number at a time.
    mutable std::vector<std::byte> m_converted;
};

} // namespace tovek::document
