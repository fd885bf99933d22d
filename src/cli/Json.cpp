/*
 * Builds pieces of JSON by hand as UTF-8 text: an escaper for single strings and, on top of it,
 * the opening members of an object. The strings in those members go through the escaper, so a
 * backslash in a file name stays valid JSON, and an absent value becomes a bare null. The result
 * is a fragment: the caller adds the braces and whatever follows the last comma.
 */
#include "cli/Json.h"

#include "document/Edition.h"
#include "document/FileAccess.h"
#include "document/Utf.h"

namespace tovek::cli {

std::string jsonQuoted(std::u16string_view text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    const std::string utf8 = document::toUtf8(text);
    std::string out;
    out.reserve(utf8.size() + 2);
    out.push_back('"');
    for (const char c : utf8) {
        // char may be signed; without the cast, UTF-8 bytes from 0x80 up would compare as below
        // 0x20 and be escaped one by one.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte < 0x20) {
            out += "\\u00";
            out.push_back(Hex[byte >> 4]);
            out.push_back(Hex[byte & 0xF]);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

std::string jsonFileMembers(const document::KeyDocument& document,
                            const document::OpenedFile& opened)
{
    const auto quoted = [](std::string_view utf8) {
        return jsonQuoted(document::fromUtf8(utf8));
    };
    return "  \"file\": " +
           (document.fileName().empty() ? std::string("null")
                                        : quoted(document::displayPath(document.fileName()))) +
           ",\n  \"edition\": " +
           (opened.edition ? quoted(document::editionName(opened.edition)) : std::string("null")) +
           ",\n  \"layout\": " + quoted(document::layoutName(document::layoutFor(opened.edition))) +
           ",\n";
}

} // namespace tovek::cli
