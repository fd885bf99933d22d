#include "document/KeyFileCheck.h"

#include "document/ActionTables.h"
#include "document/Counted.h"
#include "document/KeyDocument.h"
#include "document/KeyFileLayout.h"
#include "document/Utf.h"
#include "keys/KeyNames.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace tovek::document {
namespace {

FileLayout otherLayout(FileLayout layout)
{
    return layout == FileLayout::Layout09 ? FileLayout::Layout2005to08 : FileLayout::Layout09;
}

Finding finding(FindingKind kind, std::size_t size, std::optional<Edition> edition)
{
    Finding found;
    found.kind = kind;
    found.layout = layoutFor(edition);
    found.edition = edition;
    found.fileSize = size;
    return found;
}

void checkSize(std::size_t size, std::optional<Edition> edition, std::vector<Finding>& findings)
{
    const FileLayout layout = layoutFor(edition);
    const std::size_t fixed = fixedBytes(layout);
    if (size >= fixed && (size - fixed) % RecordSize == 0)
        return;
    Finding& found = findings.emplace_back(
        finding(size < fixed ? FindingKind::TooShort : FindingKind::ExtraBytes, size, edition));
    // The two layouts' sizes differ modulo 12, so a size that fits the other one says which.
    if (sizeFitsLayout(size, otherLayout(layout)))
        found.fittingLayout = otherLayout(layout);
}

void checkFixedWords(const OpenedFile& opened, std::vector<Finding>& findings)
{
    const FileLayout layout = layoutFor(opened.edition);
    const std::size_t size = opened.size;
    const auto oddWord = [&](FindingKind kind, std::size_t offset, std::uint32_t expected) {
        const std::uint32_t word = opened.word(offset);
        if (kind == FindingKind::RookieModeWord ? word <= 1 : word == expected)
            return;
        Finding& found = findings.emplace_back(finding(kind, size, opened.edition));
        found.word = word;
        found.wordOffset = offset;
        found.savedWord = expected;
    };
    if (layout == FileLayout::Layout09 && size >= 8)
        oddWord(FindingKind::RookieModeWord, 4, 0);
    if (size < fixedBytes(layout))
        return;
    const std::size_t records = (size - fixedBytes(layout)) / RecordSize;
    const std::size_t end = recordsOffset(layout) + RecordSize * records;
    if (layout == FileLayout::Layout09) {
        oddWord(FindingKind::TrailerWord, end, 1);
        oddWord(FindingKind::TrailerWord, end + 4, 0);
    } else {
        oddWord(FindingKind::TrailerWord, end, 0);
    }
}

void checkActions(const KeyDocument& document, const OpenedFile& opened, std::size_t listedRows,
                  std::vector<Finding>& findings)
{
    const ActionTable& table = actionTableFor(opened.edition);
    std::size_t unknown = 0;
    for (std::size_t row = 0; row < document.bindingCount(); ++row) {
        const std::uint32_t index = document.binding(row).actionIndex;
        if (table.hasRow(index))
            continue;
        if (++unknown > listedRows)
            continue;
        Finding& found =
            findings.emplace_back(finding(FindingKind::UnknownAction, opened.size, opened.edition));
        found.rows = {row + 1};
        found.rowCount = 1;
        found.actionIndex = index;
    }
    if (unknown > listedRows) {
        Finding& rest =
            findings.emplace_back(finding(FindingKind::UnknownAction, opened.size, opened.edition));
        rest.rowCount = unknown - listedRows;
    }
}

void checkSharedKeys(const KeyDocument& document, const OpenedFile& opened, std::size_t listedRows,
                     std::vector<Finding>& findings)
{
    const std::vector<KeyBinding>& bindings = document.bindings();
    const auto add = [&](std::uint32_t code, std::size_t rowCount,
                         const std::vector<std::size_t>& rows) {
        Finding& found =
            findings.emplace_back(finding(FindingKind::SharedKey, opened.size, opened.edition));
        found.keyCode = code;
        found.rowCount = rowCount;
        const std::size_t kept = std::min(rows.size(), listedRows);
        found.rows.reserve(kept);
        found.rowActions.reserve(kept);
        for (std::size_t i = 0; i < kept; ++i) {
            found.rows.push_back(rows[i] + 1);
            found.rowActions.push_back(bindings[rows[i]].actionIndex);
        }
    };
    const DuplicateKeys& duplicates = document.duplicateKeys();
    // The rows each code keeps answer a short report without looking at the rows again.
    if (listedRows <= DuplicateKeys::KeptRows) {
        for (const DuplicateKeys::SharedKey& shared : duplicates.sharedKeys(listedRows))
            add(shared.code, shared.rowCount, shared.firstRows);
        return;
    }
    for (const std::vector<std::size_t>& group : duplicates.groups())
        add(bindings[group.front()].keyCode, group.size(), group);
}

std::string layoutText(FileLayout layout)
{
    return "the " + std::string(layoutName(layout)) + " layout";
}

std::string tablesText(std::optional<Edition> edition)
{
    if (edition)
        return editionName(edition);
    return "the tables used without an edition (" + editionName(NoEditionActions) + "'s)";
}

std::string sizeText(const Finding& finding)
{
    const std::size_t size = finding.fileSize;
    const std::size_t fixed = fixedBytes(finding.layout);
    std::string text = "the file is " + counted(size, "byte", "bytes") + ", ";
    if (finding.kind == FindingKind::TooShort) {
        text += "too short for " + layoutText(finding.layout) + " (at least " +
                std::to_string(fixed) + "): it holds no bindings";
    } else {
        const std::size_t surplus = (size - fixed) % RecordSize;
        const std::size_t records = (size - fixed) / RecordSize;
        text += std::to_string(surplus) + " more than " + layoutText(finding.layout) +
                " takes for " + counted(records, "binding", "bindings") + " (" +
                std::to_string(size - surplus) + "): they are ignored and the next save drops them";
    }
    if (finding.fittingLayout)
        text += "; the size fits " + layoutText(*finding.fittingLayout);
    return text;
}

std::string trailerText(const Finding& finding)
{
    std::string_view name = "trailer word";
    if (finding.layout == FileLayout::Layout09) {
        const std::size_t fixed = fixedBytes(finding.layout);
        const std::size_t records = (finding.fileSize - fixed) / RecordSize;
        name = finding.wordOffset == recordsOffset(finding.layout) + RecordSize * records
                   ? "first trailer word"
                   : "second trailer word";
    }
    return "the " + std::string(name) + " at byte " + std::to_string(finding.wordOffset) + " is " +
           std::to_string(finding.word.value_or(0)) + ", not " + std::to_string(finding.savedWord) +
           ": the next save writes " + std::to_string(finding.savedWord);
}

std::string unknownActionsText(const Finding& finding)
{
    if (finding.rows.empty())
        return counted(finding.rowCount, "more row has an action index",
                       "more rows have action indices") +
               " with no action in " + tablesText(finding.edition);
    const std::uint32_t index = finding.actionIndex.value_or(0);
    return "row " + std::to_string(finding.rows.front()) + ": action index " +
           std::to_string(index) + " has no action in " + tablesText(finding.edition) +
           " (shown as \"" + toUtf8(unknownActionText(index)) + "\")";
}

std::string sharedKeyText(const Finding& finding, std::size_t listedRows,
                          const KeyNaming& keyNaming)
{
    const ActionTable& table = actionTableFor(finding.edition);
    const std::uint32_t code = finding.keyCode.value_or(0);
    const std::string name =
        toUtf8(keyNaming ? keyNaming(code) : keys::keyName(static_cast<std::int32_t>(code)));
    std::string text =
        "key " + (name.empty() ? std::string("without a name") : "\"" + name + "\"") + " (code " +
        std::to_string(code) + ") is bound to " + std::to_string(finding.rowCount) + " rows:";
    const std::size_t listed =
        std::min({listedRows, finding.rows.size(), finding.rowActions.size()});
    const char* separator = " ";
    for (std::size_t i = 0; i < listed; ++i) {
        text += separator;
        text += "row " + std::to_string(finding.rows[i]) + " \"" +
                toUtf8(actionNameText(table, finding.rowActions[i])) + "\"";
        separator = ", ";
    }
    if (finding.rowCount > listed)
        text += " and " + std::to_string(finding.rowCount - listed) + " more";
    return text;
}

} // namespace

