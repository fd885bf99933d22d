/*
 * Checks how DuplicateKeys finds the rows of a binding list that share a key code, and how it
 * stays right while codes change. The tests build bindings from plain lists of codes, where a row
 * is an index into the list, and compare the full groups, the brief form and the per-row answers
 * with expected rows. Edits go through keyCodeChanged(), which is given the old and the new code,
 * and the tests keep their own bindings in step. Rows within a group ascend, and groups are
 * ordered by their first row.
 */
#include "document/DuplicateKeys.h"

#include <algorithm>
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

TEST(DuplicateKeysTest, GroupsRowsByTheirWholeKeyCode)
{
    struct Case
    {
        std::string name;
        std::vector<std::uint32_t> codes;
        std::vector<Rows> groups;
    };
    // Codes that differ in a single high bit are separate keys: 157 is 29 + 128, 284 is 28 + 256,
    // and 0x8000001C is 28 with the top bit set. A code found on one row only forms no group.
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
        const std::vector<KeyBinding> bindings = withCodes(c.codes);
        const DuplicateKeys duplicates(bindings);
        EXPECT_EQ(duplicates.groups(), c.groups);
        // The brief form lists the same groups, cut to the rows asked for.
        for (const std::size_t listed : {std::size_t{1}, std::size_t{2}, DuplicateKeys::KeptRows}) {
            // Derived from the expected groups: the code of the first row, the full row count, and
            // the first rows up to the limit. For rows 0, 2 and 3 on code 0 with one row listed,
            // that is code 0, count 3, rows {0}. The smaller of limit and size keeps the end
            // iterator inside a short group.
            std::vector<DuplicateKeys::SharedKey> brief;
            for (const Rows& group : c.groups)
                brief.push_back(
                    {c.codes[group.front()], group.size(),
                     Rows(group.begin(), group.begin() + static_cast<std::ptrdiff_t>(
                                                             std::min(listed, group.size())))});
            EXPECT_EQ(duplicates.sharedKeys(listed), brief) << listed << " listed";
        }
    }
}

