#include "EditionOption.h"

#include "UsageError.h"
#include "Utf.h"

#include <array>
#include <utility>

namespace tovek::cli {
namespace {

constexpr std::array<std::pair<std::string_view, Edition>, EditionCount> EditionNumbers = {{
    {"2005", Edition2005},
    {"06", Edition06},
    {"07", Edition07},
    {"08", Edition08},
    {"09", Edition09},
}};

std::optional<Edition> editionByNumber(std::string_view text)
{
    for (const auto& [number, edition] : EditionNumbers) {
        if (number == text)
            return edition;
    }
    return std::nullopt;
}

} // namespace

std::optional<Edition> ParseEditionOption(std::string_view text)
{
    if (text == "auto")
        return std::nullopt;
    if (text == "none")
        return NoEdition;
    if (const auto edition = editionByNumber(text))
        return edition;
    throw UsageError("unknown edition \"" + std::string(text) +
                     "\" (use auto, none, 2005, 06, 07, 08 or 09)");
}

Edition ParseTargetEdition(std::string_view text)
{
    if (const auto edition = editionByNumber(text))
        return *edition;
    throw UsageError("unknown edition \"" + std::string(text) +
                     "\" to convert to (use 2005, 06, 07, 08 or 09)");
}

std::string EditionName(Edition edition)
{
    if (edition < 0 || edition >= EditionCount)
        return "none";
    return ToUtf8(EditionEntryTexts[static_cast<std::size_t>(edition)]);
}

std::string_view LayoutName(FileLayout layout)
{
    return layout == FileLayout::Layout09 ? "09" : "2005-08";
}

} // namespace tovek::cli
