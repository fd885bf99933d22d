#pragma once

#include "document/KeyFileLayout.h"

#include <cstddef>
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
// the one the editor shows; the size and layout let the command line say more.
class KeyFileTooShortError final : public KeyFileError
{
public:
    KeyFileTooShortError(const std::string& message, std::size_t fileSize, FileLayout layout)
        : KeyFileError(message), m_fileSize(fileSize), m_layout(layout)
    {}

    std::size_t fileSize() const { return m_fileSize; }
    FileLayout layout() const { return m_layout; }

private:
    std::size_t m_fileSize;
    FileLayout m_layout;
};

} // namespace tovek::document
