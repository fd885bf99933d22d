#include "keys/KeyboardServices.h"
#include "keys/UsKeyboardLayout.h"

namespace tovek::keys {

// Without user32 there is no layout to ask, so keys get the names that Windows gives
// them with the US English layout: a key file then reads the same here as on such a
// Windows machine, where the game itself runs.
const KeyboardServices& systemKeyboard()
{
    static const UsKeyboardLayout layout;
    return layout;
}

// Layouts other than the US one need xkbcommon, which this build is without.
LayoutChoice useKeyboardLayout(const KeyboardLayoutName& name)
{
    return name == KeyboardLayoutName{"us", {}} ? LayoutChoice::Done : LayoutChoice::NotAvailable;
}

bool followPlayerKeyboardLayout(bool /*askXServer*/)
{
    return false;
}

bool refreshPlayerKeyboardLayout()
{
    return false;
}

void useUsKeyboardLayout() {}

} // namespace tovek::keys
