#include "cli/FindingOutput.h"

#include "cli/Json.h"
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

std::string jsonText(std::string_view utf8)
{
    return jsonQuoted(document::fromUtf8(utf8));
}

std::string jsonNumber(std::optional<std::uint32_t> number)
{
    return number ? std::to_string(*number) : "null";
}

} // namespace

std::string findingMessage(const document::Finding& finding)
{
    // Keys by the names the command line takes back.
    const keys::TypedKeyNames keyNames;
    std::string message =
        document::findingText(finding, ListedFindingRows,
                              [&keyNames](std::uint32_t code) { return keyNames.nameOf(code); });
    if (finding.fittingLayout)
        message += " (--edition " +
                   document::editionNumbers(document::editionsUsing(*finding.fittingLayout)) + ")";
    return message;
}

void printFindingJson(const document::Finding& finding, std::ostream& out)
{
    out << "{\"kind\": \"" << kindName(finding.kind) << "\", \"rows\": [";
    const char* separator = "";
    for (const std::size_t row : finding.rows) {
        out << separator << row;
        separator = ", ";
    }
    out << "], \"code\": " << jsonNumber(finding.keyCode)
        << ", \"action\": " << jsonNumber(finding.actionIndex)
        << ", \"word\": " << jsonNumber(finding.word)
        << ", \"layout\": " << jsonText(document::layoutName(finding.layout))
        << ", \"fitting_layout\": "
        << (finding.fittingLayout ? jsonText(document::layoutName(*finding.fittingLayout)) : "null")
        << ", \"message\": " << jsonText(findingMessage(finding)) << "}";
}

} // namespace tovek::cli
