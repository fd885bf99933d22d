/*
 * Judges from a key file's bytes whether it matches the layout it was read in, and words the
 * verdict for messages. fitOf stores the size, the trailer words and the Rookie Mode word with the
 * verdict; the methods derive the rest from those values, so the file's bytes are not needed
 * again. A compile-time check backs the rule FitsOtherLayout rests on, that no size fits both
 * layouts.
 */
#include "document/KeyFileFit.h"

#include "document/Counted.h"

#include <algorithm>

namespace tovek::document {
namespace {

// What makes a misread file recognisable: read in one layout, the other's sizes never fit.
constexpr bool sizesTellTheLayoutsApart()
{
    // With 12-byte records, 2005-08 sizes leave remainder 8 (8 fixed bytes) and 09 sizes leave 4
    // (16 fixed bytes), so the sets cannot meet.
    for (std::size_t records = 0; records < RecordSize; ++records) {
        for (const LayoutInfo& info : Layouts) {
            const std::size_t size = fixedBytes(info.layout) + RecordSize * records;
            if (sizeFitsLayout(size, otherLayout(info.layout)))
                return false;
        }
    }
    return true;
}
static_assert(sizesTellTheLayoutsApart());

std::string layoutText(FileLayout layout)
{
    return "the " + std::string(layoutName(layout)) + " layout";
}

// "0", or "1 and 0".
std::string trailerText(FileLayout layout)
{
    const std::span<const std::uint32_t> words = layoutInfo(layout).trailer;
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            text += i + 1 == words.size() ? " and " : ", ";
        text += std::to_string(words[i]);
    }
    return text;
}

} // namespace

std::optional<FileLayout> KeyFileFit::fittingLayout() const
{
    if (fit == Fit::FitsOtherLayout)
        return otherLayout(layout);
    return std::nullopt;
}

std::size_t KeyFileFit::extraBytes() const
{
    // The guard keeps the unsigned subtraction from wrapping. 30 bytes read as 2005-08 are 8 fixed
    // bytes, one record of 12 and 10 extra.
    return tooShort() ? 0 : size - fixedBytes(layout) - RecordSize * records();
}

std::span<const EditionInfo> KeyFileFit::editions() const
{
    switch (fit) {
    case Fit::Fits:
    case Fit::WrongTrailer:
        return editionsUsing(layout);
    case Fit::FitsOtherLayout:
        return editionsUsing(otherLayout(layout));
    case Fit::FitsNeither:
        break;
    }
    // No layout matched, so the size rules out no edition.
    return Editions;
}

std::string KeyFileFit::text() const
{
    const std::string sizeText = "size, " + counted(size, "byte", "bytes") + ", ";
    switch (fit) {
    case Fit::Fits:
        break;
    case Fit::FitsOtherLayout:
        return sizeText + "fits " + layoutText(otherLayout(layout)) + ", not " +
               layoutText(layout) + " it was read in";
    case Fit::FitsNeither:
        return sizeText + "fits neither " + layoutText(layout) + " it was read in nor " +
               layoutText(otherLayout(layout));
    case Fit::WrongTrailer:
        return "last words are not " + trailerText(layout) + ", the trailer of " +
               layoutText(layout) + " it was read in";
    }
    return {};
}

KeyFileFit fitOf(std::span<const std::byte> file, FileLayout layout)
{
    const LayoutInfo& info = layoutInfo(layout);
    KeyFileFit fit;
    fit.layout = layout;
    fit.size = file.size();
    if (info.hasRookieModeWord && file.size() >= RookieModeWordOffset + WordSize)
        fit.rookieModeWord = readWord(file, RookieModeWordOffset);
    // tooShort() uses the layout and size set above. Past this test the trailer words lie wholly
    // inside the file.
    if (!fit.tooShort()) {
        const std::size_t trailer = trailerOffset(file.size(), layout);
        for (std::size_t i = 0; i < info.trailer.size(); ++i)
            fit.trailer.push_back(readWord(file, trailer + WordSize * i));
    }
    // Size is judged before trailer: 8 bytes read as 09 are below its 16, yet fit 2005-08 with no
    // records, giving FitsOtherLayout.
    if (!sizeFitsLayout(file.size(), layout))
        fit.fit = sizeFitsLayout(file.size(), otherLayout(layout)) ? Fit::FitsOtherLayout
                                                                   : Fit::FitsNeither;
    else if (!std::ranges::equal(fit.trailer, info.trailer))
        fit.fit = Fit::WrongTrailer;
    return fit;
}

} // namespace tovek::document
