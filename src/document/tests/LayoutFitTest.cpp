#include "document/LayoutFit.h"

#include "support/KeyFileImages.h"

#include <gtest/gtest.h>
#include <string>

namespace tovek::document {
namespace {

using test::Bytes;
using test::file0508;
using test::file09;
using test::operator+;
using test::Records;

const Records TwoRecords = {{0x1E, 0, 0}, {0x39, 0, 1}};

struct FitCase
{
    std::string name;
    Bytes bytes;
    Edition readAs;
    bool recognised;
    bool sizeFits;
    std::optional<FileLayout> fittingLayout;
    std::vector<Edition> candidates;
};

const std::vector<Edition> Older = {Edition2005, Edition06, Edition07, Edition08};
const std::vector<Edition> All = {Edition2005, Edition06, Edition07, Edition08, Edition09};

TEST(LayoutFit, TellsWhichLayoutTheSizeFits)
{
    const std::vector<FitCase> cases = {
        {"09 file read as 09", file09(1, 0, TwoRecords), Edition09, true, true, {}, {Edition09}},
        {"09 file read without an edition",
         file09(1, 0, TwoRecords),
         NoEdition,
         false,
         false,
         FileLayout::Layout09,
         {Edition09}},
        {"09 file read as 08",
         file09(1, 1, TwoRecords),
         Edition08,
         true,
         false,
         FileLayout::Layout09,
         {Edition09}},
        {"2005 file read as 09", file0508(1, TwoRecords), Edition09, true, false,
         FileLayout::Layout2005to08, Older},
        {"2005 file in a folder naming none",
         file0508(1, TwoRecords),
         NoEdition,
         false,
         true,
         {},
         Older},
        {"09 file without records read as 2005",
         file09(1, 0, {}),
         Edition2005,
         true,
         false,
         FileLayout::Layout09,
         {Edition09}},
        // One byte too many fits neither: every edition stays a choice.
        {"odd size",
         file0508(1, TwoRecords) + Bytes{std::byte{7}},
         Edition07,
         true,
         false,
         {},
         All},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedFile opened;
        opened.size = c.bytes.size();
        opened.edition = c.readAs;
        opened.recognised = c.recognised;
        const LayoutFit fit = checkLayoutFit(opened);
        EXPECT_EQ(fit.sizeFits, c.sizeFits);
        EXPECT_EQ(fit.editionNamed, c.recognised);
        EXPECT_EQ(fit.fittingLayout, c.fittingLayout);
        EXPECT_EQ(fit.candidates, c.candidates);
        EXPECT_EQ(fit.doubtful(), !c.sizeFits || !c.recognised);
    }
}

} // namespace
} // namespace tovek::document
