/*
 * Turns what a player typed, a row number or an action name, into the index of a binding in the
 * document. Text is first sorted by its form: numbers go to numberedRow and the rest to namedRow,
 * which compares it with the name of every bound row. A name has to lead to exactly one row;
 * several fitting rows end in a UsageError that lists them. When nothing fits, row asks
 * refuseUnbound for the best explanation, while rowIfBound hands back an empty result. Indices
 * count from 0 inside and from 1 in messages.
 */
#include "cli/BindingSelector.h"

#include "cli/Arguments.h"
#include "cli/CommandSupport.h"
#include "cli/UsageError.h"
#include "document/ActionTables.h"
#include "document/Utf.h"

#include <algorithm>

namespace tovek::cli {
namespace {

// An ambiguous name lists this many actions at most: the line must stay readable.
constexpr std::size_t ListedCandidates = 10;

// The action names are ASCII, so folding A-Z is all a case-blind match needs; other
// bytes, UTF-8 included, are compared as they are.
std::string folded(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Empty text does not count as digits, so a lone "#" is refused as no row number.
bool isDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "#1", "#1 or #5", "#1, #5 or #9".
std::string rowChoice(const std::vector<std::size_t>& rows)
{
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        text += i == 0 ? "" : i + 1 == rows.size() ? " or " : ", ";
        text += "#" + std::to_string(rows[i] + 1);
    }
    return text;
}

// The rows of one action among the candidates of a name.
struct Candidate
{
    std::string name;
    // Indices from 0, in document order; the texts built from them add 1.
    std::vector<std::size_t> rows;
};

// Groups the rows by action name, in the order the names first turn up. Rows 2, 5 and 7 named A, B
// and A give A with 2 and 7, then B with 5. The number of groups tells namedRow whether the text
// was ambiguous between actions or only between rows of one action.
std::vector<Candidate> byAction(const std::vector<std::string>& names,
                                const std::vector<std::size_t>& rows)
{
    std::vector<Candidate> candidates;
    for (const std::size_t row : rows) {
        const auto same = std::find_if(candidates.begin(), candidates.end(),
                                       [&](const Candidate& c) { return c.name == names[row]; });
        if (same == candidates.end())
            candidates.push_back({names[row], {row}});
        else
            same->rows.push_back(row);
    }
    return candidates;
}

// Rows 0 and 4 are written as "(rows 1, 5)" after the quoted name, a single row 0 as "(row 1)".
std::string candidateText(const Candidate& candidate)
{
    std::string rows;
    for (const std::size_t row : candidate.rows)
        rows += (rows.empty() ? "" : ", ") + std::to_string(row + 1);
    return quotedText(candidate.name) + (candidate.rows.size() == 1 ? " (row " : " (rows ") + rows +
           ")";
}

} // namespace

BindingSelector::BindingSelector(const document::KeyDocument& document,
                                 std::optional<document::Edition> edition)
    : m_document(document), m_edition(edition)
{}

std::size_t BindingSelector::row(std::string_view text) const
{
    if (text.empty())
        throw UsageError("an empty name selects no binding: give an action name or #ROW");
    // Text starting with # is settled here and never tried as a name, so "#abc" gets a message
    // about row numbers instead of one about unknown actions.
    if (text.front() == '#') {
        if (!isDigits(text.substr(1)))
            throw UsageError(quotedText(text) +
                             " is not a row: # takes a row number (#1, #2, ...)");
        return numberedRow(text.substr(1), text);
    }
    // A bare number, as set took rows before names: no action is called by digits alone.
    if (isDigits(text))
        return numberedRow(text, text);
    if (const auto named = namedRow(text, true))
        return *named;
    // Does not return, which is why no value follows.
    refuseUnbound(text);
}

// Only a name that fits no row gives an empty result. Row numbers and empty text go through row()
// and are refused as there, and a name that fits several rows still throws.
std::optional<std::size_t> BindingSelector::rowIfBound(std::string_view text, bool startsToo) const
{
    if (text.empty() || text.front() == '#' || isDigits(text))
        return row(text);
    return namedRow(text, startsToo);
}

std::size_t BindingSelector::numberedRow(std::string_view digits, std::string_view text) const
{
    const std::size_t count = m_document.bindingCount();
    const auto row = parseDecimal(digits, count);
    // Zero needs its own test because rows count from 1: without it the subtraction at the end
    // would make a huge index out of "#0".
    if (!row || *row == 0) {
        const std::string file = shownFileName(m_document);
        throw UsageError("there is no row " + std::string(text) + ": " +
                         (count == 0 ? file + " holds no bindings"
                          : count == 1
                              ? file + " holds 1 binding, row 1"
                              : "the rows are 1 to " + std::to_string(count) + " in " + file));
    }
    // "#17" selects index 16.
    return static_cast<std::size_t>(*row - 1);
}

std::optional<std::size_t> BindingSelector::namedRow(std::string_view text, bool startsToo) const
{
    // The rows' names as "show" prints them, made only for a name to look up.
    const document::ActionTable& actions = document::actionTableFor(m_edition);
    // Holds one name per binding in the document's order, so an index into it is also a row index.
    // Both loops below and byAction rely on that.
    std::vector<std::string> names;
    names.reserve(m_document.bindingCount());
    for (const document::KeyBinding& binding : m_document.bindings())
        names.push_back(document::toUtf8(document::actionNameText(actions, binding.actionIndex)));

    const std::string wanted = folded(text);
    std::vector<std::size_t> exact;
    std::vector<std::size_t> starting;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string name = folded(names[i]);
        // A row lands in one list at most. Exact matches are kept apart so that they can win over
        // longer names that merely start with the same text.
        if (name == wanted)
            exact.push_back(i);
        else if (startsToo && name.starts_with(wanted))
            starting.push_back(i);
    }
    // The starting matches count only when there is no exact one: with "Fire" and "Fire Left" both
    // bound, "fire" means the first alone.
    const std::vector<Candidate> candidates = byAction(names, exact.empty() ? starting : exact);
    if (candidates.empty())
        return std::nullopt;
    // One action is left, but it may be bound in several rows. More letters of the name could not
    // tell those apart, so the message offers row numbers only.
    if (candidates.size() == 1) {
        const Candidate& only = candidates.front();
        if (only.rows.size() == 1)
            return only.rows.front();
        throw UsageError(quotedText(text) + " names " + quotedText(only.name) + ", bound in " +
                         std::to_string(only.rows.size()) + " rows of " +
                         shownFileName(m_document) + ": give " + rowChoice(only.rows));
    }

