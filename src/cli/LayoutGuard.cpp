#include "cli/LayoutGuard.h"

#include "cli/CommandSupport.h"
#include "document/Counted.h"
#include "document/KeyFileError.h"
#include "document/LayoutFit.h"

#include <string>

namespace tovek::cli {

void refuseMisreadFile(const document::KeyDocument& document, const document::OpenedFile& opened,
                       bool force)
{
    // Only a size that fits the other layout proves the wrong one was read; a size that
    // fits neither is a damaged file, saved as far as it could be read.
    const document::LayoutFit fit = document::checkLayoutFit(opened);
    if (!fit.fittingLayout || force)
        return;
    const document::FileLayout layout = document::layoutFor(opened.edition);
    const std::string reason = shownFileName(document) + ": its size, " +
                               document::counted(opened.size, "byte", "bytes") +
                               ", does not fit the " + std::string(document::layoutName(layout)) +
                               " layout it is read in (edition " +
                               document::editionName(opened.edition) + ") but fits the " +
                               (*fit.fittingLayout == document::FileLayout::Layout09
                                    ? "09 layout (--edition 09)"
                                    : "2005-08 layout (--edition 2005, 06, 07 or 08)");
    throw document::KeyFileError(reason + "; nothing was saved (--force saves it anyway)");
}

document::Edition openForRewrite(document::KeyDocument& document, const std::string& file,
                                 std::optional<document::Edition> choice, std::istream& in,
                                 bool force)
{
    document::OpenedFile opened = openKeyFile(document, file, choice, in);
    refuseMisreadFile(document, opened, force);
    return opened.edition;
}

} // namespace tovek::cli
