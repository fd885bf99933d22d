/*
 * Lists one folder with readdir and hands its entries, name and kind, to a callback. The kind
 * comes from the listing where the file system gives it, else from a stat call, and the number of
 * those calls is returned. Names that do not survive a UTF-8 round trip are left out.
 */
#include "document/Utf.h"
#include "finder/FolderListing.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace tovek::finder {

namespace {

FolderEntry::Kind kindOfMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return FolderEntry::Kind::Folder;
    if (S_ISREG(mode))
        return FolderEntry::Kind::File;
    if (S_ISLNK(mode))
        return FolderEntry::Kind::Link;
    return FolderEntry::Kind::Other;
}

} // namespace

bool isTextName(const std::filesystem::path& path)
{
    const std::string& name = path.native();
    return document::toUtf8(document::fromUtf8(name)) == name;
}

std::size_t listFolder(const std::filesystem::path& folder,
                       const std::function<bool(const FolderEntry&)>& entry)
{
    DIR* listing = opendir(folder.c_str());
    // A folder that cannot be opened also gives 0, the same as one that needed no lookups.
    if (listing == nullptr)
        return 0;
    std::size_t lookups = 0;
    // Reused for the whole listing, so a callback must copy what it keeps.
    FolderEntry listed;
    while (const dirent* next = readdir(listing)) {
        const char* name = next->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || !isTextName(name))
            continue;
        switch (next->d_type) {
        case DT_DIR:
            listed.kind = FolderEntry::Kind::Folder;
            break;
        case DT_REG:
            listed.kind = FolderEntry::Kind::File;
            break;
        case DT_LNK:
            listed.kind = FolderEntry::Kind::Link;
            break;
        case DT_UNKNOWN: {
            // Some file systems (and old XFS, ReiserFS) give no types: ask for this one.
            ++lookups;
            struct stat status = {};
            // Not following links lets kindOfMode see the link itself. On failure the entry is
            // skipped, though its lookup stays counted.
            if (fstatat(dirfd(listing), name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            listed.kind = kindOfMode(status.st_mode);
            break;
        }
        default:
            listed.kind = FolderEntry::Kind::Other;
            break;
        }
        listed.name = name;
        if (!entry(listed))
            break;
    }
    closedir(listing);
    return lookups;
}

} // namespace tovek::finder
