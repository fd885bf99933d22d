/*
 * Turns a setup, as plain lines or as JSON, into key codes for rows of a key document, and writes
 * a document out as a JSON setup. The bytes come from readSetupText or loadSetup; parseSetup
 * chooses the form and has SetupReader make entries of them; resolveSetup finds a row and a key
 * code for each entry; withSetup puts the codes into a copy of the document's content. Each entry
 * carries its origin along, so an error found as late as resolveSetup can still name the line or
 * binding. The document itself is only read, and a problem in the setup is thrown before any
 * content is made.
 */
#include "document/Setup.h"

#include "document/ActionTables.h"
#include "document/BindingSelector.h"
#include "document/Counted.h"
#include "document/InputError.h"
#include "document/KeyFileError.h"
#include "document/MessageText.h"
#include "document/Utf.h"
#include "keys/KeyNames.h"
#include "keys/TypedKeyNames.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace tovek::document {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// Without line ends, since readText has cut the text into lines before it trims.
constexpr std::string_view Blanks = " \t";
constexpr std::string_view BlanksAndLineEnds = " \t\r\n";

std::string_view trimmed(std::string_view text)
{
    // For "  Shoot " first is 2 and the last character kept is at 6, so 6 - 2 + 1 = 5 characters
    // stay. Once a first is found, a last exists too.
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// Compares with the ASCII digits directly, so neither the locale nor a negative char (a byte of a
// UTF-8 sequence) matters.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Keeps a view of the text, not a copy: the text must outlive the reader. Neither read method
// changes the reader.
class SetupReader final
{
public:
    SetupReader(std::string_view text, std::string_view name) : m_text(text), m_name(name) {}

    std::vector<SetupEntry> readText() const
    {
        std::vector<SetupEntry> entries;
        std::size_t lineNumber = 0;
        for (std::size_t start = 0; start < m_text.size();) {
            // A last line without a line break ends at the text's size; start then becomes size +
            // 1, which ends the loop.
            const std::size_t end = std::min(m_text.find('\n', start), m_text.size());
            std::string_view line = m_text.substr(start, end - start);
            start = end + 1;
            // Counted before blank lines and comments are passed over, so that the number is the
            // line's place in the whole text.
            ++lineNumber;
            // Has to come before trimming: '\r' is not among Blanks and would otherwise stay on as
            // part of the key's name.
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            line = trimmed(line);
            // "#5 = A" goes on as a binding for row 5, while "# 5 = A" and a lone "#" are
            // comments.
            if (line.empty() || (line.front() == '#' && (line.size() == 1 || !isDigit(line[1]))))
                continue;

            const std::string origin = "line " + std::to_string(lineNumber);
            // Only the first "=" divides: "Shoot = =" gives the target "Shoot" and the key "=".
            const std::size_t equals = line.find('=');
            if (equals == std::string_view::npos)
                throw error(origin, "no \"=\" between an action and a key (ACTION = KEY)");
            const std::string_view target = trimmed(line.substr(0, equals));
            const std::string_view key = trimmed(line.substr(equals + 1));
            if (target.empty())
                throw error(origin, "no action left of \"=\" (ACTION = KEY)");
            if (key.empty())
                throw error(origin, "no key right of \"=\" (ACTION = KEY)");
            // The key stays text even when it is all digits, for setupKeyCode to look up.
            // wholeName keeps its default, false.
            entries.push_back({std::string(target), std::string(key), origin});
        }
        return entries;
    }

    std::vector<SetupEntry> readJson() const
    {
        nlohmann::json json;
        try {
            // The parser's positions are offsets in m_text, the same text that lineAt counts line
            // breaks in.
            json = nlohmann::json::parse(m_text, refusingDuplicates());
        } catch (const nlohmann::json::parse_error& e) {
            throw error("line " + std::to_string(lineAt(e.byte)),
                        "not valid JSON: " + parseReason(e.what()));
        } catch (const nlohmann::json::exception&) {
            // A number too large for any JSON number type, which says no place.
            throw InputError(m_name + ": not valid JSON: a number is too large");
        }
        const auto bindings = json.find("bindings");
        if (bindings == json.end() || !bindings->is_array())
            throw InputError(m_name + ": the JSON object has no \"bindings\" array, which "
                                      "\"show --json\" writes");

        std::vector<SetupEntry> entries;
        for (std::size_t i = 0; i < bindings->size(); ++i) {
            const nlohmann::json& binding = (*bindings)[i];
            const std::string origin = "binding " + std::to_string(i + 1);
            if (!binding.is_object())
                throw error(origin, "is not a JSON object");
            // The 1-based origin matches the "row" style of counting. wholeName is true here, so
            // resolveSetup asks for the exact action name.
            entries.push_back({target(binding, origin), key(binding, origin), origin, true});
        }
        return entries;
    }

private:
    // A parser callback that refuses an object naming a member twice: the parser would
    // keep one of them and drop the other without a word.
    nlohmann::json::parser_callback_t refusingDuplicates() const
    {
        // The state of one parse. It is held by a shared pointer because the callback is a
        // std::function, which may be copied: the copies must go on with the same stacks and
        // counts.
        struct Seen
        {
            std::vector<std::set<std::string>> members; // of each object open, outermost first
            std::string topMember;                      // the outermost object's member now
            std::size_t binding = 0;                    // the objects of "bindings" begun
        };
        auto seen = std::make_shared<Seen>();
        return
            [this, seen](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
                using Event = nlohmann::json::parse_event_t;
                if (event == Event::object_start) {
                    seen->members.emplace_back();
                    // The outermost object starts at depth 0 and its members are named at depth 1;
                    // the array "bindings" starts at depth 1, an object in it at depth 2, and that
                    // object's members are named at depth 3.
                    if (depth == 2 && seen->topMember == "bindings")
                        ++seen->binding;
                } else if (event == Event::object_end && !seen->members.empty()) {
                    seen->members.pop_back();
                } else if (event == Event::key && !seen->members.empty()) {
                    const std::string member = parsed.get<std::string>();
                    if (depth == 1)
                        seen->topMember = member;
                    // Only the innermost open object's names are compared, so "row" may occur once
                    // in each binding. The second naming is refused before its value is read.
                    if (!seen->members.back().insert(member).second) {
                        const std::string twice = "names \"" + member + "\" twice";
                        if (depth == 1)
                            throw InputError(m_name + ": the JSON object " + twice);
                        if (depth == 3 && seen->topMember == "bindings")
                            throw error("binding " + std::to_string(seen->binding), twice);
                        throw InputError(m_name + ": an object in \"" + seen->topMember + "\" " +
                                         twice);
                    }
                }
                // True keeps the value; false would make the parser drop it from the result.
                return true;
            };
    }

    InputError error(const std::string& origin, const std::string& what) const
    {
        return InputError(m_name + " " + origin + ": " + what);
    }

    std::string target(const nlohmann::json& binding, const std::string& origin) const
    {
        // An "action" that is present decides: a null or empty one is an error, and "row" is not
        // tried in its place.
        if (const auto action = binding.find("action"); action != binding.end()) {
            if (!action->is_string())
                throw error(origin, "\"action\" is not a string");
            std::string name = action->get<std::string>();
            if (name.empty())
                throw error(origin, "\"action\" is empty");
            return name;
        }
        if (const auto row = binding.find("row"); row != binding.end()) {
            // The parser stores 3 as unsigned, but -3 as signed and 3.0 as floating point, so the
            // latter two are refused along with 0.
            if (!row->is_number_unsigned() || row->get<std::uint64_t>() == 0)
                throw error(origin, "\"row\" is not a row number (1, 2, ...)");
            // Row 3 becomes "#3", the spelling the text form uses, so both forms reach
            // BindingSelector alike.
            return std::string("#").append(std::to_string(row->get<std::uint64_t>()));
        }
        throw error(origin, "has neither \"action\" nor \"row\"");
    }

    std::variant<std::string, std::uint32_t> key(const nlohmann::json& binding,
                                                 const std::string& origin) const
    {
        if (const auto code = binding.find("scan_code"); code != binding.end()) {
            if (!code->is_number_unsigned() ||
                code->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
                throw error(origin,
                            "\"scan_code\" is not a key code (a number from 0 to 4294967295)");
            // Returned as a number, not as text, so that resolveSetup takes it as it is, without
            // setupKeyCode. 0 is accepted.
            return static_cast<std::uint32_t>(code->get<std::uint64_t>());
        }
        if (const auto name = binding.find("key"); name != binding.end()) {
            if (!name->is_string())
                throw error(origin, "\"key\" is not a string");
            std::string text = name->get<std::string>();
            if (text.empty())
                throw error(origin, "\"key\" is empty");
            return text;
        }
        throw error(origin, "has neither \"scan_code\" nor \"key\"");
    }

    // The line of the text that the parser's `byte` (the last one it read, from 1) is on.
    std::size_t lineAt(std::size_t byte) const
    {
        // Clamped because the parser's count can pass the last byte when the text ends too early.
        const std::string_view read = m_text.substr(0, std::min(byte, m_text.size()));
        const auto breaks = std::count(read.begin(), read.end(), '\n');
        // A byte that is itself the line break belongs to the line it ends.
        const bool atBreak = byte >= 1 && byte <= m_text.size() && m_text[byte - 1] == '\n';
        return static_cast<std::size_t>(breaks) + (atBreak ? 0 : 1);
    }

    // The parser's own words after its position, such as "syntax error while parsing
    // object - unexpected '}'; expected string literal".
    static std::string parseReason(std::string_view what)
    {
        // The exception's id is spelled "parse_error", so this finds the words before the
        // position, and the next ": " ends the position. If either is missing, the whole message
        // is returned.
        const std::size_t position = what.find("parse error");
        const std::size_t colon =
            position == std::string_view::npos ? position : what.find(": ", position);
        return std::string(colon == std::string_view::npos ? what : what.substr(colon + 2));
    }

    std::string_view m_text;
    std::string m_name;
};

} // namespace

std::vector<SetupEntry> parseSetup(std::string_view text, std::string_view name)
{
    const std::string shownName(name);
    if (text.size() > MaxSetupSize)
        throw KeyFileError(shownName + " is too large for a setup (" +
                           counted(text.size(), "byte", "bytes") + "; a setup is at most 1 MB)");
    // A key file given where the setup belongs is all NUL bytes and small numbers.
    if (text.find('\0') != std::string_view::npos)
        throw InputError(shownName + " holds a NUL byte: a setup is text (is it a key file?)");
    // Left in place, the mark would hide a leading "{" and become part of the first line's action.
    if (text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());

    const SetupReader reader(text, name);
    // Line ends are skipped too, so JSON may begin after empty lines. Text of nothing but blanks
    // goes to readText, which returns no entries.
    const std::size_t first = text.find_first_not_of(BlanksAndLineEnds);
    std::vector<SetupEntry> entries = first != std::string_view::npos && text[first] == '{'
                                          ? reader.readJson()
                                          : reader.readText();
    if (entries.empty())
        throw InputError(shownName + " lists no binding to set");
    return entries;
}

std::string readSetupText(std::istream& in, std::string_view name)
{
    // One byte more than a setup may have: a longer input fills it and fails parseSetup's size
    // check, rather than being cut short and accepted.
    std::string text(MaxSetupSize + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A setup shorter than the buffer sets the stream's eof and fail bits, which is the usual
    // case; only the bad bit means that reading failed.
    if (in.bad())
        throw KeyFileError("Cannot read the setup " + std::string(name) + ".");
    // Drops the unused NUL bytes of the buffer, which parseSetup would refuse.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::string loadSetup(const std::filesystem::path& fileName, std::string_view name)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        throw KeyFileError("Cannot open the setup " + std::string(name) + ".");
    return readSetupText(file, name);
}

std::uint32_t setupKeyCode(const std::string& text)
{
    // Digits are tried first, so "1" means key code 1 and not the key labelled 1. Digits that are
    // no valid code are an error and are not looked up as a name.
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        const auto code = parseDecimal(text, std::numeric_limits<std::uint32_t>::max());
        if (!code)
            throw InputError("KEY " + quotedText(text) +
                             " is not a key code: a decimal number from 0 to 4294967295");
        return static_cast<std::uint32_t>(*code);
    }
    // A name several keys have means the one a player means by it (keys::TypedKeyNames).
    if (const std::optional<std::uint32_t> meant =
            keys::TypedKeyNames().match(fromUtf8(text)).meant)
        return *meant;
    throw InputError("KEY " + quotedText(text) +
                     " is not a key code (a decimal number from 0 to 4294967295) nor the "
                     "name of a key");
}

std::string skippedText(const SkippedSetupEntry& entry, const KeyDocument& document)
{
    return "skipped " + quotedText(entry.target) + " (" + entry.origin +
           "): " + shownFileName(document) + " has no binding for it";
}

SetupResult resolveSetup(const std::vector<SetupEntry>& entries, std::string_view name,
                         const KeyDocument& document, std::optional<Edition> edition)
{
    const std::string setupName(name);
    const BindingSelector selector(document, edition);
    // Points into entries, which stays unchanged during the call; kept to name the earlier entry
    // when a row comes up twice.
    std::map<std::size_t, const SetupEntry*> chosen; // by row
    SetupResult result;
    for (const SetupEntry& entry : entries) {
        // Every message says where in the setup its binding is.
        const auto at = [&](const std::string& what) {
            return InputError(setupName + " " + entry.origin + ": " + what);
        };
        std::optional<std::size_t> row;
        std::uint32_t code = 0;
        try {
            row = selector.rowIfBound(entry.target, !entry.wholeName);
            // Looked up even when no row was found: a bad key name is an error in an entry that
            // would otherwise be skipped.
            code = std::holds_alternative<std::uint32_t>(entry.key)
                       ? std::get<std::uint32_t>(entry.key)
                       : setupKeyCode(std::get<std::string>(entry.key));
        } catch (const InputError& error) {
            // The selector and setupKeyCode don't know where the entry stands, so their message is
            // thrown again with the place before it.
            throw at(error.what());
        }
        if (!row) {
            result.skipped.push_back({entry.target, entry.origin});
            continue;
        }
        const auto [earlier, added] = chosen.emplace(*row, &entry);
        if (!added)
            throw at("row " + std::to_string(*row + 1) + " is set already, by " +
                     earlier->second->origin);
        result.codes[*row] = code;
    }
    return result;
}

JsonValue setupJson(const KeyDocument& document, std::optional<Edition> edition)
{
    const ActionTable& actions = actionTableFor(edition);
    // Each key by a name that a setup read back takes as that key.
    const keys::TypedKeyNames keyNames;
    JsonValue json = jsonFileMembers(document, edition);
    json["header"] = document.header();
    json["rookie_mode"] = document.rookieMode();
    JsonValue& bindings = json["bindings"] = JsonValue::array();
    for (std::size_t i = 0; i < document.bindingCount(); ++i) {
        const KeyBinding& binding = document.binding(i);
        // Rows are written from 1, as target() reads them. Reading back uses "action" and
        // "scan_code"; "row" and "key" count only where those are absent.
        bindings.push_back({
            {"row", i + 1},
            {"scan_code", binding.keyCode},
            {"extended", keys::isExtendedKeyCode(binding.keyCode)},
            {"key", jsonText(keyNames.nameOf(binding.keyCode))},
            {"action_index", binding.actionIndex},
            {"action", jsonText(actionNameText(actions, binding.actionIndex))},
            {"description", jsonText(actionDescriptionText(actions, binding.actionIndex))},
            {"extra", binding.extra},
        });
    }
    return json;
}

std::string setupJsonText(const KeyDocument& document, std::optional<Edition> edition)
{
    std::ostringstream text;
    writeJson(setupJson(document, edition), 2, text); // a binding a line
    return text.str();
}

// Replaces key codes alone: actions, extra words, the header and Rookie Mode stay the document's
// own, whatever a JSON setup says of them. The rows are not checked here, so the result must come
// from resolveSetup for this same document, with its bindings unchanged since.
KeyContent withSetup(const KeyDocument& document, const SetupResult& setup)
{
    KeyContent content = document.content();
    for (const auto& [row, code] : setup.codes)
        content.bindings[row].keyCode = code;
    return content;
}

} // namespace tovek::document
