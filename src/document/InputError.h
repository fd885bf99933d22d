#pragma once

#include <stdexcept>
#include <string>

namespace tovek::document {

// What a player gave that cannot be used: a setup's line, an action name no binding has,
// a row the file does not have. what() says what is wrong in words a player understands.
class InputError : public std::runtime_error
{
public:
    explicit InputError(const std::string& message) : std::runtime_error(message) {}
};

// An action name that no action of the edition has, nor starts with.
class UnknownActionError final : public InputError
{
public:
    using InputError::InputError;
};

} // namespace tovek::document
