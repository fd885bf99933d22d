/*
 * Capitalises text for keyboard backends that bring no override.
 */
#include "keys/KeyboardServices.h"

namespace tovek::keys {

std::u16string KeyboardServices::upperCase(std::u16string_view text) const
{
    std::u16string upper(text);
    for (char16_t& c : upper) {
        // Other units, surrogates included, pass unchanged, so the length stays.
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return upper;
}

} // namespace tovek::keys
