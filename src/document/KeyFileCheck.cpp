#include "document/KeyFileCheck.h"

#include "document/ActionTables.h"
#include "document/Counted.h"
#include "document/Edition.h"
#include "document/KeyDocument.h"
#include "document/LayoutFit.h"
#include "document/Utf.h"
#include "keys/KeyNames.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tovek::document {
namespace {

// A file written in the other layout is the likeliest cause of an odd size; the two
// layouts' sizes differ modulo 12, so a size that fits the other one says which.
std::string otherLayoutHint(std::size_t size, FileLayout layout)
{
    const FileLayout other =
        layout == FileLayout::Layout09 ? FileLayout::Layout2005to08 : FileLayout::Layout09;
    if (!sizeFitsLayout(size, other))
        return {};
    return "; the size fits the " + std::string(layoutName(other)) + " layout (--edition " +
           editionNumbers(editionsUsing(other)) + ")";
}

void checkSize(std::size_t size, FileLayout layout, std::vector<std::string>& findings)
{
    const std::size_t fixed = fixedBytes(layout);
    const std::string layoutText = "the " + std::string(layoutName(layout)) + " layout";
    if (size < fixed) {
        findings.push_back("the file is " + counted(size, "byte", "bytes") + ", too short for " +
                           layoutText + " (at least " + std::to_string(fixed) +
                           "): it holds no bindings" + otherLayoutHint(size, layout));
        return;
    }
    const std::size_t surplus = (size - fixed) % RecordSize;
    if (surplus != 0) {
        const std::size_t records = (size - fixed) / RecordSize;
        findings.push_back(
            "the file is " + counted(size, "byte", "bytes") + ", " + std::to_string(surplus) +
            " more than " + layoutText + " takes for " + counted(records, "binding", "bindings") +
            " (" + std::to_string(size - surplus) +
            "): they are ignored and the next save drops them" + otherLayoutHint(size, layout));
    }
}

void checkFixedWords(const OpenedFile& opened, FileLayout layout,
                     std::vector<std::string>& findings)
{
    const std::size_t size = opened.size;
    if (layout == FileLayout::Layout09 && size >= 8) {
        const std::uint32_t rookie = opened.word(4);
        if (rookie > 1)
            findings.push_back("the Rookie Mode word is " + std::to_string(rookie) +
                               ", neither 0 (off) nor 1 (on): it reads as off and the next "
                               "save writes 0");
    }
    if (size < fixedBytes(layout))
        return;

    const std::size_t records = (size - fixedBytes(layout)) / RecordSize;
    struct Trailer
    {
        std::string_view name;
        std::size_t offset;
        std::uint32_t expected;
    };
    const std::size_t end = recordsOffset(layout) + RecordSize * records;
    const std::vector<Trailer> trailers =
        layout == FileLayout::Layout09 ? std::vector<Trailer>{{"first trailer word", end, 1},
                                                              {"second trailer word", end + 4, 0}}
                                       : std::vector<Trailer>{{"trailer word", end, 0}};
    for (const Trailer& trailer : trailers) {
        const std::uint32_t word = opened.word(trailer.offset);
        if (word != trailer.expected)
            findings.push_back("the " + std::string(trailer.name) + " at byte " +
                               std::to_string(trailer.offset) + " is " + std::to_string(word) +
                               ", not " + std::to_string(trailer.expected) +
                               ": the next save writes " + std::to_string(trailer.expected));
    }
}

std::string tablesText(std::optional<Edition> edition)
{
    if (edition)
        return editionName(edition);
    return "the tables used without an edition (" + editionName(NoEditionActions) + "'s)";
}

void checkActions(const KeyDocument& document, std::optional<Edition> edition,
                  std::size_t listedRows, std::vector<std::string>& findings)
{
    const ActionTable& table = actionTableFor(edition);
    std::size_t unknown = 0;
    for (std::size_t row = 0; row < document.bindingCount(); ++row) {
        const std::uint32_t index = document.binding(row).actionIndex;
        if (table.hasRow(index))
            continue;
        if (++unknown <= listedRows)
            findings.push_back("row " + std::to_string(row + 1) + ": action index " +
                               std::to_string(index) + " has no action in " + tablesText(edition) +
                               " (shown as \"" + toUtf8(unknownActionText(index)) + "\")");
    }
    if (unknown > listedRows)
        findings.push_back(counted(unknown - listedRows, "more row has an action index",
                                   "more rows have action indices") +
                           " with no action in " + tablesText(edition));
}

std::string sharedKeyText(const ActionTable& table, const std::vector<KeyBinding>& bindings,
                          std::uint32_t code, std::size_t rowCount,
                          std::span<const std::size_t> listed)
{
    const std::string name = toUtf8(keys::keyName(static_cast<std::int32_t>(code)));
    std::string text =
        "key " + (name.empty() ? std::string("without a name") : "\"" + name + "\"") + " (code " +
        std::to_string(code) + ") is bound to " + std::to_string(rowCount) + " rows:";
    const char* separator = " ";
    for (const std::size_t row : listed) {
        text += separator;
        text += "row " + std::to_string(row + 1) + " \"" +
                toUtf8(actionNameText(table, bindings[row].actionIndex)) + "\"";
        separator = ", ";
    }
    if (rowCount > listed.size())
        text += " and " + std::to_string(rowCount - listed.size()) + " more";
    return text;
}

void checkSharedKeys(const KeyDocument& document, std::optional<Edition> edition,
                     std::size_t listedRows, std::vector<std::string>& findings)
{
    const ActionTable& table = actionTableFor(edition);
    const std::vector<KeyBinding>& bindings = document.bindings();
    const DuplicateKeys& duplicates = document.duplicateKeys();
    if (listedRows <= DuplicateKeys::KeptRows) {
        for (const DuplicateKeys::SharedKey& shared : duplicates.sharedKeys(listedRows))
            findings.push_back(
                sharedKeyText(table, bindings, shared.code, shared.rowCount, shared.firstRows));
        return;
    }
    for (const std::vector<std::size_t>& group : duplicates.groups()) {
        const std::span<const std::size_t> listed =
            std::span(group).first(std::min(group.size(), listedRows));
        findings.push_back(
            sharedKeyText(table, bindings, bindings[group.front()].keyCode, group.size(), listed));
    }
}

} // namespace

std::vector<std::string> checkKeyFile(const KeyDocument& document, const OpenedFile& opened,
                                      std::size_t listedRows)
{
    const std::optional<Edition> edition = opened.edition;
    const FileLayout layout = layoutFor(edition);

    std::vector<std::string> findings;
    checkSize(opened.size, layout, findings);
    checkFixedWords(opened, layout, findings);
    checkActions(document, edition, listedRows, findings);
    checkSharedKeys(document, edition, listedRows, findings);
    return findings;
}

} // namespace tovek::document
