#include "OpenedKeyFile.h"

#include "EditionOption.h"
#include "FileAccess.h"
#include "KeyFileError.h"
#include "Paths.h"

#include <string>

namespace tovek::cli {

OpenedKeyFile OpenKeyFile(const std::filesystem::path& fileName, std::optional<Edition> choice)
{
    OpenedKeyFile opened;
    opened.document.FFileName = FullPath(fileName);
    opened.bytes = LoadWholeFile(opened.document.FFileName);
    if (choice) {
        opened.edition = *choice;
    } else if (const auto recognised = RecognizeEdition(PathText(opened.document.FFileName))) {
        opened.edition = *recognised;
        opened.recognised = true;
    }

    const FileLayout layout = layoutFor(opened.edition);
    try {
        opened.document.ReadBindings(opened.bytes, layout);
    } catch (const KeyFileError& error) {
        // The core's message alone does not say which file failed or why.
        throw KeyFileError("Cannot read file \"" + DisplayPath(opened.document.FFileName) + "\" (" +
                           std::to_string(opened.bytes.size()) + " bytes) in the " +
                           std::string(LayoutName(layout)) + " layout. " + error.what());
    }
    return opened;
}

} // namespace tovek::cli
