#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tovek::cli {

// A FILE or OUT argument, which arrives as UTF-8 (main converts the Windows command
// line). Elsewhere the bytes are kept as they are: a Linux file name need not be UTF-8.
std::filesystem::path pathFromArgument(std::string_view argument);

// The full path the editor's open dialog would hand over for `fileName`: absolute, with
// the system's separators and without "." steps, which would otherwise hide the folder
// name the edition is recognised by. ".." stays: past a symbolic link it does not mean
// the folder before it, and the file read and written must be the one that was named.
std::filesystem::path fullPath(const std::filesystem::path& fileName);

} // namespace tovek::cli
