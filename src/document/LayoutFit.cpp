/*
 * Compares an opened file's size with both layouts and gathers the editions it could be opened as.
 */
#include "document/LayoutFit.h"

namespace tovek::document {

LayoutFit checkLayoutFit(const OpenedFile& opened)
{
    const std::size_t size = opened.size;
    const FileLayout layout = layoutFor(opened.edition);
    const FileLayout other =
        layout == FileLayout::Layout09 ? FileLayout::Layout2005to08 : FileLayout::Layout09;

    LayoutFit fit;
    fit.sizeFits = sizeFitsLayout(size, layout);
    fit.editionNamed = opened.recognised;
    // Tried only after the size has failed its own layout, so fittingLayout stays empty for a file
    // that already fits.
    if (!fit.sizeFits && sizeFitsLayout(size, other))
        fit.fittingLayout = other;
    const bool fitsNeither = !fit.sizeFits && !fit.fittingLayout;
    for (const EditionInfo& row : Editions) {
        if (fitsNeither || sizeFitsLayout(size, row.layout))
            fit.candidates.push_back(row.edition);
    }
    return fit;
}

} // namespace tovek::document
