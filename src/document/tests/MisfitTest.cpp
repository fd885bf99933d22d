/*
 * Checks how misfitOf sorts a file by its size and last words against the layout it was read in,
 * and how misfitText puts the result into words. Size decides first, and the trailer matters only
 * once the size fits. The text function gets the size and layout again because the Misfit value
 * alone does not carry them.
 */
#include "document/Misfit.h"

#include "support/KeyFileImages.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tovek::document {
namespace {

using test::Bytes;
using test::counting;
using test::file0508;
using test::file09;
using test::operator+;
using test::Records;

constexpr FileLayout L0508 = FileLayout::Layout2005to08;
constexpr FileLayout L09 = FileLayout::Layout09;

// With these records both layouts end in words the other accepts: the 2005-08 image ends in action
// index 1 and trailer 0, like a 09 trailer, and the 09 image ends in 0. Only the size, 32 or 40
// bytes, tells them apart.
const Records TwoRecords = {{0x1E, 0, 0}, {0x39, 0, 1}};

// Only a file that is exactly what its layout writes may be saved back unasked; the
// others are told apart by what the player can do about them.
TEST(Misfit, OnlyAFileAsItsLayoutWritesItFits)
{
    // Eleven extra bytes stop one short of a whole record, so 43 bytes must not pass as three
    // bindings, which take 44. The 09 trailers 0 0 and 1 1 each get one word wrong, so both words
    // have to be compared.
    const struct
    {
        std::string name;
        Bytes bytes;
        FileLayout readIn;
        Misfit misfit;
        std::string text;
    } cases[] = {
        {"2005-08 file read as such", file0508(1, TwoRecords), L0508, Misfit::None, ""},
        {"09 file read as such", file09(1, 1, TwoRecords), L09, Misfit::None, ""},
        {"09 file without records", file09(1, 0, {}), L09, Misfit::None, ""},
        {"2005-08 file without records", file0508(1, {}), L0508, Misfit::None, ""},
        {"09 file read as 2005-08", file09(1, 1, TwoRecords), L0508, Misfit::FitsOtherLayout,
         "size, 40 bytes, fits the 09 layout, not the 2005-08 layout it was read in"},
        {"2005-08 file read as 09", file0508(1, TwoRecords), L09, Misfit::FitsOtherLayout,
         "size, 32 bytes, fits the 2005-08 layout, not the 09 layout it was read in"},
        {"09 file with one byte more", file09(1, 1, TwoRecords) + counting(1), L0508,
         Misfit::FitsNeither,
         "size, 41 bytes, fits neither the 2005-08 layout it was read in nor the 09 layout"},
        {"2005-08 file with eleven bytes more", file0508(1, TwoRecords) + counting(11), L0508,
         Misfit::FitsNeither,
         "size, 43 bytes, fits neither the 2005-08 layout it was read in nor the 09 layout"},
        {"empty file",
         {},
         L0508,
         Misfit::FitsNeither,
         "size, 0 bytes, fits neither the 2005-08 layout it was read in nor the 09 layout"},
        {"2005-08 trailer 1", file0508(1, TwoRecords, 1), L0508, Misfit::WrongTrailer,
         "last words are not 0, the trailer of the 2005-08 layout it was read in"},
        {"09 trailer 0 0", file09(1, 1, TwoRecords, 0, 0), L09, Misfit::WrongTrailer,
         "last words are not 1 and 0, the trailer of the 09 layout it was read in"},
        {"09 trailer 1 1", file09(1, 1, TwoRecords, 1, 1), L09, Misfit::WrongTrailer,
         "last words are not 1 and 0, the trailer of the 09 layout it was read in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(misfitOf(c.bytes, c.readIn), c.misfit);
        EXPECT_EQ(misfitText(c.misfit, c.bytes.size(), c.readIn), c.text);
    }
}

} // namespace
} // namespace tovek::document
