#include "document/KeyDocument.h"

#include "document/KeyFileError.h"
#include "document/Utf.h"

#include <algorithm>
#include <string>

namespace tovek::document {
namespace {

// The path as text, the form edition recognition takes, with the system's separators.
std::u16string pathText(std::filesystem::path fileName)
{
    fileName.make_preferred();
#ifdef _WIN32
    const std::wstring& text = fileName.native();
    return std::u16string(text.begin(), text.end());
#else
    // A Linux file name is bytes, not necessarily UTF-8.
    return fromUtf8(fileName.native());
#endif
}

void copyRecords(std::span<const std::byte> from, std::span<KeyBinding> to)
{
    for (std::size_t i = 0; i < to.size(); ++i) {
        const std::byte* record = from.data() + RecordSize * i;
        to[i] = {loadWord(record), loadWord(record + WordSize), loadWord(record + 2 * WordSize)};
    }
}

void copyRecords(std::span<const KeyBinding> from, std::span<std::byte> to)
{
    for (std::size_t i = 0; i < from.size(); ++i) {
        std::byte* record = to.data() + RecordSize * i;
        storeWord(record, from[i].keyCode);
        storeWord(record + WordSize, from[i].extra);
        storeWord(record + 2 * WordSize, from[i].actionIndex);
    }
}

void keepFixedParts(std::span<const std::byte> bytes, FileLayout layout, OpenedFile& opened)
{
    opened.size = bytes.size();
    const std::int32_t count = recordCount(static_cast<std::int64_t>(bytes.size()), layout);
    const std::size_t headEnd = std::min(bytes.size(), recordsOffset(layout));
    const std::size_t tailStart =
        count < 0 ? headEnd : headEnd + RecordSize * static_cast<std::size_t>(count);
    opened.head.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(headEnd));
    opened.tailOffset = tailStart;
    opened.tail.assign(bytes.begin() + static_cast<std::ptrdiff_t>(tailStart), bytes.end());
}

} // namespace

std::uint32_t OpenedFile::word(std::size_t offset) const
{
    if (offset < head.size())
        return readWord(head, offset);
    if (offset >= tailOffset)
        return readWord(tail, offset - tailOffset);
    return 0;
}

void KeyDocument::setKeyCode(std::size_t row, std::uint32_t code)
{
    KeyBinding& binding = m_bindings.at(row);
    m_duplicates.keyCodeChanged(row, binding.keyCode, code);
    binding.keyCode = code;
    m_modified = true;
}

void KeyDocument::setRookieMode(bool on)
{
    m_rookieMode = on;
    m_modified = true;
}

void KeyDocument::setContent(KeyContent content)
{
    // The duplicate analysis refers to the bindings where they are: made afresh for
    // the new ones.
    m_duplicates = DuplicateKeys();
    m_bindings = std::move(content.bindings);
    m_header = content.header;
    m_rookieMode = content.rookieMode;
    m_duplicates = DuplicateKeys(m_bindings);
    m_modified = true;
}

void KeyDocument::restart(const std::filesystem::path& fileName)
{
    clear();
    m_fileName = fileName;
    m_stamp.reset();
}

OpenedFile KeyDocument::open(const std::filesystem::path& fileName,
                             const EditionChoice& chooseEdition, FileKinds kinds)
{
    restart(normalFilePath(fileName));
    FileStamp stamp;
    std::vector<std::byte> bytes = loadWholeFile(m_fileName, kinds, &stamp);
    // The edition is chosen once the file is found readable, before it is read in that
    // edition's layout.
    OpenedFile opened;
    const std::optional<Edition> recognised = recognizeEdition(pathText(m_fileName));
    opened.recognised = recognised.has_value();
    opened.edition = chooseEdition(recognised);
    const FileLayout layout = layoutFor(opened.edition);
    read(bytes, layout);
    keepFixedParts(bytes, layout, opened);
    m_stamp = stamp;
    return opened;
}

