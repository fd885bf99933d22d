#include "document/DuplicateKeys.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tovek::document {
namespace {

using Rows = std::vector<std::size_t>;

// Makes one binding per code, in order. The last field is the row number, so bindings with equal
// codes still differ elsewhere and can only be grouped by their code.
std::vector<KeyBinding> withCodes(const std::vector<std::uint32_t>& codes)
{
    std::vector<KeyBinding> bindings;
    for (std::size_t i = 0; i < codes.size(); ++i)
        bindings.push_back({codes[i], 0, static_cast<std::uint32_t>(i)});
    return bindings;
}

// Each case gives the groups of rows sharing a key and, for every row, the others on its
// key; a row is shared exactly when it has others.
TEST(DuplicateKeysTest, GroupsRowsByTheirWholeKeyCode)
{
    struct Case
    {
        std::string name;
        std::vector<std::uint32_t> codes;
        std::vector<Rows> groups;
        std::vector<Rows> others; // of each row
    };
    const std::vector<Case> cases = {
        {"no bindings", {}, {}, {}},
        {"one binding", {31}, {}, {{}}},
        {"all different", {31, 57, 28}, {}, {{}, {}, {}}},
        {"a pair", {31, 57, 31}, {{0, 2}}, {{2}, {}, {0}}},
        {"three rows on one key", {0, 5, 0, 0}, {{0, 2, 3}}, {{2, 3}, {}, {0, 3}, {0, 2}}},
        {"an extended key and its twin differ", {29, 157}, {}, {{}, {}}},
        {"the name's bits alone are not the code", {28, 284, 0x8000001Cu}, {}, {{}, {}, {}}},
        {"a key's twins between two rows of that key",
         {31, 159, 0x8000001Fu, 31},
         {{0, 3}},
         {{3}, {}, {}, {0}}},
        {"high codes", {0xFFFFFFFFu, 1, 0xFFFFFFFFu}, {{0, 2}}, {{2}, {}, {0}}},
        // Ordered by first row, not by code.
        {"two groups",
         {57, 31, 31, 57, 1, 57},
         {{0, 3, 5}, {1, 2}},
         {{3, 5}, {2}, {1}, {0, 5}, {}, {0, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<KeyBinding> bindings = withCodes(c.codes);
        EXPECT_EQ(sharedKeyGroups(bindings), c.groups);
        ASSERT_EQ(c.others.size(), bindings.size());
        for (std::size_t row = 0; row < bindings.size(); ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(rowsSharingKey(bindings, row), c.others[row]);
            EXPECT_EQ(isSharedKey(bindings, row), !c.others[row].empty());
        }
    }
}

} // namespace
} // namespace tovek::document
