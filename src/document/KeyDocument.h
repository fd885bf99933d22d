#pragma once

#include "document/Edition.h"
#include "document/KeyBinding.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace tovek::document {

// The bindings of one key file, in file order. The list is sized once per read and
// never grows afterwards, so a binding's address stays valid until the next read or
// ClearBindings: rows of the editor's list refer to their binding by address.
using BindingList = std::vector<TKeyBinding>;

// The header word of a document that has read no file (bytes 02 52 41 45).
inline constexpr std::uint32_t DefaultHeader = 0x45415202;

// The document the editor window owns: the records and the fields carried from
// reading to writing. Which layout is read or written is the caller's choice, made
// from the edition selected at that moment.
class KeyDocument final
{
public:
    BindingList FBindings;
    std::uint32_t FHeader = DefaultHeader;
    std::filesystem::path FFileName;
    bool FModified = false;
    bool FRookieMode = false;

    // Frees every record.
    void ClearBindings();

    // Parses a key file already in memory, in `layout`, appending its records: call it
    // on a cleared document, as Open does after ClearBindings. Sets the header and Rookie
    // Mode first, then the records; a file too short for the layout's fixed words
    // throws KeyFileError "List capacity out of bounds (-1)" with no records read.
    // Words beyond the end of a short file read as zero.
    void ReadBindings(std::span<const std::byte> bytes, FileLayout layout);

    // The file image of the document in `layout`.
    std::vector<std::byte> ToBytes(FileLayout layout) const;

    // Writes the file image to `fileName`, replacing it atomically. Throws
    // KeyFileError "Cannot create file ..." and leaves the file as it was on failure.
    void SaveToFile(const std::filesystem::path& fileName, FileLayout layout) const;
};

// Number of records a file of `size` bytes holds in `layout`: the signed 64-bit
// quotient taken as a signed 32-bit count, so the short 09 files give -1.
std::int32_t RecordCount(std::int64_t size, FileLayout layout);

} // namespace tovek::document