TEST(DuplicateKeysTest, TheBriefFormOfAKeyOnManyRowsCountsThemAll)
{
    std::vector<std::uint32_t> codes(100'000, 30);
    codes[7] = 0xFFFFFFFFu;
    codes[99'999] = 0xFFFFFFFFu;
    // A key whose rows come long after the first rows of the others are all known.
    codes[50'000] = 57;
    codes[99'998] = 57;
    const std::vector<KeyBinding> bindings = withCodes(codes);
    // Four of the 100,000 rows were given other codes, which leaves 99,996 on code 30. The order
    // follows the first rows 0, 7 and 50,000, so the large code comes before 57.
    const std::vector<DuplicateKeys::SharedKey> expected = {
        {30, 99'996, {0, 1, 2}},
        {0xFFFFFFFFu, 2, {7, 99'999}},
        {57, 2, {50'000, 99'998}},
    };
    EXPECT_EQ(DuplicateKeys(bindings).sharedKeys(3), expected);
}

TEST(DuplicateKeysTest, EachRowKnowsTheOtherRowsOnItsKey)
{
    const std::vector<KeyBinding> bindings = withCodes({57, 31, 31, 57, 1, 57});
    const DuplicateKeys duplicates(bindings);
    // Code 57 is on rows 0, 3 and 5, and code 31 on rows 1 and 2. A row is never among its own
    // others, so row 4, alone on code 1, has an empty list and is not shared.
    const std::vector<Rows> others = {{3, 5}, {2}, {1}, {0, 5}, {}, {0, 3}};
    for (std::size_t row = 0; row < others.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(duplicates.othersOf(row), others[row]);
        EXPECT_EQ(duplicates.isShared(row), !others[row].empty());
    }
}

TEST(DuplicateKeysTest, AFileOfOneKeyStaysOneGroup)
{
    const std::vector<KeyBinding> bindings(100000, KeyBinding{31, 0, 0});
    const DuplicateKeys duplicates(bindings);
    // Stops the test here on a wrong count, since front() on an empty list is undefined.
    ASSERT_EQ(duplicates.groups().size(), 1u);
    EXPECT_EQ(duplicates.groups().front().size(), bindings.size());
    EXPECT_EQ(duplicates.othersOf(99999).size(), bindings.size() - 1);
}

TEST(DuplicateKeysTest, ANewKeyMovesItsRowBetweenGroups)
{
    std::vector<KeyBinding> bindings = withCodes({57, 31, 31, 1});
    DuplicateKeys duplicates(bindings);
    // The old code is read from the binding, so the binding may be overwritten only after the
    // call.
    const auto rebind = [&](std::size_t row, std::uint32_t code) {
        duplicates.keyCodeChanged(row, bindings[row].keyCode, code);
        bindings[row].keyCode = code;
    };
    rebind(2, 57); // leaves the pair on 31, joins row 0
    EXPECT_EQ(duplicates.groups(), (std::vector<Rows>{{0, 2}}));
    // Row 1 is now alone on 31; a group that shrinks to one row must stop counting as shared.
    EXPECT_FALSE(duplicates.isShared(1));
    rebind(3, 57);
    rebind(0, 57); // the same code again changes nothing
    EXPECT_EQ(duplicates.groups(), (std::vector<Rows>{{0, 2, 3}}));
    EXPECT_EQ(duplicates.othersOf(3), (Rows{0, 2}));
    // Row 0 joins row 1 on 31, which puts that group first, and 57 now starts at row 2.
    rebind(0, 31);
    EXPECT_EQ(duplicates.groups(), (std::vector<Rows>{{0, 1}, {2, 3}}));
}

// The rows kept per code for the notice must follow every edit: checked against a
// plain search after each of many rebinds among few codes (so that groups outgrow the
// kept rows), large words included (kept apart from the table of key codes).
TEST(DuplicateKeysTest, TheFirstOtherRowsFollowEveryEdit)
{
    const std::vector<std::uint32_t> codes = {57, 31, 157, 0xFFFFFFFFu, 300, 0};
    std::vector<KeyBinding> bindings;
    std::uint32_t state = 12345;
    // A small generator with a fixed start value, so a failing edit comes back on each run. The
    // unsigned arithmetic wraps by definition, and the shift discards the low bits, which vary
    // least in such a generator.
    const auto next = [&state](std::uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    // Starts with the first three codes only; the other three arrive through edits, so their
    // groups are built by keyCodeChanged() alone.
    for (std::size_t row = 0; row < 120; ++row)
        bindings.push_back({codes[next(3)], 0, 0});
    DuplicateKeys duplicates(bindings);
    for (int edit = 0; edit < 3000; ++edit) {
        const std::size_t row = next(static_cast<std::uint32_t>(bindings.size()));
        const std::uint32_t code = codes[next(static_cast<std::uint32_t>(codes.size()))];
        duplicates.keyCodeChanged(row, bindings[row].keyCode, code);
        bindings[row].keyCode = code;

        // Drawn apart from the edited row, so groups the edit did not touch are checked too.
        const std::size_t probe = next(static_cast<std::uint32_t>(bindings.size()));
        Rows expected;
        for (std::size_t other = 0; other < bindings.size(); ++other) {
            if (other != probe && bindings[other].keyCode == bindings[probe].keyCode)
                expected.push_back(other);
        }
        SCOPED_TRACE("edit " + std::to_string(edit));
        // The search leaves out the probed row itself, hence the added one.
        ASSERT_EQ(duplicates.rowsWithCode(bindings[probe].keyCode), expected.size() + 1);
        ASSERT_EQ(duplicates.othersOf(probe), expected);
        // Cut only after the full list has been compared. Without the minimum, resize() would pad
        // a shorter list with zeros, which would read as row 0.
        expected.resize(std::min<std::size_t>(expected.size(), 10));
        ASSERT_EQ(duplicates.othersOf(probe, 10), expected);
    }
}

} // namespace
} // namespace tovek::document
