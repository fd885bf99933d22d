// Feeds arbitrary bytes, read as every edition, to the file check behind `check`: it
// must never fail, and every finding is one line of well-formed UTF-8 that survives a
// round trip through UTF-16 unchanged.
#include "document/Edition.h"
#include "document/KeyDocument.h"
#include "document/KeyFileCheck.h"
#include "document/KeyFileError.h"
#include "document/Utf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* first = reinterpret_cast<const std::byte*>(data);
    std::vector<std::optional<tovek::document::Edition>> editions = {std::nullopt};
    for (const tovek::document::EditionInfo& row : tovek::document::Editions)
        editions.push_back(row.edition);
    for (const std::optional<tovek::document::Edition> edition : editions) {
        tovek::document::KeyDocument document;
        tovek::document::OpenedFile opened;
        try {
            opened = document.open(std::vector<std::byte>(first, first + size), edition);
        } catch (const tovek::document::KeyFileTooShortError&) {
            continue; // a file too short to read is reported before any check
        }
        for (const std::string& finding : tovek::document::checkKeyFile(document, opened)) {
            if (finding.empty() || finding.find('\n') != std::string::npos ||
                tovek::document::toUtf8(tovek::document::fromUtf8(finding)) != finding)
                std::abort();
        }
    }
    return 0;
}
