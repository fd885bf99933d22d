#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace tovek::test {

// Sets an environment variable, or unsets it (nullptr), for the object's lifetime.
class ScopedVariable final
{
public:
    ScopedVariable(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        set(value);
    }
    ScopedVariable(const char* name, const std::string& value) : ScopedVariable(name, value.c_str())
    {}
    ~ScopedVariable() { set(m_old ? m_old->c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void set(const char* value) const
    {
#ifdef _WIN32
        // An empty value removes the variable.
        ::_putenv_s(m_name, value != nullptr ? value : "");
#else
        if (value != nullptr)
            ::setenv(m_name, value, 1);
        else
            ::unsetenv(m_name);
#endif
    }

    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace tovek::test
