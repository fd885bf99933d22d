/*
 * Puts one finding into words for a player and into a JSON object for programs. findingJson
 * includes the sentence findingMessage builds, so check's line and the JSON "message" cannot drift
 * apart.
 */
#include "cli/FindingOutput.h"

#include "document/Edition.h"
#include "document/KeyFileCheck.h"
#include "document/KeyFileLayout.h"
#include "document/Utf.h"
#include "keys/TypedKeyNames.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tovek::cli {
namespace {

// These strings are the values of "kind" in the printed JSON, so changing one breaks programs that
// read it. There is no default case, which lets a compiler warn of a kind added without a name; a
// value outside the enumeration gives an empty string.
std::string_view kindName(document::FindingKind kind)
{
    switch (kind) {
    case document::FindingKind::TooShort:
        return "too_short";
    case document::FindingKind::ExtraBytes:
        return "extra_bytes";
    case document::FindingKind::TrailerWord:
        return "trailer_word";
    case document::FindingKind::RookieModeWord:
        return "rookie_mode_word";
    case document::FindingKind::UnknownAction:
        return "unknown_action";
    case document::FindingKind::SharedKey:
        return "shared_key";
    }
    return {};
}

// Tests whether a number is present, not its value: a word of 0 is printed as 0, and null is kept
// for a missing one.
document::JsonValue jsonNumber(std::optional<std::uint32_t> number)
{
    return number ? document::JsonValue(*number) : document::JsonValue();
}

} // namespace

std::string findingMessage(const document::Finding& finding)
{
    // Keys by the names the command line takes back.
    const keys::TypedKeyNames keyNames;
    // The lambda holds keyNames by reference, which is fine as long as it is called during
    // findingText.
    std::string message =
        document::findingText(finding, ListedFindingRows,
                              [&keyNames](std::uint32_t code) { return keyNames.nameOf(code); });
    if (finding.fittingLayout)
        message += " (--edition " +
                   document::editionNumbers(document::editionsUsing(*finding.fittingLayout)) + ")";
    return message;
}

document::JsonValue findingJson(const document::Finding& finding)
{
    document::JsonValue json = document::JsonValue::object();
    json["kind"] = std::string(kindName(finding.kind));
    // Takes the finding's rows without the limit of the message: with 12 rows kept, all 12 are
    // here, while the sentence names at most 10.
    json["rows"] = finding.rows;
    json["code"] = jsonNumber(finding.keyCode);
    json["action"] = jsonNumber(finding.actionIndex);
    json["word"] = jsonNumber(finding.word);
    json["layout"] = std::string(document::layoutName(finding.layout));
    json["fitting_layout"] =
        finding.fittingLayout
            ? document::JsonValue(std::string(document::layoutName(*finding.fittingLayout)))
            : document::JsonValue();
    json["message"] = document::jsonText(findingMessage(finding));
    return json;
}

} // namespace tovek::cli
