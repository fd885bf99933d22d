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
    std::string reason = shownFileName(document) + ": its " + document.misfitText() + " (edition " +
                         document::editionName(opened.edition);
    if (misfit == document::Misfit::FitsOtherLayout)
        reason += document::layoutFor(opened.edition) == document::FileLayout::Layout09
                      ? "; --edition 2005, 06, 07 or 08 reads it in the 2005-08 layout"
                      : "; --edition 09 reads it in the 09 layout";
    throw document::KeyFileError(reason + "); nothing was saved (--force saves it anyway)");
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
