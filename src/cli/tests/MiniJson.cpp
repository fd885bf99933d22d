/*
 * Turns JSON text into a JsonValue tree by recursive descent, then lets callers read that tree
 * through accessors that check the kind first. ParseJson builds a Parser, whose document() reads
 * one value and insists that only blanks follow it. parseValue picks a branch from the first
 * character, and parseObject and parseArray call it again for the values they hold. The parsing
 * methods share one cursor, m_pos, and each must leave it just after the piece it read, because
 * the next one starts there. A syntax error leaves through fail() as an exception that carries the
 * cursor's offset.
 */
#include "MiniJson.h"

#include <stdexcept>

namespace tovek::cli::test {
namespace {

// Good for one document() call, since m_pos is not reset. It holds only a view, so the text must
// outlive the parser.
class Parser final
{
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    JsonValue document()
    {
        JsonValue value = parseValue();
        skipBlanks();
        if (m_pos != m_text.size())
            fail("text after the value");
        return value;
    }

private:
    // Being noreturn, it can end a branch that returns no value, as in parseValue. The offset is
    // wherever m_pos stands at the call, which is why some callers step back or hold the cursor
    // still before failing.
    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(m_pos));
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' ||
                                         m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            ++m_pos;
    }

    // Gives '\0' at the end, so callers can compare without a bounds check. A real NUL byte looks
    // the same, but no caller accepts '\0', so either one ends in a refusal.
    char peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }

    void expect(char c)
    {
        if (peek() != c)
            fail(std::string("expected '") + c + "'");
        ++m_pos;
    }

    // Moves the cursor only on a full match, so parseValue can try one word after another. It does
    // not look at what follows: "truex" yields true here, and the left-over x is refused by
    // whoever reads next.
    bool consumeWord(std::string_view word)
    {
        if (m_text.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }

    JsonValue parseValue()
    {
        skipBlanks();
        const char c = peek();
        if (c == '{')
            return parseObject();
        if (c == '[')
            return parseArray();
        if (c == '"')
            return JsonValue(parseString());
        if (c == '-' || (c >= '0' && c <= '9'))
            return JsonValue(parseNumber());
        if (consumeWord("true"))
            return JsonValue(true);
        if (consumeWord("false"))
            return JsonValue(false);
        if (consumeWord("null"))
            return JsonValue();
        fail("expected a value");
    }

    // Keeps members in written order and does not look for repeated names; operator[] does that
    // when a name is asked for.
    JsonValue parseObject()
    {
        expect('{');
        JsonValue::Object members;
        skipBlanks();
        // The empty object is settled before the loop, because the loop demands a member on each
        // round. That also refuses a trailing comma: in {"a":1,} the round after the comma finds
        // '}' where parseString expects a quote.
        if (peek() == '}') {
            ++m_pos;
            return JsonValue(std::move(members));
        }
        for (;;) {
            skipBlanks();
            std::string name = parseString();
            skipBlanks();
            expect(':');
            // std::move is only a cast here: name is moved from when the pair is built, after
            // parseValue has returned.
            members.emplace_back(std::move(name), parseValue());
            skipBlanks();
            if (peek() == '}') {
                ++m_pos;
                return JsonValue(std::move(members));
            }
            expect(',');
        }
    }

    JsonValue parseArray()
    {
        expect('[');
        JsonValue::Array items;
        skipBlanks();
        if (peek() == ']') {
            ++m_pos;
            return JsonValue(std::move(items));
        }
        // As in parseObject, a comma commits to another item, so [1,] fails in parseValue at the
        // ']'.
        for (;;) {
            items.push_back(parseValue());
            skipBlanks();
            if (peek() == ']') {
                ++m_pos;
                return JsonValue(std::move(items));
            }
            expect(',');
        }
    }

    bool digitAt(std::size_t pos) const
    {
        return pos < m_text.size() && m_text[pos] >= '0' && m_text[pos] <= '9';
    }

    // Checks the number against the JSON grammar but converts nothing, so no size of number can
    // overflow here. For -0.5e+3 it passes the sign, the 0, the fraction and the exponent, and
    // returns those seven characters.
    JsonValue::Number parseNumber()
    {
        const std::size_t start = m_pos;
        if (peek() == '-')
            ++m_pos;
        // A leading 0 is the whole integer part. In 012 the number ends after the 0, and the
        // caller refuses the 12 that is left.
        if (peek() == '0') {
            ++m_pos;
        } else if (digitAt(m_pos)) {
            while (digitAt(m_pos))
                ++m_pos;
        } else {
            fail("expected a digit");
        }
        if (peek() == '.') {
            ++m_pos;
            if (!digitAt(m_pos))
                fail("expected a digit after '.'");
            while (digitAt(m_pos))
                ++m_pos;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_pos;
            if (peek() == '+' || peek() == '-')
                ++m_pos;
            if (!digitAt(m_pos))
                fail("expected an exponent");
            while (digitAt(m_pos))
                ++m_pos;
        }
        return {std::string(m_text.substr(start, m_pos - start))};
    }

    // Takes exactly four digits, the highest first: 00e9 runs through 0, 0, 14 and 14 * 16 + 9 =
    // 233. The result is at most 0xFFFF.
    unsigned parseHex4()
    {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = peek();
            unsigned digit = 0;
            if (c >= '0' && c <= '9')
                digit = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<unsigned>(c - 'A' + 10);
            else
                fail("expected a hex digit");
            value = value * 16 + digit;
            ++m_pos;
        }
        return value;
    }

    // Expects a code point up to 0x10FFFF that is no surrogate, which parseEscapedCodePoint
    // ensures. For 0x20AC the three-byte branch gives 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, that is
    // E2 82 AC.
    static void appendUtf8(std::string& out, char32_t c)
    {
        const auto byte = [&out](char32_t v) {
            out.push_back(static_cast<char>(v));
        };
        if (c < 0x80) {
            byte(c);
        } else if (c < 0x800) {
            byte(0xC0 | (c >> 6));
            byte(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            byte(0xE0 | (c >> 12));
            byte(0x80 | ((c >> 6) & 0x3F));
            byte(0x80 | (c & 0x3F));
        } else {
            byte(0xF0 | (c >> 18));
            byte(0x80 | ((c >> 12) & 0x3F));
            byte(0x80 | ((c >> 6) & 0x3F));
            byte(0x80 | (c & 0x3F));
        }
    }

    char32_t parseEscapedCodePoint()
    {
        const unsigned unit = parseHex4();
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            fail("lone low surrogate");
        if (unit < 0xD800 || unit > 0xDBFF)
            return unit;
        if (!consumeWord("\\u"))
            fail("lone high surrogate");
        const unsigned low = parseHex4();
        if (low < 0xDC00 || low > 0xDFFF)
            fail("high surrogate without its low one");
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }

    // JSON text is Unicode: a byte that does not belong to a well-formed UTF-8
    // sequence (overlong forms and surrogates included) is refused.
    void copyUtf8Sequence(std::string& out)
    {
        // Past the end it gives 0, which is in none of the ranges below, so a sequence cut short
        // by the end of the text fails like any other bad one.
        const auto byteAt = [this](std::size_t i) {
            return i < m_text.size() ? static_cast<unsigned char>(m_text[i]) : 0u;
        };
        const unsigned lead = byteAt(m_pos);
        std::size_t length = 0;
        // These bounds hold for the second byte only; later bytes may be anything from 0x80 to
        // 0xBF. After E0 or F0 a lower second byte would be an overlong form, after ED a higher
        // one would be a surrogate, and after F4 a higher one would pass 0x10FFFF.
        unsigned low = 0x80;
        unsigned high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            fail("invalid UTF-8");
        }
        for (std::size_t i = 1; i < length; ++i) {
            const unsigned next = byteAt(m_pos + i);
            if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
                fail("invalid UTF-8");
        }
        // Reached only when the whole sequence has passed, so on failure m_pos still names its
        // lead byte.
        out.append(m_text.substr(m_pos, length));
        m_pos += length;
    }

    // Returns the decoded text in UTF-8, without the quotes; raw sequences are copied and escapes
    // are turned into the bytes they stand for.
    std::string parseString()
    {
        expect('"');
        std::string out;
        for (;;) {
            if (m_pos >= m_text.size())
                fail("unterminated string");
            const char c = m_text[m_pos++];
            if (c == '"')
                return out;
            // The cast matters where char is signed: bytes from 0x80 up would be negative and be
            // taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                fail("raw control character in a string");
            if (static_cast<unsigned char>(c) >= 0x80) {
                // Gives the lead byte back, since copyUtf8Sequence reads the sequence from m_pos.
                --m_pos;
                copyUtf8Sequence(out);
                continue;
            }
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            const char escape = peek();
            ++m_pos;
            switch (escape) {
            case '"':
            case '\\':
            case '/':
                out.push_back(escape);
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u':
                appendUtf8(out, parseEscapedCodePoint());
                break;
            default:
                // Puts the cursor back on the refused character. When the text ends after the
                // backslash, this also brings it back from one past the end.
                --m_pos;
                fail("unknown escape");
            }
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

[[noreturn]] void wrongKind(std::string_view wanted)
{
    throw std::runtime_error("JSON value is not " + std::string(wanted));
}

} // namespace

// The kind is tested before std::get, here and in the other accessors, because std::get would
// throw std::bad_variant_access instead of the promised std::runtime_error.
bool JsonValue::asBool() const
{
    if (!isBool())
        wrongKind("a boolean");
    return std::get<bool>(m_value);
}

const std::string& JsonValue::asString() const
{
    if (!isString())
        wrongKind("a string");
    return std::get<std::string>(m_value);
}

std::uint64_t JsonValue::asUnsigned() const
{
    if (!isNumber())
        wrongKind("a number");
    const std::string& text = std::get<Number>(m_value).text;
    // Goes by the spelling, not the value: -0, 2.0 and 1e3 are all refused, although each is a
    // whole number.
    if (text.find_first_not_of("0123456789") != std::string::npos)
        wrongKind("a non-negative integer");
    return std::stoull(text);
}

const JsonValue::Array& JsonValue::asArray() const
{
    if (!isArray())
        wrongKind("an array");
    return std::get<Array>(m_value);
}

const JsonValue::Object& JsonValue::asObject() const
{
    if (!isObject())
        wrongKind("an object");
    return std::get<Object>(m_value);
}

// Walks the whole list instead of stopping at the first match, since a second one must be
// reported. The reference points into this value and is good only as long as it lives unchanged.
const JsonValue& JsonValue::operator[](std::string_view name) const
{
    const JsonValue* found = nullptr;
    for (const auto& [memberName, value] : asObject()) {
        if (memberName != name)
            continue;
        if (found != nullptr)
            throw std::runtime_error("JSON member \"" + std::string(name) + "\" given twice");
        found = &value;
    }
    if (found == nullptr)
        throw std::runtime_error("JSON member \"" + std::string(name) + "\" missing");
    return *found;
}

// The tree owns copies of its strings, so text need only last for the call.
JsonValue ParseJson(std::string_view text)
{
    return Parser(text).document();
}

} // namespace tovek::cli::test
