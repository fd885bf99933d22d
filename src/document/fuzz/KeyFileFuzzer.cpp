// Feeds arbitrary bytes to the key file reader under both layouts and checks that
// whatever is read survives a write and a second read unchanged, and that what is
// written fits its layout.
#include "document/KeyDocument.h"
#include "document/KeyFileError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

void roundTrip(std::span<const std::byte> input, tovek::document::FileLayout layout)
{
    tovek::document::KeyDocument first;
    try {
        first.read(input, layout);
    } catch (const tovek::document::KeyFileError&) {
        // Only a file too short for the 09 layout's fixed words may be refused.
        if (layout != tovek::document::FileLayout::Layout09 || input.size() > 4)
            std::abort();
        return;
    }
    const std::vector<std::byte> written = first.toBytes(layout);
    // What a layout writes fits it, whatever was read.
    if (tovek::document::fitOf(written, layout).fit != tovek::document::Fit::Fits)
        std::abort();

    tovek::document::KeyDocument second;
    second.read(written, layout);
    if (second.header() != first.header() || second.rookieMode() != first.rookieMode() ||
        second.bindings().size() != first.bindings().size())
        std::abort();
    for (std::size_t i = 0; i < first.bindings().size(); ++i) {
        const tovek::document::KeyBinding& a = first.bindings()[i];
        const tovek::document::KeyBinding& b = second.bindings()[i];
        if (a.keyCode != b.keyCode || a.extra != b.extra || a.actionIndex != b.actionIndex)
            std::abort();
    }
    // A written file is canonical: writing it again changes nothing.
    if (second.toBytes(layout) != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::byte> input(reinterpret_cast<const std::byte*>(data), size);
    roundTrip(input, tovek::document::FileLayout::Layout2005to08);
    roundTrip(input, tovek::document::FileLayout::Layout09);
    return 0;
}