std::vector<Finding> checkKeyFile(const KeyDocument& document, const OpenedFile& opened,
                                  std::size_t listedRows)
{
    std::vector<Finding> findings;
    checkSize(opened.size, opened.edition, findings);
    checkFixedWords(opened, findings);
    checkActions(document, opened, listedRows, findings);
    checkSharedKeys(document, opened, listedRows, findings);
    return findings;
}

std::vector<Finding> checkKeyFileSize(std::size_t size, std::optional<Edition> edition)
{
    std::vector<Finding> findings;
    checkSize(size, edition, findings);
    return findings;
}

std::string findingText(const Finding& finding, std::size_t listedRows, const KeyNaming& keyNaming)
{
    switch (finding.kind) {
    case FindingKind::TooShort:
    case FindingKind::ExtraBytes:
        return sizeText(finding);
    case FindingKind::RookieModeWord:
        return "the Rookie Mode word is " + std::to_string(finding.word.value_or(0)) +
               ", neither 0 (off) nor 1 (on): it reads as off and the next save writes 0";
    case FindingKind::TrailerWord:
        return trailerText(finding);
    case FindingKind::UnknownAction:
        return unknownActionsText(finding);
    case FindingKind::SharedKey:
        return sharedKeyText(finding, listedRows, keyNaming);
    }
    return {};
}

} // namespace tovek::document
