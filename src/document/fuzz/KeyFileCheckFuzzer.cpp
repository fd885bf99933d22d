// Feeds arbitrary bytes, read as every edition, to the file check behind `check`: it
// must never fail; every finding names rows the file has, ascending, no more than asked
// for, with an action for each row of a shared key; and its text is one line of well-formed
// UTF-8 that survives a round trip through UTF-16 unchanged.
#include "document/Edition.h"
#include "document/KeyDocument.h"
#include "document/KeyFileCheck.h"
#include "document/KeyFileError.h"
#include "document/Utf.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace tovek::document;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* first = reinterpret_cast<const std::byte*>(data);
    std::vector<std::optional<Edition>> editions = {std::nullopt};
    for (const EditionInfo& row : Editions)
        editions.push_back(row.edition);
    for (const std::optional<Edition> edition : editions) {
        KeyDocument document;
        OpenedFile opened;
        try {
            opened = document.open(std::vector<std::byte>(first, first + size), edition);
        } catch (const KeyFileTooShortError&) {
            continue; // a file too short to read is reported before any check
        }
        // In full, as the command line asks, and brief, as the editor does.
        for (const std::size_t listed : {AllRows, std::size_t{2}}) {
            for (const Finding& finding : checkKeyFile(document, opened, listed)) {
                if (!std::is_sorted(finding.rows.begin(), finding.rows.end()) ||
                    finding.rows.size() > std::min(finding.rowCount, listed) ||
                    (!finding.rows.empty() &&
                     (finding.rows.front() == 0 || finding.rows.back() > document.bindingCount())))
                    std::abort();
                if (finding.kind == FindingKind::SharedKey &&
                    (finding.rowCount < 2 || finding.rowActions.size() != finding.rows.size()))
                    std::abort();
                const std::string text = findingText(finding, listed);
                if (text.empty() || text.find('\n') != std::string::npos ||
                    toUtf8(fromUtf8(text)) != text)
                    std::abort();
            }
        }
    }
    return 0;
}
