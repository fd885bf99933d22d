#include "document/MessageText.h"

#include "document/FileAccess.h"

namespace tovek::document {

std::string printableText(std::string_view text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string printable;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            printable += "\\n";
        } else if (c == '\r') {
            printable += "\\r";
        } else if (c == '\t') {
            printable += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            printable += "\\x";
            printable += Hex[byte >> 4];
            printable += Hex[byte & 0xF];
        } else {
            printable += c;
        }
    }
    return printable;
}

std::string quotedText(std::string_view text)
{
    // Appended piece by piece: GCC 12's optimiser takes `"\"" + text` for an overlapping
    // copy (GCC bug 105329) and -Werror=restrict stops the build.
    std::string quoted = "\"";
    quoted += printableText(text);
    quoted += '"';
    return quoted;
}

std::string shownFileName(const KeyDocument& document)
{
    if (document.fileName().empty())
        return "standard input";
    // Appended piece by piece: GCC 12's optimiser takes `"\"" + path` for an overlapping
    // copy (GCC bug 105329) and -Werror=restrict stops the build.
    std::string shown = "\"";
    shown += displayPath(document.fileName());
    shown += '"';
    return shown;
}

std::optional<std::uint64_t> parseDecimal(std::string_view text, std::uint64_t maximum)
{
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (digit > maximum || value > (maximum - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace tovek::document
