/*
 * Stands between opening a key file and saving over it. The file is opened first, since only the
 * read document can tell whether it fits its layout; a misfit then throws, before the caller has
 * anything to change or save. With force the same document goes through unchanged.
 */
#include "cli/LayoutGuard.h"

#include "cli/CommandSupport.h"
#include "document/KeyFileError.h"

#include <string>

namespace tovek::cli {

void refuseMisreadFile(const document::KeyDocument& document, const document::OpenedFile& opened,
                       bool force)
{
    const document::Misfit misfit = document.misfit();
    if (misfit == document::Misfit::None || force)
        return;
    // The parenthesis opened here stays open while the hint below may be added, and is closed in
    // the throw.
    std::string reason = shownFileName(document) + ": its " + document.misfitText() + " (edition " +
                         document::editionName(opened.edition);
    if (misfit == document::Misfit::FitsOtherLayout) {
        // There are two layouts, so the one that fits is whichever the file was not read in. The
        // hint lists the editions using it, as values for --edition.
        const document::FileLayout other =
            document::layoutFor(opened.edition) == document::FileLayout::Layout09
                ? document::FileLayout::Layout2005to08
                : document::FileLayout::Layout09;
        reason += "; --edition " + document::editionNumbers(document::editionsUsing(other)) +
                  " reads it in the " + std::string(document::layoutName(other)) + " layout";
    }
    throw document::KeyFileError(reason + "); nothing was saved (--force saves it anyway)");
}

std::optional<document::Edition> openForRewrite(document::KeyDocument& document,
                                                const std::string& file,
                                                const EditionOption& choice, std::istream& in,
                                                bool force)
{
    document::OpenedFile opened = openKeyFile(document, file, choice, in);
    refuseMisreadFile(document, opened, force);
    return opened.edition;
}

} // namespace tovek::cli
