#pragma once

#include "document/Edition.h"
#include "document/Finding.h"
#include "document/KeyDocument.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tovek::document {

inline constexpr std::size_t AllRows = std::numeric_limits<std::size_t>::max();

// What a player should know about a key file that Open read into `document`: a size that
// does not fit the layout (too short, or bytes after the last whole record that the next
// save drops), trailer words other than the layout's, a Rookie Mode word other than 0
// and 1, action indices the edition's tables have no row for (one finding per row), and
// key codes bound to more than one row (one finding per code). Empty when there is
// nothing to say. At most `listedRows` unknown actions and rows of each shared key are
// kept, the rest counted, for a report short enough to read.
std::vector<Finding> checkKeyFile(const KeyDocument& document, const OpenedFile& opened,
                                  std::size_t listedRows = AllRows);

// The findings of the fit alone, for a file too short for Open to read in the layout of
// `edition` (see KeyFileTooShortError).
std::vector<Finding> checkKeyFileFit(const KeyFileFit& fit, std::optional<Edition> edition);

// How a finding's text names a key code; empty for a key without a name.
using KeyNaming = std::function<std::u16string(std::uint32_t code)>;

// The finding as one sentence in UTF-8, naming at most `listedRows` of its rows and
// counting the rest: "key "A" (code 30) is bound to 2 rows: row 1 "Pause", row 4 "Pause"".
// Keys are named by `keyNaming`, without one as the editor's list names them
// (keys::keyName). A size that fits the other layout is said, but not how each program
// picks an edition: that is for the caller to add.
std::string findingText(const Finding& finding, std::size_t listedRows = AllRows,
                        const KeyNaming& keyNaming = {});

} // namespace tovek::document
