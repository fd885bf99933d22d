#pragma once

#include "document/Edition.h"
#include "document/KeyDocument.h"
#include "document/KeyFileLayout.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace tovek::document {

// How far an opened file can be trusted to have been read as the game wrote it. The two
// layouts' sizes differ modulo the record size, so a size that fits one never fits the
// other: a file that does not fit the layout it was read in was read with the wrong
// edition, and saving it would rewrite it in a shape the game does not expect.
struct LayoutFit
{
    bool sizeFits = true;                    // the size fits the layout the file was read in
    bool editionNamed = true;                // the folder's name stood for an edition
    std::optional<FileLayout> fittingLayout; // the other layout, when the size fits that one
    // The editions the file can be opened again as: those whose layout its size fits
    // (all of them when it fits neither layout), in the edition list's order.
    std::vector<Edition> candidates;

    // Worth telling the player: a misread size or an edition nobody named.
    bool doubtful() const { return !sizeFits || !editionNamed; }
};

LayoutFit checkLayoutFit(const OpenedFile& opened);

} // namespace tovek::document
