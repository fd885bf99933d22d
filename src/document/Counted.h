#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovek::document {

// "1 byte", "2 bytes": a count with the word that agrees with it.
inline std::string counted(std::size_t count, std::string_view singular, std::string_view plural)
{
    return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

} // namespace tovek::document
