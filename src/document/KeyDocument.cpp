#include "document/KeyDocument.h"

#include "document/FileAccess.h"
#include "document/KeyFileError.h"

#include <cstring>
#include <string>

namespace tovek::document {
namespace {

constexpr std::size_t WordSize = 4;
constexpr std::size_t RecordSize = sizeof(TKeyBinding);

// Little-endian word at `offset`; bytes past the end of the file count as zero.
std::uint32_t wordAt(std::span<const std::byte> bytes, std::size_t offset)
{
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < WordSize; ++i) {
        if (offset + i < bytes.size())
            word |= std::to_integer<std::uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return word;
}

void appendWord(std::vector<std::byte>& out, std::uint32_t word)
{
    for (std::size_t i = 0; i < WordSize; ++i)
        out.push_back(static_cast<std::byte>((word >> (8 * i)) & 0xFFu));
}

} // namespace

std::int32_t RecordCount(std::int64_t size, FileLayout layout)
{
    const std::int64_t fixedWords = layout == FileLayout::Layout09 ? 16 : 8;
    // C++ division truncates toward zero; the narrowing keeps the low 32 bits.
    return static_cast<std::int32_t>((size - fixedWords) / static_cast<std::int64_t>(RecordSize));
}

void KeyDocument::ClearBindings()
{
    // Release the storage too: a huge file read by mistake should not pin its memory.
    BindingList().swap(FBindings);
}

void KeyDocument::ReadBindings(std::span<const std::byte> bytes, FileLayout layout)
{
    const auto size = static_cast<std::int64_t>(bytes.size());
    FHeader = wordAt(bytes, 0);
    std::size_t base = 0;
    std::int32_t count = 0;
    if (layout == FileLayout::Layout09) {
        base = 2 * WordSize;
        count = RecordCount(size, layout);
        FRookieMode = wordAt(bytes, WordSize) == 1;
    } else {
        base = WordSize;
        count = RecordCount(size, layout);
        FRookieMode = false;
    }
    if (count < 0)
        throw KeyFileError("List capacity out of bounds (" + std::to_string(count) + ")");

    FBindings.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t offset = base + RecordSize * static_cast<std::size_t>(i);
        FBindings.push_back(TKeyBinding{wordAt(bytes, offset), wordAt(bytes, offset + 4),
                                        wordAt(bytes, offset + 8)});
    }
}

std::vector<std::byte> KeyDocument::ToBytes(FileLayout layout) const
{
    const bool is09 = layout == FileLayout::Layout09;
    std::vector<std::byte> out;
    out.reserve((is09 ? 16 : 8) + RecordSize * FBindings.size());
    appendWord(out, FHeader);
    if (is09)
        appendWord(out, FRookieMode ? 1 : 0);
    for (const TKeyBinding& binding : FBindings) {
        appendWord(out, binding.ScanCode);
        appendWord(out, binding.Extra);
        appendWord(out, binding.ActionIndex);
    }
    if (is09)
        appendWord(out, 1);
    appendWord(out, 0);
    return out;
}

void KeyDocument::SaveToFile(const std::filesystem::path& fileName, FileLayout layout) const
{
    WriteFileAtomically(fileName, ToBytes(layout));
}

} // namespace tovek::document
