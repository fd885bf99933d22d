/*
 * Turns the text of --edition and --to into editions and builds the help for both. The two parsers
 * share editionByNumber and differ in what else they take: auto and none have a meaning for
 * reading, while a target has to be a real edition. The help texts are put together from the
 * edition table through layoutGroups, so a new row there reaches the parsers, their error messages
 * and the help without a change here.
 */
#include "cli/EditionOption.h"

#include "cli/UsageError.h"

#include <span>
#include <vector>

namespace tovek::cli {
namespace {

std::optional<document::Edition> editionByNumber(std::string_view text)
{
    // The text has to equal the row's number exactly: "9" does not find a row numbered "09".
    for (const document::EditionInfo& row : document::Editions) {
        if (row.number == text)
            return row.edition;
    }
    return std::nullopt;
}

// The editions grouped by layout, in the list's order.
std::vector<std::span<const document::EditionInfo>> layoutGroups()
{
    std::vector<std::span<const document::EditionInfo>> groups;
    // Each pass takes the editions of the first remaining row's layout and skips as many rows as
    // it got. This needs the rows of one layout to stand together in the table, and editionsUsing
    // to return at least one row for a layout taken from it; an empty group would keep the loop
    // from ending.
    for (std::span<const document::EditionInfo> rest = document::Editions; !rest.empty();) {
        groups.push_back(document::editionsUsing(rest.front().layout));
        rest = rest.subspan(groups.back().size());
    }
    return groups;
}

// "2005 to 08", or "09" alone.
std::string numberRange(std::span<const document::EditionInfo> editions)
{
    // The group must not be empty, as front() is undefined on an empty span.
    std::string range(editions.front().number);
    if (editions.size() > 1)
        range += " to " + std::string(editions.back().number);
    return range;
}

} // namespace

EditionOption parseEditionOption(std::string_view text)
{
    // The default value has fromFolder set, so readAs later passes on what the folder stands for.
    // The other two results clear it, and then an empty edition means none.
    if (text == "auto")
        return {};
    if (text == "none")
        return {false, std::nullopt};
    if (const auto edition = editionByNumber(text))
        return {false, edition};
    throw UsageError("unknown edition \"" + std::string(text) + "\" (use auto, none, " +
                     document::editionNumbers() + ")");
}

document::Edition parseTargetEdition(std::string_view text)
{
    if (const auto edition = editionByNumber(text))
        return *edition;
    throw UsageError("unknown edition \"" + std::string(text) + "\" to convert to (use " +
                     document::editionNumbers() + ")");
}

const std::string& editionOptionHelp()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::string help = [] {
        std::string text = "the edition FILE is read as: auto (the default: the edition named by "
                           "the folder that holds FILE, as the editor's Open recognises it, "
                           "otherwise none), none, " +
                           document::editionNumbers() + ".";
        // " 2005 to 08 and none read the 2005-08 layout, 09 the 09 layout ..."
        bool first = true;
        for (const std::span<const document::EditionInfo> group : layoutGroups()) {
            const document::FileLayout layout = group.front().layout;
            text += (first ? " " : ", ") + numberRange(group);
            if (layout == document::NoEditionLayout)
                text += " and none";
            // The verb stands in the first group alone; later groups follow a comma and leave it
            // out.
            text += first ? " read the " : " the ";
            text += document::layoutName(layout);
            text += " layout";
            if (document::layoutInfo(layout).hasRookieModeWord)
                text += " with its Rookie Mode word";
            first = false;
        }
        return text + "; none names the actions as " +
               document::editionName(document::NoEditionActions) + " does.";
    }();
    return help;
}

const std::string& targetEditionHelp()
{
    static const std::string help = [] {
        std::string text = "the edition to save for: ";
        const auto groups = layoutGroups();
        for (std::size_t i = 0; i < groups.size(); ++i) {
            // The last group is joined by "or", the ones before it by commas: three groups read
            // "A, B or C", two read "A or B".
            if (i > 0)
                text += i + 1 == groups.size() ? " or " : ", ";
            text += document::editionNumbers(groups[i], ", ") + " (the " +
                    std::string(document::layoutName(groups[i].front().layout)) + " layout)";
        }
        return text;
    }();
    return help;
}

} // namespace tovek::cli
