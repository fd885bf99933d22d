// Built with TOVEK_TEST_SIXTH_EDITION, which adds a sixth edition the way a new one is
// added: its enumerator and row in document/Edition.h, and its action table, here.
// Everything else must follow from the row.

#include "cli/EditionOption.h"
#include "cli/UsageError.h"
#include "document/ActionTables.h"
#include "document/Edition.h"
#include "document/KeyFileFit.h"

#include <array>
#include <cstddef>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovek::document {
namespace {

constexpr std::array<std::u16string_view, 2> Names10 = {u"Pass", u"Shoot"};
constexpr std::array<std::u16string_view, 2> Descriptions10 = {u"Passes", u""};

} // namespace

const ActionTable Actions10 = {Names10, Descriptions10};

namespace {

TEST(SixthEdition, IsNamedRecognisedAndReadInItsLayoutWithItsActions)
{
    EXPECT_EQ(editionName(Edition::Tovek10), "Tovek 10");
    EXPECT_EQ(recognizeEdition(u"C:\\Games\\TOVEK10\\user.log", PathStyle::Windows),
              Edition::Tovek10);
    EXPECT_EQ(layoutFor(Edition::Tovek10), FileLayout::Layout09);

    const ActionTable& actions = actionTableFor(Edition::Tovek10);
    EXPECT_EQ(actionNameText(actions, 1), u"Shoot");
    EXPECT_EQ(actionDescriptionText(actions, 0), u"Passes");
    EXPECT_EQ(actionNameText(actions, 2), u"Unknown action 2");
    EXPECT_EQ(&actionTableFor(std::nullopt), &Actions09);

    // A file of the 09 layout can be opened again as either edition that has it.
    const std::vector<std::byte> file09(fixedBytes(FileLayout::Layout09) + RecordSize);
    std::vector<Edition> editions;
    for (const EditionInfo& row : fitOf(file09, layoutFor(Edition::Tovek2005)).editions())
        editions.push_back(row.edition);
    EXPECT_EQ(editions, (std::vector<Edition>{Edition::Tovek09, Edition::Tovek10}));
}

TEST(SixthEdition, TheCommandLineTakesAndListsItsNumber)
{
    EXPECT_EQ(cli::parseEditionOption("10"), (cli::EditionOption{false, Edition::Tovek10}));
    EXPECT_EQ(cli::parseTargetEdition("10"), Edition::Tovek10);
    try {
        cli::parseEditionOption("11");
        ADD_FAILURE() << "11 is no edition";
    } catch (const cli::UsageError& error) {
        EXPECT_STREQ(error.what(),
                     "unknown edition \"11\" (use auto, none, 2005, 06, 07, 08, 09 or 10)");
    }
    const std::string& help = cli::editionOptionHelp();
    EXPECT_NE(help.find(" none, 2005, 06, 07, 08, 09 or 10. 2005 to 08 and none read the "
                        "2005-08 layout, 09 to 10 the 09 layout "),
              std::string::npos)
        << help;
    EXPECT_EQ(cli::targetEditionHelp(),
              "the edition to save for: 2005, 06, 07, 08 (the 2005-08 layout) or 09, 10 (the 09 "
              "layout)");
}

} // namespace
} // namespace tovek::document
