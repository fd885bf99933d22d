/*
 * Loads a key file and settles its edition before parsing, because the edition decides the layout
 * the bytes are read in. The raw bytes are kept beside the parsed document for later checks. A
 * parse error is thrown again with the file's name, size and layout put in front of its text.
 */
#include "cli/OpenedKeyFile.h"

#include "cli/EditionOption.h"
#include "cli/Paths.h"
#include "document/FileAccess.h"
#include "document/KeyFileError.h"

#include <string>

namespace tovek::cli {

OpenedKeyFile OpenKeyFile(const std::filesystem::path& fileName,
                          std::optional<document::Edition> choice)
{
    OpenedKeyFile opened;
    // Made absolute first: a bare "user.log" has no folder name from which an edition could be
    // recognised.
    opened.document.FFileName = FullPath(fileName);
    opened.bytes = document::LoadWholeFile(opened.document.FFileName);
    // An explicit choice wins and leaves recognised false, even if the folder's name would have
    // given the same edition.
    if (choice) {
        opened.edition = *choice;
    } else if (const auto recognised =
                   document::RecognizeEdition(PathText(opened.document.FFileName))) {
        opened.edition = *recognised;
        opened.recognised = true;
    }

    const document::FileLayout layout = document::layoutFor(opened.edition);
    try {
        opened.document.ReadBindings(opened.bytes, layout);
    } catch (const document::KeyFileError& error) {
        // The core's message alone does not say which file failed or why.
        throw document::KeyFileError("Cannot read file \"" +
                                     document::DisplayPath(opened.document.FFileName) + "\" (" +
                                     std::to_string(opened.bytes.size()) + " bytes) in the " +
                                     std::string(LayoutName(layout)) + " layout. " + error.what());
    }
    return opened;
}

} // namespace tovek::cli
