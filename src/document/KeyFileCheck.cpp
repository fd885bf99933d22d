/*
 * Turns what opening a key file showed about it into a list of findings, and a finding into an
 * English sentence. checkKeyFile goes from the file's size and fixed words to the action indices
 * and then to the shared keys, and the findings keep that order; checkKeyFileFit stops after the
 * first step, which needs no document. The sentences are built later from the Finding itself, with
 * layout details and names looked up again from the layout, size and edition stored in it. Nothing
 * is kept between calls.
 */
#include "document/KeyFileCheck.h"

#include "document/ActionTables.h"
#include "document/Counted.h"
#include "document/DuplicateKeys.h"
#include "document/KeyDocument.h"
#include "document/KeyFileLayout.h"
#include "document/Utf.h"
#include "keys/KeyNames.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace tovek::document {
namespace {

// Sets the members that do not depend on the kind. The texts recompute offsets and sizes from
// layout and fileSize, so a finding made without them would be worded wrongly.
Finding finding(FindingKind kind, const KeyFileFit& fit, std::optional<Edition> edition)
{
    Finding found;
    found.kind = kind;
    found.layout = fit.layout;
    found.edition = edition;
    found.fileSize = fit.size;
    return found;
}

// The size, the Rookie Mode word and the trailer, as the fit found them.
void checkFit(const KeyFileFit& fit, std::optional<Edition> edition, std::vector<Finding>& findings)
{
    if (!fit.sizeFits()) {
        Finding& found = findings.emplace_back(finding(
            fit.tooShort() ? FindingKind::TooShort : FindingKind::ExtraBytes, fit, edition));
        found.fittingLayout = fit.fittingLayout();
    }
    const auto oddWord = [&](FindingKind kind, std::size_t offset, std::uint32_t word,
                             std::uint32_t saved) {
        Finding& found = findings.emplace_back(finding(kind, fit, edition));
        found.word = word;
        found.wordOffset = offset;
        found.savedWord = saved;
    };
    // A word of 7, say, is reported with 0 as the saved word: KeyDocument::read turns Rookie Mode
    // on for 1 alone, and toBytes writes 0 when it is off.
    if (fit.rookieModeWord && *fit.rookieModeWord > 1)
        oddWord(FindingKind::RookieModeWord, RookieModeWordOffset, *fit.rookieModeWord, 0);
    const std::span<const std::uint32_t> trailer = layoutInfo(fit.layout).trailer;
    const std::size_t trailerStart = trailerOffset(fit.size, fit.layout);
    // The same index is used for the words read and the layout's own, so the fit must not hold
    // more trailer words than the layout has.
    for (std::size_t i = 0; i < fit.trailer.size(); ++i) {
        if (fit.trailer[i] != trailer[i])
            oddWord(FindingKind::TrailerWord, trailerStart + WordSize * i, fit.trailer[i],
                    trailer[i]);
    }
}

// Gives a finding to each of the first `listedRows` rows with an unknown index and sums up the
// others in one more. With a limit of 2 and five such rows, that makes two findings of one row and
// a last one whose rowCount is 3.
void checkActions(const KeyDocument& document, const OpenedFile& opened, std::size_t listedRows,
                  std::vector<Finding>& findings)
{
    const ActionTable& table = actionTableFor(opened.edition);
    std::size_t unknown = 0;
    for (std::size_t row = 0; row < document.bindingCount(); ++row) {
        const std::uint32_t index = document.binding(row).actionIndex;
        if (table.hasRow(index))
            continue;
        // Counting goes on past the limit, because the summary needs the full number.
        if (++unknown > listedRows)
            continue;
        Finding& found =
            findings.emplace_back(finding(FindingKind::UnknownAction, opened.fit, opened.edition));
        found.rows = {row + 1};
        found.rowCount = 1;
        found.actionIndex = index;
    }
    if (unknown > listedRows) {
        Finding& rest =
            findings.emplace_back(finding(FindingKind::UnknownAction, opened.fit, opened.edition));
        // `rows` stays empty here, which is how unknownActionsText tells the summary from a single
        // row.
        rest.rowCount = unknown - listedRows;
    }
}

void checkSharedKeys(const KeyDocument& document, const OpenedFile& opened, std::size_t listedRows,
                     std::vector<Finding>& findings)
{
    const std::vector<KeyBinding>& bindings = document.bindings();
    for (const std::vector<std::size_t>& rows : sharedKeyGroups(bindings)) {
        Finding& found =
            findings.emplace_back(finding(FindingKind::SharedKey, opened.fit, opened.edition));
        found.keyCode = bindings[rows.front()].keyCode;
        // The full size of the group, even when fewer rows are kept below; sharedKeyText works out
        // its "more" from it.
        found.rowCount = rows.size();
        const std::size_t kept = std::min(rows.size(), listedRows);
        // `rows` and `rowActions` grow together, so one index serves both when the text is made.
        for (std::size_t i = 0; i < kept; ++i) {
            found.rows.push_back(rows[i] + 1);
            found.rowActions.push_back(bindings[rows[i]].actionIndex);
        }
    }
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
        // For a file 29 bytes longer than its fixed words, two records of 12 bytes are whole,
        // `taken` is the fixed bytes plus 24, and 5 bytes are reported as extra.
        const std::size_t records = wholeRecords(size, finding.layout);
        const std::size_t taken = fixed + RecordSize * records;
        text += std::to_string(size - taken) + " more than " + layoutText(finding.layout) +
                " takes for " + counted(records, "binding", "bindings") + " (" +
                std::to_string(taken) + "): they are ignored and the next save drops them";
    }
    if (finding.fittingLayout)
        text += "; the size fits " + layoutText(*finding.fittingLayout);
    return text;
}

