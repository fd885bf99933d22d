// JSON string output on arbitrary UTF-16 text, lone surrogates included: a JSON parser
// takes every result, and reads back the text's UTF-8 form.
#include "cli/Json.h"
#include "document/Utf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    const std::string quoted = tovek::cli::jsonQuoted(text);
    if (quoted.find('\n') != std::string::npos)
        std::abort(); // one line, whatever the text
    const nlohmann::json parsed = nlohmann::json::parse(quoted, nullptr, false);
    if (!parsed.is_string() || parsed.get<std::string>() != tovek::document::toUtf8(text))
        std::abort();
    return 0;
}
