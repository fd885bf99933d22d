#pragma once

#include "document/KeyBinding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tovek::document {

// The two layouts of user.log. Nothing in a file says which one it has: the edition
// selected when it is read or written decides.
enum class FileLayout
{
    Layout2005to08, // header, records, trailer 0
    Layout09,       // header, Rookie Mode word, records, trailer 1 0
};

inline constexpr std::size_t WordSize = 4;
inline constexpr std::size_t RecordSize = sizeof(KeyBinding);

// One layout: the words around the records. A file is its header word (any value, carried
// from reading to writing), the Rookie Mode word where the layout has one, the records
// and the trailer words, so a file of N records has fixedBytes() + 12·N bytes.
struct LayoutInfo
{
    FileLayout layout;
    std::string_view name;  // "2005-08" or "09", as the command line and the messages call it
    bool hasRookieModeWord; // right after the header: 1 = on, anything else reads as off
    std::span<const std::uint32_t> trailer; // the words after the records, as the games write them
};

inline constexpr std::array<std::uint32_t, 1> Trailer2005to08 = {0};
inline constexpr std::array<std::uint32_t, 2> Trailer09 = {1, 0};

// In the order of FileLayout. The editions' table (Edition.h) says which edition has which.
inline constexpr std::array Layouts = {
    LayoutInfo{FileLayout::Layout2005to08, "2005-08", false, Trailer2005to08},
    LayoutInfo{FileLayout::Layout09, "09", true, Trailer09},
};

constexpr const LayoutInfo& layoutInfo(FileLayout layout)
{
    return Layouts[static_cast<std::size_t>(layout)];
}

// The layout that is not `layout`: the one a file read as the wrong edition has.
constexpr FileLayout otherLayout(FileLayout layout)
{
    static_assert(Layouts.size() == 2, "a file misread in one layout has the other");
    return layout == Layouts[0].layout ? Layouts[1].layout : Layouts[0].layout;
}

// "2005-08" or "09".
constexpr std::string_view layoutName(FileLayout layout)
{
    return layoutInfo(layout).name;
}

// The Rookie Mode word's place, in a layout that has one.
inline constexpr std::size_t RookieModeWordOffset = WordSize;

// Where the first record starts: after the header and the Rookie Mode word, if any.
constexpr std::size_t recordsOffset(FileLayout layout)
{
    return WordSize * (layoutInfo(layout).hasRookieModeWord ? 2 : 1);
}

// The bytes of a file without records: its words besides the records.
constexpr std::size_t fixedBytes(FileLayout layout)
{
    return recordsOffset(layout) + WordSize * layoutInfo(layout).trailer.size();
}

// True when a file of `size` bytes is the layout's fixed words and whole records.
constexpr bool sizeFitsLayout(std::size_t size, FileLayout layout)
{
    return size >= fixedBytes(layout) && (size - fixedBytes(layout)) % RecordSize == 0;
}

// The whole records a file of `size` bytes holds beside the layout's fixed words; none in
// a file shorter than those.
constexpr std::size_t wholeRecords(std::size_t size, FileLayout layout)
{
    return size < fixedBytes(layout) ? 0 : (size - fixedBytes(layout)) / RecordSize;
}

// Where the trailer starts in a file of `size` bytes: right after its last whole record.
constexpr std::size_t trailerOffset(std::size_t size, FileLayout layout)
{
    return recordsOffset(layout) + RecordSize * wholeRecords(size, layout);
}

// Number of records Open reads from a file of `size` bytes in `layout`: the signed 64-bit
// quotient taken as a signed 32-bit count, so the short 09 files give -1.
std::int32_t recordCount(std::int64_t size, FileLayout layout);

// The little-endian word at `at`, which holds at least four bytes. Assembled from the
// bytes, so it is right whatever the machine's byte order; compilers make it one load.
inline std::uint32_t loadWord(const std::byte* at)
{
    return std::to_integer<std::uint32_t>(at[0]) | std::to_integer<std::uint32_t>(at[1]) << 8 |
           std::to_integer<std::uint32_t>(at[2]) << 16 |
           std::to_integer<std::uint32_t>(at[3]) << 24;
}

inline void storeWord(std::byte* at, std::uint32_t word)
{
    for (std::size_t i = 0; i < WordSize; ++i)
        at[i] = static_cast<std::byte>(word >> (8 * i));
}

// Little-endian word at `offset`; bytes past the end of the file count as zero.
std::uint32_t readWord(std::span<const std::byte> bytes, std::size_t offset);

void appendWord(std::vector<std::byte>& out, std::uint32_t word);

// The words a file ends with in `layout`, as the games write them.
void appendTrailer(std::vector<std::byte>& out, FileLayout layout);

} // namespace tovek::document