std::string trailerText(const Finding& finding)
{
    const std::size_t words = layoutInfo(finding.layout).trailer.size();
    // Undoes the offset sum made in checkFit: an offset one word past the trailer's start gives
    // index 1, the second word. The names below cover trailers of one or two words.
    const std::size_t index =
        (finding.wordOffset - trailerOffset(finding.fileSize, finding.layout)) / WordSize;
    const std::string_view name = words == 1   ? "trailer word"
                                  : index == 0 ? "first trailer word"
                                               : "second trailer word";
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
    // `keyNaming` may be empty, in which case the names come from keys::keyName. A code whose name
    // is empty is still identified by its number.
    const std::string name =
        toUtf8(keyNaming ? keyNaming(code) : keys::keyName(static_cast<std::int32_t>(code)));
    std::string text =
        "key " + (name.empty() ? std::string("without a name") : "\"" + name + "\"") + " (code " +
        std::to_string(code) + ") is bound to " + std::to_string(finding.rowCount) + " rows:";
    // The limit here may differ from the one the check was run with, so the rows actually kept
    // bound the loop too. With rowCount 5, three rows kept and a limit of 2, two rows are named
    // and the text ends in "and 3 more".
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

// `opened` must be the result of the open that filled `document`: the fit and edition come from
// the one, the rows from the other.
std::vector<Finding> checkKeyFile(const KeyDocument& document, const OpenedFile& opened,
                                  std::size_t listedRows)
{
    std::vector<Finding> findings;
    checkFit(opened.fit, opened.edition, findings);
    checkActions(document, opened, listedRows, findings);
    checkSharedKeys(document, opened, listedRows, findings);
    return findings;
}

// Also serves a file that could not be read: KeyFileTooShortError carries a fit that can be passed
// here.
std::vector<Finding> checkKeyFileFit(const KeyFileFit& fit, std::optional<Edition> edition)
{
    std::vector<Finding> findings;
    checkFit(fit, edition, findings);
    return findings;
}

// `listedRows` and `keyNaming` affect only the SharedKey text; the other kinds are worded from the
// finding alone.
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
    // Reached only by a value outside the enumeration. Without a default case, compilers can warn
    // when a new kind has no text.
    return {};
}

} // namespace tovek::document
