/*
 * Checks how DuplicateKeys gathers the rows of a binding list that carry the same key code. It is
 * built from the list once and then asked for all groups, or for one row's partners through
 * othersOf and isShared, and these answers have to agree. Rows count from 0 here.
 */
#include "cli/DuplicateKeys.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tovek {
namespace {

using Rows = std::vector<std::size_t>;

std::vector<document::TKeyBinding> withCodes(const std::vector<std::uint32_t>& codes)
{
    std::vector<document::TKeyBinding> bindings;
    // The action index follows the row, so bindings with equal codes still differ as records and
    // only the code can group them.
    for (std::size_t i = 0; i < codes.size(); ++i)
        bindings.push_back({codes[i], 0, static_cast<std::uint32_t>(i)});
    return bindings;
}

TEST(DuplicateKeysTest, GroupsRowsByTheirWholeKeyCode)
{
    struct Case
    {
        std::string name;
        std::vector<std::uint32_t> codes;
        std::vector<Rows> groups;
    };
    // Codes are compared in all 32 bits: 157 is 29 + 128, 284 is 28 + 256, and 0x8000001C is 28
    // with the top bit set, so none of them joins its smaller twin.
    const std::vector<Case> cases = {
        {"no bindings", {}, {}},
        {"one binding", {31}, {}},
        {"all different", {31, 57, 28}, {}},
        {"a pair", {31, 57, 31}, {{0, 2}}},
        {"three rows on one key", {0, 5, 0, 0}, {{0, 2, 3}}},
        {"an extended key and its twin differ", {29, 157}, {}},
        {"the name's bits alone are not the code", {28, 284, 0x8000001Cu}, {}},
        {"a key's twins between two rows of that key", {31, 159, 0x8000001Fu, 31}, {{0, 3}}},
        {"high codes", {0xFFFFFFFFu, 1, 0xFFFFFFFFu}, {{0, 2}}},
        // Ordered by first row, not by code.
        {"two groups", {57, 31, 31, 57, 1}, {{0, 3}, {1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DuplicateKeys(withCodes(c.codes)).groups(), c.groups);
    }
}

TEST(DuplicateKeysTest, EachRowKnowsTheOtherRowsOnItsKey)
{
    const DuplicateKeys duplicates(withCodes({57, 31, 31, 57, 1, 57}));
    // Rows 0, 3 and 5 share code 57, so each lists the other two and leaves itself out. Row 4 is
    // alone on code 1 and gets an empty list.
    const std::vector<Rows> others = {{3, 5}, {2}, {1}, {0, 5}, {}, {0, 3}};
    for (std::size_t row = 0; row < others.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(duplicates.othersOf(row), others[row]);
        EXPECT_EQ(duplicates.isShared(row), !others[row].empty());
    }
}

TEST(DuplicateKeysTest, AFileOfOneKeyStaysOneGroup)
{
    const std::vector<document::TKeyBinding> bindings(100000, document::TKeyBinding{31, 0, 0});
    const DuplicateKeys duplicates(bindings);
    // Must stop the test on failure, because front() on an empty list is undefined.
    ASSERT_EQ(duplicates.groups().size(), 1u);
    EXPECT_EQ(duplicates.groups().front().size(), bindings.size());
    EXPECT_EQ(duplicates.othersOf(99999).size(), bindings.size() - 1);
}

} // namespace
} // namespace tovek
