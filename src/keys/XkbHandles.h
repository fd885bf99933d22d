#pragma once

#include <memory>
#include <xkbcommon/xkbcommon.h>

namespace tovek::keys::xkb {

// Owners of xkbcommon's objects (and of the connections the X backend opens).
template <auto Free> struct Deleter
{
    template <typename T> void operator()(T* object) const { Free(object); }
};
using Context = std::unique_ptr<xkb_context, Deleter<xkb_context_unref>>;
using Keymap = std::unique_ptr<xkb_keymap, Deleter<xkb_keymap_unref>>;
using State = std::unique_ptr<xkb_state, Deleter<xkb_state_unref>>;

// A context that prints nothing short of a critical fault: a layout or keymap that xkb
// cannot read is an answer here (the names fall back), not something to print.
Context newContext(xkb_context_flags flags);

} // namespace tovek::keys::xkb
