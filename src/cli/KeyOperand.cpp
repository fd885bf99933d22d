/*
 * Turns what the player typed for a key into exactly one key code, or throws a UsageError that
 * says how to be more precise. Text made up of digits is a code; anything else is looked up as a
 * name, which may give several codes. The extended and plain flags narrow those down, and only a
 * single survivor is accepted.
 */
#include "cli/KeyOperand.h"

#include "cli/Arguments.h"
#include "cli/UsageError.h"
#include "document/Utf.h"
#include "keys/KeyNames.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

namespace tovek::cli {
namespace {

// A candidate of a shared name as the player can tell it apart: its code, the system's
// own name for it and whether it is extended.
std::string candidateText(std::uint32_t code)
{
    std::string name = document::toUtf8(keys::systemKeyName(code));
    // The system may have no name for the code; the program's own name then keeps the quotes from
    // standing empty.
    if (name.empty())
        name = document::toUtf8(keys::keyName(static_cast<std::int32_t>(code)));
    return std::to_string(code) + " (\"" + name + "\"" +
           (keys::isExtendedKeyCode(code) ? ", extended)" : ")");
}

} // namespace

std::string keyText(std::uint32_t code)
{
    const std::string name = document::toUtf8(keys::keyName(static_cast<std::int32_t>(code)));
    return std::to_string(code) + (name.empty() ? " (no name)" : " (\"" + name + "\")");
}

std::uint32_t keyOperand(const std::string& text, bool extended, bool plain)
{
    if (extended && plain)
        throw UsageError("--extended and --plain exclude each other");
    // Digits settle the matter before any name lookup, so "2" is code 2 and never the key labelled
    // 2. The empty test is needed because an empty string has no non-digit either.
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        if (extended || plain)
            throw UsageError("--extended and --plain choose among keys of one name; \"" + text +
                             "\" is a key code");
        const auto code = parseDecimal(text, std::numeric_limits<std::uint32_t>::max());
        if (!code)
            throw UsageError("KEY \"" + text +
                             "\" is not a key code: a decimal number from 0 to 4294967295");
        return static_cast<std::uint32_t>(*code);
    }
    const std::vector<std::uint32_t> named = keys::keyCodesNamed(document::fromUtf8(text));
    if (named.empty())
        throw UsageError("KEY \"" + text +
                         "\" is not a key code (a decimal number from 0 to 4294967295) nor "
                         "the name of a key");
    std::vector<std::uint32_t> codes;
    // Without a flag the first half is true and every code stays. With one, extended alone says
    // which kind is wanted, since both together were refused above.
    std::copy_if(named.begin(), named.end(), std::back_inserter(codes), [&](std::uint32_t code) {
        return !(extended || plain) || keys::isExtendedKeyCode(code) == extended;
    });
    if (codes.size() == 1)
        return codes.front();

    std::string list;
    // Lists all codes of the name, not just those that passed the filter, so that the message for
    // an empty result can still show which keys exist.
    for (const std::uint32_t code : named)
        list += (list.empty() ? "" : ", ") + candidateText(code);
    if (codes.empty())
        throw UsageError(std::string("no ") + (extended ? "extended" : "plain") +
                         " key is called \"" + text + "\", only " + list);
    // The flags are suggested only when they would separate the candidates. If one was already
    // given, the remaining codes are of one kind and this is false.
    const bool both = std::any_of(codes.begin(), codes.end(), keys::isExtendedKeyCode) &&
                      !std::all_of(codes.begin(), codes.end(), keys::isExtendedKeyCode);
    throw UsageError("\"" + text + "\" names " + std::to_string(codes.size()) + " keys: " + list +
                     "; choose one " + (both ? "with --plain or --extended, " : "") +
                     "by its own name or by its code");
}

} // namespace tovek::cli
