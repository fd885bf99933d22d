#include "cli/Json.h"

#include "document/Utf.h"

namespace tovek::cli {

std::string JsonQuoted(std::u16string_view text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    const std::string utf8 = document::ToUtf8(text);
    std::string out;
    out.reserve(utf8.size() + 2);
    out.push_back('"');
    for (const char c : utf8) {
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

} // namespace tovek::cli
