#pragma once

#include "document/KeyBinding.h"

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

// The bytes of a file without records: header and trailer, and in the 09 layout the
// Rookie Mode word and a second trailer word.
constexpr std::size_t fixedBytes(FileLayout layout)
{
    return layout == FileLayout::Layout09 ? 4 * WordSize : 2 * WordSize;
}

// Where the first record starts.
constexpr std::size_t recordsOffset(FileLayout layout)
{
    return layout == FileLayout::Layout09 ? 2 * WordSize : WordSize;
}

// Number of records a file of `size` bytes holds in `layout`: the signed 64-bit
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

// The words a file ends with in `layout`, as the games write them: 0, or 1 and 0.
void appendTrailer(std::vector<std::byte>& out, FileLayout layout);

// True when a file of `size` bytes is the layout's fixed words and whole records.
bool sizeFitsLayout(std::size_t size, FileLayout layout);

// "2005-08" or "09", as the command line's help and listings call the two layouts.
constexpr std::string_view layoutName(FileLayout layout)
{
    return layout == FileLayout::Layout09 ? "09" : "2005-08";
}

} // namespace tovek::document
