#include "cli/JsonOutput.h"

#include "document/Edition.h"
#include "document/FileAccess.h"
#include "document/Utf.h"

#include <cstddef>

namespace tovek::cli {
namespace {

void print(const JsonValue& value, int openLevels, int depth, std::ostream& out)
{
    if (!value.is_structured() || value.empty()) {
        out << value.dump();
        return;
    }
    const bool open = depth < openLevels;
    const std::string indent(2 * static_cast<std::size_t>(depth), ' ');
    out << (value.is_object() ? '{' : '[');
    const char* separator = open ? "\n" : "";
    for (auto item = value.begin(); item != value.end(); ++item) {
        out << separator;
        if (open)
            out << indent << "  ";
        if (value.is_object())
            out << JsonValue(item.key()).dump() << ": ";
        print(*item, openLevels, depth + 1, out);
        separator = open ? ",\n" : ", ";
    }
    if (open)
        out << '\n' << indent;
    out << (value.is_object() ? '}' : ']');
}

} // namespace

void writeJson(const JsonValue& value, int openLevels, std::ostream& out)
{
    print(value, openLevels, 0, out);
    out << '\n';
}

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
    members["edition"] =
        opened.edition ? JsonValue(document::editionName(opened.edition)) : JsonValue();
    members["layout"] = document::layoutName(document::layoutFor(opened.edition));
    return members;
}

} // namespace tovek::cli
