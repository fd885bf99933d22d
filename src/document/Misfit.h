#pragma once

#include "document/KeyFileLayout.h"

#include <cstddef>
#include <span>
#include <string>

namespace tovek::document {

// How a key file differs from what the layout it was read in writes. Only a file that
// does not differ is saved back without a word: any other was read as the wrong edition
// or is damaged, and saving rewrites it in a shape the game may not read as before.
enum class Misfit
{
    None,            // its size fits the layout exactly and it ends with the layout's trailer
    FitsOtherLayout, // its size fits the other layout: read as the wrong edition
    FitsNeither,     // its size fits neither layout
    WrongTrailer,    // its size fits, but its last words are not the layout's trailer
};

Misfit misfitOf(std::span<const std::byte> file, FileLayout layout);

// The misfit of a file of `size` bytes read in `layout`, worded to follow "This file's"
// or "its": "size, 352 bytes, fits the 09 layout, not the 2005-08 layout it was read in".
// Empty for Misfit::None.
std::string misfitText(Misfit misfit, std::size_t size, FileLayout layout);

} // namespace tovek::document
