#pragma once

#include <stdexcept>
#include <string>

namespace tovek::document {

// A failure of reading or writing a key file. what() is the text the player sees,
// e.g. `Cannot open file "/home/p/user.log". No such file or directory`.
class KeyFileError final : public std::runtime_error
{
public:
    explicit KeyFileError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace tovek::document
