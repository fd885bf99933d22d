#pragma once

#include "document/KeyFileFit.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace tovek::document {

// A failure of reading or writing a key file. what() is the text the player sees,
// e.g. `Cannot open file "/home/p/user.log". No such file or directory`; reason() its
// part after the file's name, when it has one ("No such file or directory").
class KeyFileError : public std::runtime_error
{
public:
    explicit KeyFileError(const std::string& message, std::string reason = {})
        : std::runtime_error(message), m_reason(std::move(reason))
    {}

    const std::string& reason() const { return m_reason; }

private:
    std::string m_reason;
};

// A file too short for the fixed words of the layout it is read in. The message is
// the one the editor shows; the file's fit (its size and layout) lets the command line
// and the search for key files say more.
class KeyFileTooShortError final : public KeyFileError
{
public:
    KeyFileTooShortError(const std::string& message, KeyFileFit fit)
        : KeyFileError(message), m_fit(std::move(fit))
    {}

    const KeyFileFit& fit() const { return m_fit; }

private:
    KeyFileFit m_fit;
};

} // namespace tovek::document
