/*
 * Turns the KEY a player types into a key code and words the errors when that fails. Text made of
 * digits alone is a code; anything else, empty text included, is looked up as a name, where
 * --extended or --plain narrows the choice.
 */
#include "cli/KeyOperand.h"

#include "cli/Arguments.h"
#include "cli/UsageError.h"
#include "document/Utf.h"
#include "keys/KeyNames.h"

#include <limits>
#include <vector>

namespace tovek::cli {
namespace {

// A key of a name as the player can tell it apart: its code, the name it is printed
// with and whether it is extended.
std::string candidateText(std::uint32_t code, const keys::TypedKeyNames& names)
{
    // The bracket opened here is closed by the last part, giving 28 ("Enter") for a plain key and
    // 156 ("Num Enter", extended) for an extended one.
    const std::string name = document::toUtf8(names.nameOf(code));
    return std::to_string(code) + (name.empty() ? " (no name" : " (\"" + name + "\"") +
           (keys::isExtendedKeyCode(code) ? ", extended)" : ")");
}

} // namespace

std::string keyText(std::uint32_t code, const keys::TypedKeyNames& names)
{
    const std::string name = document::toUtf8(names.nameOf(code));
    return std::to_string(code) + (name.empty() ? " (no name)" : " (\"" + name + "\")");
}

std::uint32_t keyOperand(const std::string& text, bool extended, bool plain)
{
    // Tested before KEY is looked at, so the clash is reported for codes and names alike.
    if (extended && plain)
        throw UsageError("--extended and --plain exclude each other");
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        if (extended || plain)
            throw UsageError("--extended and --plain choose among keys of one name; \"" + text +
                             "\" is a key code");
        // The limit given here is what makes the cast below lossless; 4294967296 is one too many
        // and is refused.
        const auto code = parseDecimal(text, std::numeric_limits<std::uint32_t>::max());
        if (!code)
            throw UsageError("KEY \"" + text +
                             "\" is not a key code: a decimal number from 0 to 4294967295");
        return static_cast<std::uint32_t>(*code);
    }
    const keys::TypedKeyNames names;
    const keys::KeyKind kind = extended ? keys::KeyKind::Extended
                               : plain  ? keys::KeyKind::Plain
                                        : keys::KeyKind::Any;
    const keys::TypedKeyNames::Match match = names.match(document::fromUtf8(text), kind);
    if (match.meant)
        return *match.meant;
    // No key has the name at all. Past this point keys do have it, but not of the kind asked for.
    if (match.codes.empty())
        throw UsageError("KEY \"" + text +
                         "\" is not a key code (a decimal number from 0 to 4294967295) nor "
                         "the name of a key");
    std::string list;
    for (const std::uint32_t code : match.codes)
        list += (list.empty() ? "" : ", ") + candidateText(code, names);
    // The wording knows just two kinds, so it relies on match settling on a key whenever the kind
    // is Any and the name exists. For --extended with a name that only key 57 has, it reads: no
    // extended key is called "Space", only 57 ("Space").
    throw UsageError(std::string("no ") + (extended ? "extended" : "plain") + " key is called \"" +
                     text + "\", only " + list);
}

} // namespace tovek::cli
