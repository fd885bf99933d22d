/*
 * Parses the option's text, passes the layout name on to the keyboard services and turns a refusal
 * into a UsageError. Nothing is returned: the choice takes effect inside those services, so it has
 * to be made before keys are named.
 */
#include "cli/KeyboardLayoutOption.h"

#include "cli/UsageError.h"
#include "keys/KeyboardServices.h"

#include <optional>
#include <string>

namespace tovek::cli {

void useKeyboardLayoutOption(std::string_view text)
{
    const std::optional<keys::KeyboardLayoutName> name = keys::parseKeyboardLayoutName(text);
    // Text that does not parse gets the same message as a well-formed name the system does not
    // know.
    const keys::LayoutChoice choice =
        name ? keys::useKeyboardLayout(*name) : keys::LayoutChoice::UnknownLayout;
    switch (choice) {
    case keys::LayoutChoice::Done:
        return;
    case keys::LayoutChoice::UnknownLayout:
        throw UsageError("unknown keyboard layout \"" + std::string(text) +
                         "\": give LAYOUT or LAYOUT(VARIANT) as xkeyboard-config names them, "
                         "such as de, fr or us(dvorak)");
    case keys::LayoutChoice::NotAvailable:
        throw UsageError("option --keyboard-layout is not available on this system");
    }
}

} // namespace tovek::cli
