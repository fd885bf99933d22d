/*
 * Keeps the commands that save from rewriting a key file read in a layout it does not fit.
 * openForRewrite opens the file and passes it to refuseMisreadFile before the caller gets an
 * edition to save with.
 */
#include "cli/LayoutGuard.h"

#include "cli/CommandSupport.h"
#include "document/KeyFileError.h"

#include <string>

namespace tovek::cli {

void refuseMisreadFile(const document::KeyDocument& document, const document::OpenedFile& opened,
                       bool force)
{
    const document::KeyFileFit& fit = document.fit();
    if (fit.fit == document::Fit::Fits || force)
        return;
    // The bracket opened before "edition" stays open across the optional --edition hint and is
    // closed in the throw.
    std::string reason = shownFileName(document) + ": its " + fit.text() + " (edition " +
                         document::editionName(opened.edition);
    if (const auto fitting = fit.fittingLayout())
        reason += "; --edition " + document::editionNumbers(document::editionsUsing(*fitting)) +
                  " reads it in the " + std::string(document::layoutName(*fitting)) + " layout";
    throw document::KeyFileError(reason + "); nothing was saved (--force saves it anyway)");
}

std::optional<document::Edition> openForRewrite(document::KeyDocument& document,
                                                const std::string& file,
                                                const EditionOption& choice, std::istream& in,
                                                bool force)
{
    document::OpenedFile opened = openKeyFile(document, file, choice, in);
    // Has to come after opening, which settles the fit, and before the return, so a refused file
    // leaves by exception.
    refuseMisreadFile(document, opened, force);
    return opened.edition;
}

} // namespace tovek::cli
