#include "cli/Completion.h"

#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/EditionOption.h"
#include "cli/FileCommand.h"
#include "cli/KeyboardLayoutOption.h"
#include "cli/UsageError.h"
#include "document/ActionTables.h"
#include "document/Utf.h"
#include "keys/TypedKeyNames.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace tovek::cli {
namespace {

// The word as the program would receive it: without the shell's quotes and escapes.
std::string unquoted(std::string_view word)
{
    // `quote` holds the quote character that is open, or 0 outside quotes. A quote left open is no
    // error, since the word may still be half typed: "Gear up without its closing quote gives Gear
    // up.
    std::string text;
    char quote = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        // The closing quote is tested first. The other kind of quote inside an open one reaches
        // the last branch and stays as text, so "it's" gives it's. A backslash at the very end has
        // nothing to escape and is kept.
        if (quote != 0 && c == quote)
            quote = 0;
        else if (quote == 0 && (c == '"' || c == '\''))
            quote = c;
        else if (c == '\\' && quote != '\'' && i + 1 < word.size())
            text += word[++i];
        else
            text += c;
    }
    return text;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    // The size test must come first: std::equal reads as many characters from `text` as `prefix`
    // has. An empty prefix matches every text.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // std::tolower is undefined for negative values, which the bytes of non-ASCII UTF-8
               // are where char is signed; hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

std::vector<std::string> matching(std::vector<std::string> candidates, std::string_view word)
{
    const std::string prefix = unquoted(word);
    std::erase_if(candidates, [&prefix](const std::string& candidate) {
        return !startsWithIgnoringCase(candidate, prefix);
    });
    // std::unique removes only neighbours that are equal, so the sort has to precede it. Repeats
    // do occur: an action bound to two keys is listed twice by actionNames().
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    return candidates;
}

// The layouts xkeyboard-config lists, where it is installed.
std::vector<std::string> keyboardLayouts()
{
    std::vector<std::string> layouts;
    // Where the file is missing the stream starts out failed, the loop body never runs and the
    // list is empty.
    std::ifstream list("/usr/share/X11/xkb/rules/base.lst");
    bool inLayouts = false;
    for (std::string line; std::getline(list, line);) {
        if (line.starts_with('!')) {
            // Each line starting with "!" opens a section, and only "! layout" turns collecting
            // on, so the next heading turns it off again. Within the section the first word of a
            // line is the layout's name; a blank line yields none.
            inLayouts = line == "! layout";
            continue;
        }
        std::istringstream fields(line);
        std::string name;
        if (inLayouts && fields >> name)
            layouts.push_back(name);
    }
    return layouts;
}

std::vector<std::string> optionValues(std::string_view option)
{
    std::vector<std::string> values;
    // --edition and --to both end in the loop over the edition numbers; only --edition also takes
    // "auto" and "none". An option not named here has no values to offer.
    if (option == "--edition") {
        values = {"auto", "none"};
    } else if (option == "--keyboard-layout") {
        return keyboardLayouts();
    } else if (option != "--to") {
        return values;
    }
    for (const document::EditionInfo& edition : document::Editions)
        values.emplace_back(edition.number);
    return values;
}

// The actions of the FILE given, as BINDING takes them; none when it cannot be read.
std::vector<std::string> actionNames(const std::string& file, const std::string& edition)
{
    std::vector<std::string> names;
    // Standard input is not read for a completion. `noInput` below is an empty stream that only
    // fills the parameter openKeyFile() asks for.
    if (file.empty() || file == StandardStream)
        return names;
    try {
        document::KeyDocument document;
        std::istringstream noInput;
        const EditionOption choice =
            edition.empty() ? EditionOption() : parseEditionOption(edition);
        const document::OpenedFile opened = openKeyFile(document, file, choice, noInput);
        const document::ActionTable& table = document::actionTableFor(opened.edition);
        for (const document::KeyBinding& binding : document.bindings())
            names.push_back(document::toUtf8(document::actionNameText(table, binding.actionIndex)));
    } catch (const std::exception&) {
        // No names to offer: the command itself will say what is wrong with the file.
    }
    return names;
}

// The names the command line prints for keys and takes back, those that start with the
// word in the keyboard layout's capitals.
std::vector<std::string> keyNames(std::string_view word)
{
    std::vector<std::string> names;
    for (const std::u16string& name :
         keys::TypedKeyNames().namesStartingWith(document::fromUtf8(unquoted(word))))
        names.push_back(document::toUtf8(name));
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

std::vector<std::string> completions(std::span<const std::string> words, std::size_t index)
{
    if (index >= words.size())
        return {};
    const std::string& word = words[index];
    if (index == 0) {
        std::vector<std::string> names = {"help", "--help", "--version"};
        for (const auto& command : commands())
            names.emplace_back(command->name());
        return matching(names, word);
    }
    const Command* command = findCommand(words[0]);
    if (command == nullptr) {
        // Help takes a command's name, and nothing after it.
        if ((words[0] == "help" || words[0] == "--help" || words[0] == "-h") && index == 1) {
            std::vector<std::string> names;
            for (const auto& named : commands())
                names.emplace_back(named->name());
            return matching(names, word);
        }
        return {};
    }

    // Walk the words before this one as the parser would, to know what this one is.
    std::vector<std::string> operands;
    std::string edition;
    std::string keyboardLayout;
    const Option* awaitingValue = nullptr;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < index; ++i) {
        const std::string& arg = words[i];
        if (awaitingValue != nullptr) {
            if (awaitingValue->name == "--edition")
                edition = unquoted(arg);
            else if (awaitingValue->name == "--keyboard-layout")
                keyboardLayout = unquoted(arg);
            awaitingValue = nullptr;
        } else if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-' &&
                   !(arg[1] >= '0' && arg[1] <= '9')) {
            const Option* option = findOption(command->declaration().options, arg);
            if (option != nullptr && option->takesValue()) {
                awaitingValue = option;
                // The shell splits "--edition=09" at the "=".
                if (i + 1 < words.size() && words[i + 1] == "=")
                    ++i;
            }
        } else {
            operands.push_back(unquoted(arg));
        }
    }
    if (awaitingValue != nullptr)
        return matching(optionValues(awaitingValue->name), word == "=" ? "" : word);
    if (!optionsEnded && word.starts_with('-')) {
        std::vector<std::string> names;
        for (const Option& option : command->declaration().options)
            names.emplace_back(option.name);
        return matching(names, word);
    }
    const auto& declared = command->declaration().operands;
    if (operands.size() >= declared.size())
        return {};
    const std::string_view operand = declared[operands.size()].name;
    if (operand == "BINDING")
        return matching(actionNames(operands.front(), edition), word);
    if (operand == "KEY") {
        // The names the command will take: those of the layout it is told to use.
        if (!keyboardLayout.empty()) {
            try {
                useKeyboardLayoutOption(keyboardLayout);
            } catch (const UsageError&) {
                // The command itself will refuse the layout; names of the one in use.
            }
        }
        return keyNames(word);
    }
    return {};
}

} // namespace tovek::cli
