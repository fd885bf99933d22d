#pragma once

// A strict reader of JSON text for checking what the commands print: objects, arrays,
// strings with every escape, numbers, true, false and null. It refuses what JSON
// refuses (raw control characters in strings, trailing commas, leading zeros, text after
// the value), so that output a real parser would reject cannot pass a test.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tovek::cli::test {

class JsonValue final
{
public:
    struct Number
    {
        std::string text; // as written, so that large integers stay exact
    };
    using Array = std::vector<JsonValue>;
    using Object = std::vector<std::pair<std::string, JsonValue>>; // in written order

    JsonValue() = default;
    template <typename T> explicit JsonValue(T value) : m_value(std::move(value)) {}

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(m_value); }
    bool isBool() const { return std::holds_alternative<bool>(m_value); }
    bool isNumber() const { return std::holds_alternative<Number>(m_value); }
    bool isString() const { return std::holds_alternative<std::string>(m_value); }
    bool isArray() const { return std::holds_alternative<Array>(m_value); }
    bool isObject() const { return std::holds_alternative<Object>(m_value); }

    // Each accessor throws std::runtime_error when the value is of another kind.
    bool asBool() const;
    const std::string& asString() const; // UTF-8
    std::uint64_t asUnsigned() const;    // a number written as a non-negative integer
    const Array& asArray() const;
    const Object& asObject() const;

    // The member `name` of an object; throws when it is missing or given twice.
    const JsonValue& operator[](std::string_view name) const;

private:
    std::variant<std::nullptr_t, bool, Number, std::string, Array, Object> m_value = nullptr;
};

// Throws std::runtime_error, naming the offset, for text that is not one JSON value.
JsonValue ParseJson(std::string_view text);

} // namespace tovek::cli::test
