#pragma once

#include <stdexcept>
#include <string>

namespace tovek::cli {

// A command line the program cannot act on (an unknown option, a missing FILE, a row
// the file does not have). what() says what is wrong in words a player understands.
class UsageError final : public std::runtime_error
{
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace tovek::cli
