// The UTF-8 and UTF-16 conversions on arbitrary input, both ways: the output is always
// well-formed (a second conversion leaves it as it is), well-formed input survives a
// round trip, the code point count agrees with the UTF-16 form, and malformed bytes take
// the columns of the U+FFFD they become.
#include "document/Utf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::size_t codePoints(std::u16string_view text)
{
    std::size_t count = 0;
    for (const char16_t c : text)
        count += (c >= 0xDC00 && c <= 0xDFFF) ? 0 : 1; // a low surrogate ends its pair
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovek::document;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Bytes as UTF-8: whatever they hold, the UTF-16 form converts back and forth
    // unchanged, and well-formed input comes back byte for byte.
    const std::u16string wide = fromUtf8(bytes);
    const std::string narrow = toUtf8(wide);
    if (fromUtf8(narrow) != wide || toUtf8(fromUtf8(narrow)) != narrow)
        std::abort();
    if (codePointCount(narrow) != codePoints(wide))
        std::abort();
    if (displayWidth(bytes) != displayWidth(narrow))
        std::abort();
    if (wide.find(u'\uFFFD') == std::u16string::npos && narrow != bytes)
        std::abort();

    // Bytes as UTF-16 code units, lone surrogates included.
    const std::u16string units(reinterpret_cast<const char16_t*>(data), size / 2);
    const std::string encoded = toUtf8(units);
    if (toUtf8(fromUtf8(encoded)) != encoded)
        std::abort();
    const std::u16string decoded = fromUtf8(encoded);
    if (decoded.size() != units.size())
        std::abort(); // one unit per unit: a lone surrogate becomes one U+FFFD
    return 0;
}
