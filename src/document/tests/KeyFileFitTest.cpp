#include "document/KeyFileFit.h"

#include "support/KeyFileImages.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <optional>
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
constexpr std::uint32_t Header = 0x45415202;

const Records TwoRecords = {{0x1E, 0, 0}, {0x39, 0, 1}};

// The files the games write in `layout`, by size: built record by record, from none to
// past the largest size the table below tries.
std::map<std::size_t, Records> writtenSizes(FileLayout layout)
{
    std::map<std::size_t, Records> sizes;
    Records records;
    for (std::uint32_t count = 0; count <= 17; ++count) {
        const Bytes file = layout == L09 ? file09(Header, 1, records) : file0508(Header, records);
        sizes.emplace(file.size(), records);
        records.push_back({count + 2, 0, count});
    }
    return sizes;
}

Bytes written(FileLayout layout, const Records& records, std::uint32_t lastWord)
{
    return layout == L09 ? file09(Header, 1, records, 1, lastWord)
                         : file0508(Header, records, lastWord);
}

std::vector<Edition> editionsOf(std::span<const EditionInfo> rows)
{
    std::vector<Edition> editions;
    for (const EditionInfo& row : rows)
        editions.push_back(row.edition);
    return editions;
}

std::vector<Edition> editionsWith(std::optional<FileLayout> layout)
{
    std::vector<Edition> editions;
    for (const EditionInfo& row : Editions) {
        if (!layout || row.layout == *layout)
            editions.push_back(row.edition);
    }
    return editions;
}

// Every size from an empty file to past ten records, read in each layout: a size the
// layout's own files have fits (or has a wrong trailer when its last word is changed),
// one of the other layout's files fits that one, any other fits neither. The records,
// the bytes past them and the editions offered follow from the files written, not from
// the size formula.
TEST(KeyFileFit, EverySizeInBothLayouts)
{
    for (const FileLayout layout : {L0508, L09}) {
        const FileLayout other = layout == L09 ? L0508 : L09;
        const std::map<std::size_t, Records> own = writtenSizes(layout);
        const std::map<std::size_t, Records> others = writtenSizes(other);
        const std::vector<std::uint32_t> trailer =
            layout == L09 ? std::vector<std::uint32_t>{1, 0} : std::vector<std::uint32_t>{0};
        for (std::size_t size = 0; size <= 200; ++size) {
            SCOPED_TRACE(std::string(layoutName(layout)) + ", " + std::to_string(size) + " bytes");
            // The largest file of the layout no larger than this one: its records are
            // those this size holds whole, what it lacks are the bytes a save drops.
            const auto below = own.upper_bound(size);
            const bool tooShort = below == own.begin();
            const std::size_t records = tooShort ? 0 : std::prev(below)->second.size();
            const std::size_t extra = tooShort ? 0 : size - std::prev(below)->first;

            struct Variant
            {
                Bytes bytes;
                Fit fit;
                std::optional<FileLayout> fitting;
                std::vector<Edition> editions;
            };
            std::vector<Variant> variants;
            if (own.contains(size)) {
                variants.push_back(
                    {written(layout, own.at(size), 0), Fit::Fits, {}, editionsWith(layout)});
                variants.push_back({written(layout, own.at(size), 2),
                                    Fit::WrongTrailer,
                                    {},
                                    editionsWith(layout)});
            } else if (others.contains(size)) {
                variants.push_back({written(other, others.at(size), 0), Fit::FitsOtherLayout, other,
                                    editionsWith(other)});
            } else {
                variants.push_back({counting(size), Fit::FitsNeither, {}, editionsWith({})});
            }
            for (const Variant& v : variants) {
                const KeyFileFit fit = fitOf(v.bytes, layout);
                EXPECT_EQ(fit.fit, v.fit);
                EXPECT_EQ(fit.layout, layout);
                EXPECT_EQ(fit.size, size);
                EXPECT_EQ(fit.sizeFits(), own.contains(size));
                EXPECT_EQ(fit.tooShort(), tooShort);
                EXPECT_EQ(fit.records(), records);
                EXPECT_EQ(fit.extraBytes(), extra);
                EXPECT_EQ(fit.fittingLayout(), v.fitting);
                EXPECT_EQ(editionsOf(fit.editions()), v.editions);
                EXPECT_EQ(fit.text().empty(), v.fit == Fit::Fits);

                // The words around the records as read: the trailer right after the
                // last whole record, the Rookie Mode word after the header.
                std::vector<std::uint32_t> trailerRead;
                for (std::size_t i = 0; !tooShort && i < trailer.size(); ++i)
                    trailerRead.push_back(
                        readWord(v.bytes, size - extra - 4 * (trailer.size() - i)));
                EXPECT_EQ(fit.trailer, trailerRead);
                if (v.fit == Fit::Fits) {
                    EXPECT_EQ(fit.trailer, trailer);
                }
                std::optional<std::uint32_t> rookie;
                if (layout == L09 && size >= 8)
                    rookie = readWord(v.bytes, 4);
                EXPECT_EQ(fit.rookieModeWord, rookie);
            }
        }
    }
}