    // Several actions fit. With 12 of them the message lists 10 and ends the list with "and 2
    // more".
    std::string list;
    for (std::size_t i = 0; i < std::min(candidates.size(), ListedCandidates); ++i)
        list += (i == 0 ? "" : ", ") + candidateText(candidates[i]);
    if (candidates.size() > ListedCandidates)
        list += " and " + std::to_string(candidates.size() - ListedCandidates) + " more";
    throw UsageError(quotedText(text) + " fits " + std::to_string(candidates.size()) +
                     " actions: " + list + "; give more of the name or #ROW");
}

void BindingSelector::refuseUnbound(std::string_view text) const
{
    // The edition may know the action while the file holds no binding for it: saying
    // so spares the player a hunt for a typing error that is not there.
    const std::string wanted = folded(text);
    const document::ActionTable& actions = document::actionTableFor(m_edition);
    // Gathers the edition's action names that the text could mean, to choose between the three
    // messages below.
    std::vector<std::string> known;
    for (const std::u16string_view name : actions.names) {
        std::string utf8 = document::toUtf8(name);
        const std::string key = folded(utf8);
        // An exact name replaces whatever was gathered by its start and ends the search, so the
        // message can name that one action.
        if (key == wanted) {
            known = {std::move(utf8)};
            break;
        }
        // A name that stands in the table more than once is kept once. Otherwise the size test
        // below would take a single name for several.
        if (key.starts_with(wanted) && std::find(known.begin(), known.end(), utf8) == known.end())
            known.push_back(std::move(utf8));
    }
    const std::string file = shownFileName(m_document);
    if (known.size() == 1)
        throw UsageError(file + " holds no binding for " + quotedText(known.front()));
    if (!known.empty())
        throw UsageError(file + " holds no binding for an action whose name starts with " +
                         quotedText(text));
    throw UsageError("no action " +
                     (m_edition ? "of " + document::editionName(m_edition) + " " : std::string()) +
                     "is called " + quotedText(text) + "; \"" + std::string(ProgramName) +
                     " show\" lists those of " + file);
}

} // namespace tovek::cli
