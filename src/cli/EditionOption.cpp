#include "cli/EditionOption.h"

#include "cli/UsageError.h"

#include <array>
#include <utility>

namespace tovek::cli {
namespace {

constexpr std::array<std::pair<std::string_view, document::Edition>, document::EditionCount>
    EditionNumbers = {{
        {"2005", document::Edition2005},
        {"06", document::Edition06},
        {"07", document::Edition07},
        {"08", document::Edition08},
        {"09", document::Edition09},
    }};

std::optional<document::Edition> editionByNumber(std::string_view text)
{
    for (const auto& [number, edition] : EditionNumbers) {
        if (number == text)
            return edition;
    }
    return std::nullopt;
}

} // namespace

std::optional<document::Edition> parseEditionOption(std::string_view text)
{
    if (text == "auto")
        return std::nullopt;
    if (text == "none")
        return document::NoEdition;
    if (const auto edition = editionByNumber(text))
        return edition;
    throw UsageError("unknown edition \"" + std::string(text) +
                     "\" (use auto, none, 2005, 06, 07, 08 or 09)");
}

document::Edition parseTargetEdition(std::string_view text)
{
    if (const auto edition = editionByNumber(text))
        return *edition;
    throw UsageError("unknown edition \"" + std::string(text) +
                     "\" to convert to (use 2005, 06, 07, 08 or 09)");
}

} // namespace tovek::cli
