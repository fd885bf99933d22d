/*
 * Sorts a file's bytes into one kind of misfit, the size first and the closing words second, and
 * turns that kind into a phrase. misfitText sees no bytes, so it needs the same size and layout
 * that misfitOf was given.
 */
#include "document/Misfit.h"

#include "document/Counted.h"

#include <algorithm>
#include <vector>

namespace tovek::document {
namespace {

FileLayout otherLayout(FileLayout layout)
{
    return layout == FileLayout::Layout09 ? FileLayout::Layout2005to08 : FileLayout::Layout09;
}

std::string layoutText(FileLayout layout)
{
    return "the " + std::string(layoutName(layout)) + " layout";
}

} // namespace

Misfit misfitOf(std::span<const std::byte> file, FileLayout layout)
{
    if (!sizeFitsLayout(file.size(), layout))
        return sizeFitsLayout(file.size(), otherLayout(layout)) ? Misfit::FitsOtherLayout
                                                                : Misfit::FitsNeither;
    std::vector<std::byte> trailer;
    appendTrailer(trailer, layout);
    // Counting back from the end needs a file at least as long as the trailer, so this step has to
    // follow the size check.
    return std::equal(trailer.begin(), trailer.end(), file.end() - std::ssize(trailer))
               ? Misfit::None
               : Misfit::WrongTrailer;
}

std::string misfitText(Misfit misfit, std::size_t size, FileLayout layout)
{
    const std::string sizeText = "size, " + counted(size, "byte", "bytes") + ", ";
    switch (misfit) {
    case Misfit::None:
        break;
    case Misfit::FitsOtherLayout:
        return sizeText + "fits " + layoutText(otherLayout(layout)) + ", not " +
               layoutText(layout) + " it was read in";
    case Misfit::FitsNeither:
        return sizeText + "fits neither " + layoutText(layout) + " it was read in nor " +
               layoutText(otherLayout(layout));
    case Misfit::WrongTrailer:
        // The first piece is made a std::string because two character pointers cannot be added;
        // the words named here have to agree with what appendTrailer writes.
        return std::string("last words are not ") +
               (layout == FileLayout::Layout09 ? "1 and 0" : "0") + ", the trailer of " +
               layoutText(layout) + " it was read in";
    }
    return {};
}

} // namespace tovek::document
