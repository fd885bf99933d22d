/*
 * Prints the commands' JSON in a mixed style, outer levels spread over lines and inner ones
 * compact, and prepares texts for it. print walks the open levels itself and leaves the rest to
 * nlohmann's dump, whose output spaced then loosens. Strings should pass through jsonText before
 * they go into a value, since dump throws on ill-formed UTF-8.
 */
#include "cli/JsonOutput.h"

#include "document/Edition.h"
#include "document/FileAccess.h"
#include "document/Utf.h"

#include <cstddef>

namespace tovek::cli {
namespace {

// nlohmann's compact form, which has no blanks outside strings, with one after each ","
// and ":" between values.
std::string spaced(const std::string& compact)
{
    std::string text;
    text.reserve(compact.size() + compact.size() / 4);
    bool inString = false;
    bool escaped = false;
    for (const char c : compact) {
        text += c;
        if (escaped) {
            escaped = false;
        } else if (inString) {
            escaped = c == '\\';
            inString = c != '"';
        } else if (c == '"') {
            inString = true;
        } else if (c == ',' || c == ':') {
            text += ' ';
        }
    }
    return text;
}

void print(const JsonValue& value, int openLevels, int depth, std::ostream& out)
{
    const bool open = depth < openLevels;
    // Scalars and empty containers stay on one line at any depth, so an empty array is printed as
    // [] without a line break inside.
    if (!open || !value.is_structured() || value.empty()) {
        out << spaced(value.dump());
        return;
    }
    const std::string indent(2 * static_cast<std::size_t>(depth), ' ');
    out << (value.is_object() ? '{' : '[');
    const char* separator = "\n";
    for (auto item = value.begin(); item != value.end(); ++item) {
        out << separator << indent << "  ";
        // The key is dumped as a string value to have it quoted and escaped. key() may be called
        // for objects only; nlohmann throws for an array's iterator.
        if (value.is_object())
            out << JsonValue(item.key()).dump() << ": ";
        print(*item, openLevels, depth + 1, out);
        separator = ",\n";
    }
    out << '\n' << indent << (value.is_object() ? '}' : ']');
}

} // namespace

void writeJson(const JsonValue& value, int openLevels, std::ostream& out)
{
    print(value, openLevels, 0, out);
    out << '\n';
}

// The way through UTF-16 and back is what repairs the text.
std::string jsonText(std::string_view utf8)
{
    return document::toUtf8(document::fromUtf8(utf8));
}

std::string jsonText(std::u16string_view text)
{
    return document::toUtf8(text);
}

JsonValue jsonFileMembers(const document::KeyDocument& document, const document::OpenedFile& opened)
{
    JsonValue members = JsonValue::object();
    members["file"] = document.fileName().empty()
                          ? JsonValue()
                          : JsonValue(jsonText(document::displayPath(document.fileName())));
    // The edition may be null while "layout" below still has a value, as layoutFor also takes a
    // missing edition.
    members["edition"] =
        opened.edition ? JsonValue(document::editionName(opened.edition)) : JsonValue();
    members["layout"] = document::layoutName(document::layoutFor(opened.edition));
    return members;
}

} // namespace tovek::cli
