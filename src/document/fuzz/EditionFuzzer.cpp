// Edition recognition on arbitrary UTF-16 paths in both styles, checked against a plain
// restatement of the rule: the folder that directly holds the file, compared with each
// edition's folder name, a..z folded and nothing else.
#include "document/Edition.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using tovek::document::Edition;
using tovek::document::PathStyle;

std::optional<Edition> byTheRule(const std::u16string& path, PathStyle style)
{
    std::vector<std::u16string> parts(1);
    for (const char16_t c : path) {
        if (c == u'\\' || c == u':' || (style == PathStyle::Posix && c == u'/'))
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    if (parts.size() < 2)
        return std::nullopt;
    std::u16string folder = parts[parts.size() - 2];
    for (char16_t& c : folder) {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    }
    if (folder == u"TOVEK09")
        return tovek::document::Edition09;
    if (folder == u"TOVEK08")
        return tovek::document::Edition08;
    if (folder == u"TOVEK07")
        return tovek::document::Edition07;
    if (folder == u"TOVEK06")
        return tovek::document::Edition06;
    if (folder == u"TOVEK 2005")
        return tovek::document::Edition2005;
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // ASCII bytes stand for themselves, so that the fuzzer reaches the folder names
    // quickly; a byte 0xFF followed by two more gives any UTF-16 unit.
    std::u16string path;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 2 < size) {
            path.push_back(static_cast<char16_t>(data[i + 1] | (data[i + 2] << 8)));
            i += 2;
        } else {
            path.push_back(static_cast<char16_t>(data[i]));
        }
    }
    for (const PathStyle style : {PathStyle::Windows, PathStyle::Posix}) {
        if (tovek::document::recognizeEdition(path, style) != byTheRule(path, style))
            std::abort();
    }
    return 0;
}
