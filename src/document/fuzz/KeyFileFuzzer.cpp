// Feeds arbitrary bytes to the key file reader under both layouts and checks that
// whatever is read survives a write and a second read unchanged.
#include "document/KeyDocument.h"
#include "document/KeyFileError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

void roundTrip(std::span<const std::byte> input, tovek::FileLayout layout)
{
    tovek::KeyDocument first;
    try {
        first.ReadBindings(input, layout);
    } catch (const tovek::KeyFileError&) {
        // Only a file too short for the 09 layout's fixed words may be refused.
        if (layout != tovek::FileLayout::Layout09 || input.size() > 4)
            std::abort();
        return;
    }
    const std::vector<std::byte> written = first.ToBytes(layout);

    tovek::KeyDocument second;
    second.ReadBindings(written, layout);
    if (second.FHeader != first.FHeader || second.FRookieMode != first.FRookieMode ||
        second.FBindings.size() != first.FBindings.size())
        std::abort();
    for (std::size_t i = 0; i < first.FBindings.size(); ++i) {
        const tovek::TKeyBinding& a = first.FBindings[i];
        const tovek::TKeyBinding& b = second.FBindings[i];
        if (a.ScanCode != b.ScanCode || a.Extra != b.Extra || a.ActionIndex != b.ActionIndex)
            std::abort();
    }
    // A written file is canonical: writing it again changes nothing.
    if (second.ToBytes(layout) != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::byte> input(reinterpret_cast<const std::byte*>(data), size);
    roundTrip(input, tovek::FileLayout::Layout2005to08);
    roundTrip(input, tovek::FileLayout::Layout09);
    return 0;
}