// How Save's question and the command line's refusal word each fit.
TEST(KeyFileFit, SaysHowTheFileDiffersFromWhatItsLayoutWrites)
{
    const struct
    {
        std::string name;
        Bytes bytes;
        FileLayout readIn;
        Fit fit;
        std::string text;
    } cases[] = {
        {"2005-08 file read as such", file0508(1, TwoRecords), L0508, Fit::Fits, ""},
        {"09 file read as such", file09(1, 1, TwoRecords), L09, Fit::Fits, ""},
        {"09 file without records", file09(1, 0, {}), L09, Fit::Fits, ""},
        {"2005-08 file without records", file0508(1, {}), L0508, Fit::Fits, ""},
        {"09 file read as 2005-08", file09(1, 1, TwoRecords), L0508, Fit::FitsOtherLayout,
         "size, 40 bytes, fits the 09 layout, not the 2005-08 layout it was read in"},
        {"2005-08 file read as 09", file0508(1, TwoRecords), L09, Fit::FitsOtherLayout,
         "size, 32 bytes, fits the 2005-08 layout, not the 09 layout it was read in"},
        {"09 file with one byte more", file09(1, 1, TwoRecords) + counting(1), L0508,
         Fit::FitsNeither,
         "size, 41 bytes, fits neither the 2005-08 layout it was read in nor the 09 layout"},
        {"2005-08 file with eleven bytes more", file0508(1, TwoRecords) + counting(11), L0508,
         Fit::FitsNeither,
         "size, 43 bytes, fits neither the 2005-08 layout it was read in nor the 09 layout"},
        {"empty file",
         {},
         L0508,
         Fit::FitsNeither,
         "size, 0 bytes, fits neither the 2005-08 layout it was read in nor the 09 layout"},
        {"one byte read as 09", counting(1), L09, Fit::FitsNeither,
         "size, 1 byte, fits neither the 09 layout it was read in nor the 2005-08 layout"},
        {"2005-08 trailer 1", file0508(1, TwoRecords, 1), L0508, Fit::WrongTrailer,
         "last words are not 0, the trailer of the 2005-08 layout it was read in"},
        {"09 trailer 0 0", file09(1, 1, TwoRecords, 0, 0), L09, Fit::WrongTrailer,
         "last words are not 1 and 0, the trailer of the 09 layout it was read in"},
        {"09 trailer 1 1", file09(1, 1, TwoRecords, 1, 1), L09, Fit::WrongTrailer,
         "last words are not 1 and 0, the trailer of the 09 layout it was read in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyFileFit fit = fitOf(c.bytes, c.readIn);
        EXPECT_EQ(fit.fit, c.fit);
        EXPECT_EQ(fit.text(), c.text);
    }
}

} // namespace
} // namespace tovek::document
