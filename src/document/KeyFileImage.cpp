/*
 * Serves a document's file image in pieces: head words, records, trailer words. The constructor
 * copies the header and Rookie Mode, while the records stay a view of the document's bindings. A
 * piece runs from the offset to the end of its part, or of the converted batch, so adding up the
 * lengths from 0 leads to size().
 */
#include "document/KeyFileImage.h"

#include "document/KeyDocument.h"

#include <algorithm>
#include <bit>

namespace tovek::document {
namespace {

constexpr std::size_t ConvertedRecords = 64 * 1024;

} // namespace

KeyFileImage::KeyFileImage(const KeyDocument& document, FileLayout layout)
    : m_bindings(document.bindings())
{
    const bool is09 = layout == FileLayout::Layout09;
    storeWord(m_head.data(), document.header());
    m_headSize = WordSize;
    if (is09) {
        storeWord(m_head.data() + WordSize, document.rookieMode() ? 1 : 0);
        m_headSize += WordSize;
        storeWord(m_trailer.data(), 1);
        m_trailerSize += WordSize;
    }
    storeWord(m_trailer.data() + m_trailerSize, 0);
    m_trailerSize += WordSize;
    if constexpr (std::endian::native != std::endian::little)
        m_converted.resize(RecordSize * std::min(ConvertedRecords, m_bindings.size()));
}

std::uint64_t KeyFileImage::size() const
{
    return m_headSize + m_bindings.size_bytes() + m_trailerSize;
}

std::span<const std::byte> KeyFileImage::piece(std::uint64_t offset) const
{
    if (offset < m_headSize)
        return std::span(m_head).first(m_headSize).subspan(static_cast<std::size_t>(offset));
    // With two bindings in 09, the records fill bytes 8 to 31 and the trailer 32 to 39: offset 36
    // becomes 28 here and gives the trailer's last 4 bytes.
    const auto inRecords = static_cast<std::size_t>(offset - m_headSize);
    if (inRecords >= m_bindings.size_bytes())
        return std::span(m_trailer)
            .first(m_trailerSize)
            .subspan(inRecords - m_bindings.size_bytes());
    // The file's records are the bindings' own bytes on a little-endian machine.
    if constexpr (std::endian::native == std::endian::little)
        return std::as_bytes(m_bindings).subspan(inRecords);

    // Conversion starts at the record that holds the offset, and the last subspan skips the bytes
    // before it. The next call overwrites the buffer, so a converted piece must be used before
    // then.
    const std::size_t first = inRecords / RecordSize;
    const std::size_t count = std::min(ConvertedRecords, m_bindings.size() - first);
    for (std::size_t i = 0; i < count; ++i) {
        std::byte* record = m_converted.data() + RecordSize * i;
        const KeyBinding& binding = m_bindings[first + i];
        storeWord(record, binding.keyCode);
        storeWord(record + WordSize, binding.extra);
        storeWord(record + 2 * WordSize, binding.actionIndex);
    }
    return std::span<const std::byte>(m_converted)
        .first(RecordSize * count)
        .subspan(inRecords % RecordSize);
}

} // namespace tovek::document
