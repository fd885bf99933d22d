#pragma once

#include "document/Edition.h"
#include "document/KeyDocument.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tovek::cli {

// Finds the binding a player means by a row number or an action name, in a document
// read as one edition (or none). Accepted text:
//
//   #N        row N as "show" prints it, counting from 1 ("#17"); a plain N ("17") too
//   NAME      an action name as "show" prints it ("Speed Burst", "F1", "Unknown action
//             40"), letters A-Z in any case. An exact name wins; else the start of one
//             name will do ("speed" for "Speed Burst"). A name or start that fits
//             several rows is refused with them: give more of the name, or #ROW (an
//             action bound in two rows is only told apart by its row).
//
// Every refusal is a UsageError of one line.
class BindingSelector final
{
public:
    // Keeps a reference to `document`, which must outlive the selector and keep its rows.
    BindingSelector(const document::KeyDocument& document,
                    std::optional<document::Edition> edition);

    // The index (from 0) of the binding `text` selects.
    std::size_t row(std::string_view text) const;

    // Like row(), for a setup that may come from another edition: nothing when no row's
    // action has the name (or, with `startsToo`, a name that starts with it), so that
    // the caller can pass it over.
    std::optional<std::size_t> rowIfBound(std::string_view text, bool startsToo) const;

private:
    std::size_t numberedRow(std::string_view digits, std::string_view text) const;
    std::optional<std::size_t> namedRow(std::string_view text, bool startsToo) const;
    // Refuses `text`, which fits no row: naming the action when the edition has it.
    [[noreturn]] void refuseUnbound(std::string_view text) const;

    const document::KeyDocument& m_document;
    std::optional<document::Edition> m_edition;
};

} // namespace tovek::cli
