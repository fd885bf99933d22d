#pragma once

#include "document/Edition.h"
#include "document/KeyDocument.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

namespace tovek::cli {

// A key file read the way the editor's Open reads it.
struct OpenedKeyFile
{
    std::vector<std::byte> bytes; // the file as loaded, for the checks that look past Open
    document::Edition edition = document::NoEdition; // the edition it was read as
    bool recognised = false;                         // the edition came from the folder's name
    document::KeyDocument document;                  // FFileName holds the full path
};

// Loads the whole file, recognises the edition from the folder that holds it when
// `choice` is empty (auto; no match leaves none), and reads the header, Rookie Mode and
// records in that edition's layout. Throws document::KeyFileError: "Cannot open file ..." as the
// core words it, or, for a file too short for the 09 layout, a message naming the file
// and its size before the core's "List capacity out of bounds (-1)".
OpenedKeyFile OpenKeyFile(const std::filesystem::path& fileName,
                          std::optional<document::Edition> choice);

} // namespace tovek::cli
