#pragma once

#include "document/InputError.h"

#include <string>

namespace tovek::cli {

// A command line the program cannot act on (an unknown option, a missing FILE, a row
// the file does not have). what() says what is wrong in words a player understands;
// reported as the core's refusals of what a player gave are.
class UsageError final : public document::InputError
{
public:
    explicit UsageError(const std::string& message) : document::InputError(message) {}
};

} // namespace tovek::cli
