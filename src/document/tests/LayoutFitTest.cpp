/*
 * Checks how checkLayoutFit judges a file's size against the layout it was read in, and which
 * editions it then offers. The images serve only for their sizes: the OpenedFile is filled in by
 * hand and no document is opened. A size can fit one layout at most, since 2005-08 sizes leave a
 * remainder of 8 when divided by 12 and 09 sizes leave 4.
 */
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

// Makes 32 bytes in the 2005-08 layout and 40 in the 09 layout.
const Records TwoRecords = {{0x1E, 0, 0}, {0x39, 0, 1}};

struct FitCase
{
    std::string name;
    Bytes bytes;
    std::optional<Edition> readAs;
    bool recognised;
    bool sizeFits;
    // Set only when the size misses the layout read in but fits the other one.
    std::optional<FileLayout> fittingLayout;
    // The editions whose layout the size fits, whatever edition was read. The order counts in the
    // comparison.
    std::vector<Edition> candidates;
};

const std::vector<Edition> Older = {Edition::Tovek2005, Edition::Tovek06, Edition::Tovek07,
                                    Edition::Tovek08};
const std::vector<Edition> All = {Edition::Tovek2005, Edition::Tovek06, Edition::Tovek07,
                                  Edition::Tovek08, Edition::Tovek09};

TEST(LayoutFit, TellsWhichLayoutTheSizeFits)
{
    const std::vector<FitCase> cases = {
        {"09 file read as 09",
         file09(1, 0, TwoRecords),
         Edition::Tovek09,
         true,
         true,
         {},
         {Edition::Tovek09}},
        {"09 file read without an edition",
         file09(1, 0, TwoRecords),
         std::nullopt,
         false,
         false,
         FileLayout::Layout09,
         {Edition::Tovek09}},
        {"09 file read as 08",
         file09(1, 1, TwoRecords),
         Edition::Tovek08,
         true,
         false,
         FileLayout::Layout09,
         {Edition::Tovek09}},
        {"2005 file read as 09", file0508(1, TwoRecords), Edition::Tovek09, true, false,
         FileLayout::Layout2005to08, Older},
        {"2005 file in a folder naming none",
         file0508(1, TwoRecords),
         std::nullopt,
         false,
         true,
         {},
         Older},
        {"09 file without records read as 2005",
         file09(1, 0, {}),
         Edition::Tovek2005,
         true,
         false,
         FileLayout::Layout09,
         {Edition::Tovek09}},
        // One byte too many fits neither: every edition stays a choice.
        {"odd size",
         file0508(1, TwoRecords) + Bytes{std::byte{7}},
         Edition::Tovek07,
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
        // Either cause is enough: the 2005 file in a folder naming none has a fitting size and is
        // still doubtful.
        EXPECT_EQ(fit.doubtful(), !c.sizeFits || !c.recognised);
    }
}

} // namespace
} // namespace tovek::document
