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
    const auto upper = [](std::u16string text) {
        for (char16_t& c : text) {
            if (c >= u'a' && c <= u'z')
                c = static_cast<char16_t>(c - u'a' + u'A');
        }
        return text;
    };
    const std::u16string folder = upper(parts[parts.size() - 2]);
    for (const tovek::document::EditionInfo& row : tovek::document::Editions) {
        if (upper(std::u16string(row.folder)) == folder)
            return row.edition;
    }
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
