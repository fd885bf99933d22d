/*
 * Reads and appends a key file's little-endian words, and counts its records in signed arithmetic,
 * where a size below the fixed words can give a negative count.
 */
#include "document/KeyFileLayout.h"

namespace tovek::document {

std::int32_t recordCount(std::int64_t size, FileLayout layout)
{
    // In layout 09 size 4 gives (4 - 16) / 12 = -1, but size 5 gives 0.
    const auto fixed = static_cast<std::int64_t>(fixedBytes(layout));
    // C++ division truncates toward zero; the narrowing keeps the low 32 bits.
    return static_cast<std::int32_t>((size - fixed) / static_cast<std::int64_t>(RecordSize));
}

std::uint32_t readWord(std::span<const std::byte> bytes, std::size_t offset)
{
    if (offset <= bytes.size() && bytes.size() - offset >= WordSize)
        return loadWord(bytes.data() + offset);
    // Fewer than four bytes remain: 0x11 0x22 give 0x2211, and an offset past the end gives 0.
    std::uint32_t word = 0;
    for (std::size_t i = 0; offset + i < bytes.size(); ++i)
        word |= std::to_integer<std::uint32_t>(bytes[offset + i]) << (8 * i);
    return word;
}

void appendWord(std::vector<std::byte>& out, std::uint32_t word)
{
    const std::size_t size = out.size();
    out.resize(size + WordSize);
    storeWord(out.data() + size, word);
}

void appendTrailer(std::vector<std::byte>& out, FileLayout layout)
{
    for (const std::uint32_t word : layoutInfo(layout).trailer)
        appendWord(out, word);
}

} // namespace tovek::document
