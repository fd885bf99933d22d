#pragma once

#include "document/Edition.h"
#include "document/FileAccess.h"
#include "document/KeyBinding.h"
#include "document/KeyFileFit.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tovek::document {

// The header word of a document that has read no file (bytes 02 52 41 45).
inline constexpr std::uint32_t DefaultHeader = 0x45415202;

// Picks the edition a file is read as (or none), once it is in memory: told the edition
// its folder's name stands for, or nothing when the name stands for none.
using EditionChoice = std::function<std::optional<Edition>(std::optional<Edition> recognised)>;

// What Open learnt about the file besides its bindings: how it fits the layout it was
// read in (its size and the words around the records), which the checks of a file look
// at, and how its edition was chosen.
struct OpenedFile
{
    KeyFileFit fit;
    std::optional<Edition> edition; // the edition it was read as, if any
    bool recognised = false;        // the folder's name stood for an edition
};

// One key file in memory: its bindings in file order, the words carried from reading
// to writing, its name and whether it has changed since it was last saved. Every
// change goes through this class, which keeps the modified flag. Which layout is read
// or written is the caller's choice, made from the edition selected at that moment.
class KeyDocument final
{
public:
    const std::vector<KeyBinding>& bindings() const { return m_bindings; }
    std::size_t bindingCount() const { return m_bindings.size(); }
    const KeyBinding& binding(std::size_t row) const { return m_bindings[row]; }
    std::uint32_t header() const { return m_header; }
    bool rookieMode() const { return m_rookieMode; }
    const std::filesystem::path& fileName() const { return m_fileName; }
    bool isModified() const { return m_modified; }
    // The stamp of the file as last read or written, if any.
    const std::optional<FileStamp>& stamp() const { return m_stamp; }

    // Gives binding `row` the key `code` and marks the document modified, also when
    // the code is the one it had.
    void setKeyCode(std::size_t row, std::uint32_t code);
    // Sets Rookie Mode and marks the document modified.
    void setRookieMode(bool on);
    // The player has chosen to let the changes go (not to save them): clears the
    // modified flag, which Open would otherwise carry over to the next file.
    void discardChanges() { m_modified = false; }

    // Open: frees every binding, takes `fileName` (made absolute and normal, see
    // normalFilePath) as the document's name, loads the whole file (of `kinds`; see
    // loadWholeFile), recognises the edition from the folder that holds it, lets
    // `chooseEdition` pick the edition to read it as, and reads it in that edition's layout.
    // Leaves the modified flag alone. Throws KeyFileError when the file cannot be loaded and
    // KeyFileTooShortError when it cannot be read; the document is then empty but keeps the
    // name (and, after a failed read, the header read so far).
    OpenedFile open(const std::filesystem::path& fileName, const EditionChoice& chooseEdition,
                    FileKinds kinds = FileKinds::RegularOnly);

    // Open of a file that is already in memory and has no name, such as a pipe: frees
    // every binding, forgets the file name and reads `bytes` in the layout of
    // `edition` (or none). Throws KeyFileTooShortError as the other Open does.
    OpenedFile open(std::vector<std::byte> bytes, std::optional<Edition> edition);

    // Frees every binding and forgets the file as read.
    void clear();

    // Parses a key file already in memory, in `layout`, appending its records: call it
    // on a cleared document, as Open does. Sets the header and Rookie Mode first, then
    // the records; a file too short for the layout's fixed words throws
    // KeyFileTooShortError "List capacity out of bounds (-1)" with no records read.
    // Words beyond the end of a short file read as zero. The bytes are kept as the file
    // read (see fit and changedOnDisk); KeyFileTooShortError carries their fit.
    void read(std::span<const std::byte> bytes, FileLayout layout);

    // The file image of the document in `layout`.
    std::vector<std::byte> toBytes(FileLayout layout) const;

    // Writes the file image to fileName() with saveFile and clears the modified flag.
    // Throws KeyFileError "Cannot create file ..." and leaves the file and the flag as
    // they were on failure.
    void save(FileLayout layout, FileKinds kinds = FileKinds::RegularOnly);
    // Takes `fileName` (made absolute and normal) as the document's name, then saves.
    void saveAs(const std::filesystem::path& fileName, FileLayout layout,
                FileKinds kinds = FileKinds::RegularOnly);

    // How the file as last read or written fits the layout it was read or written in;
    // Fit::Fits when there is no such file. Both programs ask (or refuse) before saving
    // a document whose file does not fit.
    const KeyFileFit& fit() const { return m_fit; }

    // True when the file on disk is no longer the one this document last read or
    // wrote: its bytes differ from those read or written, or another file took its name
    // (another program rewrote it, even keeping its time stamp, or replaced it). False
    // when the document has read or written no named file, or the file is gone.
    bool changedOnDisk() const;

private:
    // Lets go of what the document held and takes `fileName` as its name.
    void restart(const std::filesystem::path& fileName);

    std::vector<KeyBinding> m_bindings;
    std::uint32_t m_header = DefaultHeader;
    bool m_rookieMode = false;
    std::filesystem::path m_fileName;
    std::optional<FileStamp> m_stamp;   // of the file as last read or written
    std::vector<std::byte> m_fileBytes; // that file's bytes
    KeyFileFit m_fit;                   // and how they fit the layout read or written in
    bool m_modified = false;
};

} // namespace tovek::document
