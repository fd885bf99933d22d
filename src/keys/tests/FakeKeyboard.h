#pragma once

#include "keys/KeyboardServices.h"

#include <algorithm>
#include <cstdint>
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
        std::int32_t lParam;
        int size;
    };

    // MAPVK_VSC_TO_VK answers; a scan code not listed has no virtual key.
    std::map<unsigned, unsigned> virtualKeyOfScan;
    // MAPVK_VK_TO_VSC answers; a virtual key not listed has no scan code.
    std::map<unsigned, unsigned> scanOfVirtualKey;
    // Names by lParam >> 16, so a stray flag bit finds no name.
    std::map<unsigned, std::u16string> nameOfKey;

    mutable std::vector<unsigned> scansMapped;
    mutable std::vector<NameRequest> nameRequests;

    unsigned MapVirtualKey(unsigned code, unsigned mapType) const override
    {
        if (mapType == MAPVK_VSC_TO_VK) {
            scansMapped.push_back(code);
            return find(virtualKeyOfScan, code);
        }
        if (mapType == MAPVK_VK_TO_VSC)
            return find(scanOfVirtualKey, code);
        return 0;
    }

    int GetKeyNameText(std::int32_t lParam, char16_t* buffer, int size) const override
    {
        nameRequests.push_back({lParam, size});
        const auto name = nameOfKey.find(static_cast<std::uint32_t>(lParam) >> 16);
        if (name == nameOfKey.end()) {
            // A failed call may leave anything in the buffer; callers must go by the result.
            const std::u16string junk = u"junk";
            if (static_cast<std::size_t>(size) > junk.size())
                std::copy_n(junk.c_str(), junk.size() + 1, buffer);
            return 0;
        }
        const auto count = std::min(name->second.size(), static_cast<std::size_t>(size - 1));
        std::copy_n(name->second.begin(), count, buffer);
        buffer[count] = u'\0';
        return static_cast<int>(count);
    }

private:
    static unsigned find(const std::map<unsigned, unsigned>& table, unsigned key)
    {
        const auto entry = table.find(key);
        return entry == table.end() ? 0 : entry->second;
    }
};

} // namespace tovek::keys::test
