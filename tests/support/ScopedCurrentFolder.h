#pragma once

#include <filesystem>
#include <system_error>

namespace tovek::test {

// Makes `folder` the current folder for the object's lifetime, for tests of relative names.
class ScopedCurrentFolder final
{
public:
    explicit ScopedCurrentFolder(const std::filesystem::path& folder)
        : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~ScopedCurrentFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(m_previous, ignored);
    }
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

} // namespace tovek::test
