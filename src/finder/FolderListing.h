#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>

namespace tovek::finder {

// One entry of a folder, of the kind the folder's listing gives.
struct FolderEntry
{
    enum class Kind
    {
        Folder,
        File,
        Link, // a symbolic link (on Windows also a junction), not followed
        Other,
    };
    std::filesystem::path name; // the entry's name alone
    Kind kind = Kind::Other;
};

// Calls `entry` for each entry of `folder` but "." and ".." and those whose names are not
// text (see isTextName), in the system's order, until it returns false. The kinds come with the
// listing itself (the entry types of readdir, the attributes of FindFirstFileExW): only an entry
// whose kind the file system leaves unknown is looked up on its own, and the number of those
// lookups is returned. A folder that cannot be read lists nothing.
std::size_t listFolder(const std::filesystem::path& folder,
                       const std::function<bool(const FolderEntry&)>& entry);

// Whether `path` is a name the programs can show and be given back: always on Windows,
// whose names are UTF-16; on Linux, where names are bytes, when they are UTF-8. A file
// in a folder named in another encoding (Latin-1 from an old archive, say) cannot be
// told to the player nor opened by its name from the editor's lists.
bool isTextName(const std::filesystem::path& path);

} // namespace tovek::finder
