#pragma once

#include "document/Edition.h"
#include "document/KeyFileLayout.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tovek::document {

// How a key file fits the layout it was read in. Only a file that fits is saved back
// without a word: any other was read as the wrong edition or is damaged, and saving
// rewrites it in a shape the game may not read as before.
enum class Fit
{
    Fits,            // its size fits the layout exactly and it ends with the layout's trailer
    FitsOtherLayout, // its size fits the other layout: read as the wrong edition
    FitsNeither,     // its size fits neither layout
    WrongTrailer,    // its size fits, but its last words are not the layout's trailer
};

// What a key file's size and the words around its records say, found once when the file
// is read (fitOf). The editor's notice and Save, the command line's refusal to save,
// `check` and `find` all ask this. A document that has read no file fits.
struct KeyFileFit
{
    Fit fit = Fit::Fits;
    FileLayout layout = FileLayout::Layout2005to08; // the layout it was read in
    std::size_t size = 0;
    // The Rookie Mode word as read, in a layout that has one and a file that holds it.
    std::optional<std::uint32_t> rookieModeWord;
    // The words where the layout's trailer goes, after the last whole record, as read;
    // empty when the file is shorter than the layout's fixed words.
    std::vector<std::uint32_t> trailer;

    // The size is the fixed words and whole records (the trailer may still be wrong).
    bool sizeFits() const { return fit == Fit::Fits || fit == Fit::WrongTrailer; }
    // Shorter than the layout's fixed words: it holds no records.
    bool tooShort() const { return size < fixedBytes(layout); }
    // The other layout, when the size fits that one instead. The two layouts' sizes differ
    // modulo the record size, so a size that fits one never fits the other.
    std::optional<FileLayout> fittingLayout() const;
    // Whole records, and the bytes after them and the trailer that a save drops.
    std::size_t records() const { return wholeRecords(size, layout); }
    std::size_t extraBytes() const;
    // The editions the file can be opened again as: those whose layout its size fits,
    // all of them when it fits neither, in the edition list's order.
    std::span<const EditionInfo> editions() const;

    // The fit worded to follow "This file's" or "its": "size, 352 bytes, fits the 09
    // layout, not the 2005-08 layout it was read in". Empty when it fits.
    std::string text() const;

    friend bool operator==(const KeyFileFit&, const KeyFileFit&) = default;
};

// The fit of the key file `file` read in `layout`.
KeyFileFit fitOf(std::span<const std::byte> file, FileLayout layout);

} // namespace tovek::document