OpenedFile KeyDocument::open(std::vector<std::byte> bytes, std::optional<Edition> edition)
{
    restart({});
    OpenedFile opened;
    opened.edition = edition;
    read(bytes, layoutFor(edition));
    keepFixedParts(bytes, layoutFor(edition), opened);
    return opened;
}

void KeyDocument::clear()
{
    m_duplicates = DuplicateKeys();
    m_bindings.clear();
    m_fileBytes.clear();
    m_fileLayout.reset();
}

void KeyDocument::read(std::span<const std::byte> bytes, FileLayout layout)
{
    m_fileBytes.assign(bytes.begin(), bytes.end());
    m_fileLayout = layout;
    m_header = readWord(bytes, 0);
    m_rookieMode = layout == FileLayout::Layout09 && readWord(bytes, WordSize) == 1;
    const std::int32_t count = recordCount(static_cast<std::int64_t>(bytes.size()), layout);
    if (count < 0) {
        m_fileLayout.reset(); // nothing read that could be saved
        throw KeyFileTooShortError("List capacity out of bounds (" + std::to_string(count) + ")",
                                   bytes.size(), layout);
    }

    // Sized once: the bindings never move afterwards, which the duplicate analysis needs.
    // The records lie whole inside the file: the count leaves room for them.
    const std::size_t first = m_bindings.size();
    m_bindings.resize(first + static_cast<std::size_t>(count));
    // A file shorter than its fixed words holds no records, and no span starts past its end.
    if (count > 0)
        copyRecords(bytes.subspan(recordsOffset(layout)), std::span(m_bindings).subspan(first));
    m_duplicates = DuplicateKeys(m_bindings);
}

std::vector<std::byte> KeyDocument::toBytes(FileLayout layout) const
{
    const bool is09 = layout == FileLayout::Layout09;
    std::vector<std::byte> out;
    out.reserve(fixedBytes(layout) + RecordSize * m_bindings.size());
    appendWord(out, m_header);
    if (is09)
        appendWord(out, m_rookieMode ? 1 : 0);
    const std::size_t records = out.size();
    out.resize(records + RecordSize * m_bindings.size());
    copyRecords(m_bindings, std::span(out).subspan(records));
    appendTrailer(out, layout);
    return out;
}

void KeyDocument::save(FileLayout layout, FileKinds kinds)
{
    std::vector<std::byte> bytes = toBytes(layout);
    FileStamp stamp;
    saveFile(m_fileName, bytes, kinds, &stamp);
    m_stamp = stamp;
    m_fileBytes = std::move(bytes);
    m_fileLayout = layout;
    m_modified = false;
}

void KeyDocument::saveAs(const std::filesystem::path& fileName, FileLayout layout, FileKinds kinds)
{
    m_fileName = normalFilePath(fileName);
    m_stamp.reset();
    save(layout, kinds);
}

Misfit KeyDocument::misfit() const
{
    return m_fileLayout ? misfitOf(m_fileBytes, *m_fileLayout) : Misfit::None;
}

std::string KeyDocument::misfitText() const
{
    return m_fileLayout ? document::misfitText(misfit(), m_fileBytes.size(), *m_fileLayout)
                        : std::string();
}

bool KeyDocument::changedOnDisk() const
{
    if (!m_stamp || m_fileName.empty() || !fileStamp(m_fileName))
        return false;
    // A key file is small enough to compare whole: a time stamp set back by a copy or
    // sync tool hides a change that its bytes show.
    FileStamp now;
    try {
        if (loadWholeFile(m_fileName, FileKinds::RegularOnly, &now) != m_fileBytes)
            return true;
    } catch (const KeyFileError&) {
        return true; // what was read can no longer be: it is not that file any more
    }
    return now.device != m_stamp->device || now.inode != m_stamp->inode;
}

} // namespace tovek::document
