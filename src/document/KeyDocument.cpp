#include "document/KeyDocument.h"

#include "document/KeyFileError.h"
#include "document/Utf.h"

#include <string>
#include <utility>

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

} // namespace

void KeyDocument::setKeyCode(std::size_t row, std::uint32_t code)
{
    m_bindings.at(row).keyCode = code;
    m_modified = true;
}

void KeyDocument::setRookieMode(bool on)
{
    m_rookieMode = on;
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
    read(bytes, layoutFor(opened.edition));
    opened.fit = m_fit;
    m_stamp = stamp;
    return opened;
}

OpenedFile KeyDocument::open(std::vector<std::byte> bytes, std::optional<Edition> edition)
{
    restart({});
    OpenedFile opened;
    opened.edition = edition;
    read(bytes, layoutFor(edition));
    opened.fit = m_fit;
    return opened;
}

void KeyDocument::clear()
{
    m_bindings.clear();
    m_fileBytes.clear();
    m_fit = {};
}

void KeyDocument::read(std::span<const std::byte> bytes, FileLayout layout)
{
    m_fileBytes.assign(bytes.begin(), bytes.end());
    m_fit = fitOf(bytes, layout);
    m_header = readWord(bytes, 0);
    m_rookieMode =
        layoutInfo(layout).hasRookieModeWord && readWord(bytes, RookieModeWordOffset) == 1;
    const std::int32_t count = recordCount(static_cast<std::int64_t>(bytes.size()), layout);
    if (count < 0) {
        KeyFileFit fit = std::exchange(m_fit, {}); // nothing read that could be saved
        throw KeyFileTooShortError("List capacity out of bounds (" + std::to_string(count) + ")",
                                   std::move(fit));
    }

    // The records lie whole inside the file: the count leaves room for them.
    const std::size_t first = m_bindings.size();
    m_bindings.resize(first + static_cast<std::size_t>(count));
    // A file shorter than its fixed words holds no records, and no span starts past its end.
    if (count > 0)
        copyRecords(bytes.subspan(recordsOffset(layout)), std::span(m_bindings).subspan(first));
}

std::vector<std::byte> KeyDocument::toBytes(FileLayout layout) const
{
    std::vector<std::byte> out;
    out.reserve(fixedBytes(layout) + RecordSize * m_bindings.size());
    appendWord(out, m_header);
    if (layoutInfo(layout).hasRookieModeWord)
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
    m_fit = fitOf(bytes, layout);
    m_fileBytes = std::move(bytes);
    m_modified = false;
}

void KeyDocument::saveAs(const std::filesystem::path& fileName, FileLayout layout, FileKinds kinds)
{
    m_fileName = normalFilePath(fileName);
    m_stamp.reset();
    save(layout, kinds);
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
