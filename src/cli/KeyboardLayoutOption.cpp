#include "cli/KeyboardLayoutOption.h"

#include "cli/UsageError.h"
#include "keys/KeyboardServices.h"

#include <optional>

namespace tovek::cli {

namespace {

constexpr std::string_view OptionName = "--keyboard-layout";

} // namespace

void applyKeyboardLayoutOption(std::vector<std::string>& args)
{
    std::optional<std::string> text;
    for (auto arg = args.begin(); arg != args.end() && *arg != "--";) {
        std::optional<std::string> value;
        if (*arg == OptionName) {
            if (arg + 1 == args.end())
                throw UsageError("option --keyboard-layout needs a value");
            value = *(arg + 1);
            arg = args.erase(arg, arg + 2);
        } else if (arg->starts_with(std::string(OptionName) + "=")) {
            value = arg->substr(OptionName.size() + 1);
            arg = args.erase(arg);
        } else {
            ++arg;
            continue;
        }
        if (text)
            throw UsageError("option --keyboard-layout is given twice");
        text = std::move(value);
    }
    if (!text)
        return;

    const std::optional<keys::KeyboardLayoutName> name = keys::parseKeyboardLayoutName(*text);
    const keys::LayoutChoice choice =
        name ? keys::useKeyboardLayout(*name) : keys::LayoutChoice::UnknownLayout;
    switch (choice) {
    case keys::LayoutChoice::Done:
        return;
    case keys::LayoutChoice::UnknownLayout:
        throw UsageError("unknown keyboard layout \"" + *text +
                         "\": give LAYOUT or LAYOUT(VARIANT) as xkeyboard-config names them, "
                         "such as de, fr or us(dvorak)");
    case keys::LayoutChoice::NotAvailable:
        throw UsageError("option --keyboard-layout is not available on this system");
    }
}

} // namespace tovek::cli
