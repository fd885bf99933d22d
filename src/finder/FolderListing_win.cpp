#include "finder/FolderListing.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <string>
#include <windows.h>

namespace tovek::finder {

bool isTextName(const std::filesystem::path&)
{
    return true;
}

std::size_t listFolder(const std::filesystem::path& folder,
                       const std::function<bool(const FolderEntry&)>& entry)
{
    std::wstring pattern = folder.native();
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found = {};
    // The basic information (no short names) in large batches: the attributes of every
    // entry come with the listing.
    HANDLE listing = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                      FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (listing == INVALID_HANDLE_VALUE)
        return 0;
    FolderEntry listed;
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const DWORD attributes = found.dwFileAttributes;
        // Links and junctions lead elsewhere; other reparse points (cloud files, dedup)
        // are the folders and files they look like.
        const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                          (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
                           found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
        if (link)
            listed.kind = FolderEntry::Kind::Link;
        else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            listed.kind = FolderEntry::Kind::Folder;
        else if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
            listed.kind = FolderEntry::Kind::Other;
        else
            listed.kind = FolderEntry::Kind::File;
        listed.name = std::wstring(name);
        if (!entry(listed))
            break;
    } while (FindNextFileW(listing, &found));
    FindClose(listing);
    return 0;
}

} // namespace tovek::finder
