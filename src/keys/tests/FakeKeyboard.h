#pragma once

#include "keys/KeyboardServices.h"

#include <map>
#include <string>
#include <vector>

namespace tovek::keys::test {

// Keyboard services whose answers each test chooses, and which remembers what it was
// asked, so the naming rule can be watched independently of any real layout.
class FakeKeyboard final : public KeyboardServices
{
public:
    struct NameRequest
    {
        unsigned scan;
        bool extended;
    };

    // virtualKeyOf's answers; a scan code not listed has no virtual key.
    std::map<unsigned, unsigned> virtualKeyOfScan;
    // scanCodeOf's answers; a virtual key not listed has no scan code.
    std::map<unsigned, unsigned> scanOfVirtualKey;
    // Names of the keys that are not extended, by scan code.
    std::map<unsigned, std::u16string> nameOfKey;
    // Names of the extended keys, by scan code: none unless a test gives one, so that a
    // stray extended flag finds no name.
    std::map<unsigned, std::u16string> nameOfExtendedKey;
    // upperCase's capitals besides those of a-z.
    std::map<char16_t, char16_t> capitals;

    mutable std::vector<unsigned> scansMapped;
    mutable std::vector<NameRequest> nameRequests;

    unsigned virtualKeyOf(unsigned scan) const override
    {
        scansMapped.push_back(scan);
        return find(virtualKeyOfScan, scan);
    }

    unsigned scanCodeOf(unsigned virtualKey) const override
    {
        return find(scanOfVirtualKey, virtualKey);
    }

    std::u16string keyName(unsigned scan, bool extended) const override
    {
        nameRequests.push_back({scan, extended});
        const auto& names = extended ? nameOfExtendedKey : nameOfKey;
        const auto name = names.find(scan);
        return name == names.end() ? std::u16string() : name->second;
    }

    std::u16string upperCase(std::u16string_view text) const override
    {
        std::u16string upper = KeyboardServices::upperCase(text);
        for (char16_t& c : upper) {
            const auto capital = capitals.find(c);
            if (capital != capitals.end())
                c = capital->second;
        }
        return upper;
    }

private:
    static unsigned find(const std::map<unsigned, unsigned>& table, unsigned key)
    {
        const auto entry = table.find(key);
        return entry == table.end() ? 0 : entry->second;
    }
};

} // namespace tovek::keys::test
