#include "document/KeyFileCheck.h"

#include "support/KeyFileImages.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tovek::document {
namespace {

using test::file0508;
using test::Records;

// Four rows with action indices Tovek 08 has no row for, and key 30 ("A") on five rows:
// a report asked for two rows of each names two and counts the rest.
TEST(KeyFileCheckTest, NamesAsManyRowsAsAskedAndCountsTheRest)
{
    const Records records = {
        {30, 0, 0}, {30, 0, 900}, {30, 0, 901}, {30, 0, 1}, {30, 0, 902}, {31, 0, 903},
    };
    KeyDocument document;
    const OpenedFile opened = document.open(file0508(1, records), Edition::Tovek08);

    const std::vector<std::string> all = checkKeyFile(document, opened);
    const std::vector<std::string> brief = checkKeyFile(document, opened, 2);
    ASSERT_EQ(all.size(), 5u); // four unknown actions, one shared key
    ASSERT_EQ(brief.size(), 4u);
    EXPECT_EQ(brief[0], all[0]);
    EXPECT_EQ(brief[1], all[1]);
    EXPECT_EQ(brief[2], "2 more rows have action indices with no action in Tovek 08");
    EXPECT_EQ(all[4].substr(0, all[4].find(':')), "key \"A\" (code 30) is bound to 5 rows");
    EXPECT_EQ(brief[3], all[4].substr(0, all[4].find(", row 3 ")) + " and 3 more");
    EXPECT_EQ(checkKeyFile(document, opened, 3)[3],
              "1 more row has an action index with no action in Tovek 08");
}

} // namespace
} // namespace tovek::document
