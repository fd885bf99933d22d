#include "document/KeyDocument.h"

#include "document/KeyFileError.h"
#include "document/Utf.h"

#include <bit>
#include <cstring>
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

// The file's records are the bindings' own bytes on a little-endian machine.
void copyRecords(std::span<const std::byte> from, std::span<KeyBinding> to)
{
    if (to.empty()) // memcpy takes no null pointers, which empty spans may hold
        return;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(to.data(), from.data(), to.size_bytes());
    } else {
        for (std::size_t i = 0; i < to.size(); ++i) {
            const std::byte* record = from.data() + RecordSize * i;
            to[i] = {loadWord(record), loadWord(record + 4), loadWord(record + 8)};
        }
    }
}

void copyRecords(std::span<const KeyBinding> from, std::span<std::byte> to)
{
    if (from.empty())
        return;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(to.data(), from.data(), from.size_bytes());
    } else {
        for (std::size_t i = 0; i < from.size(); ++i) {
            std::byte* record = to.data() + RecordSize * i;
            storeWord(record, from[i].keyCode);
            storeWord(record + 4, from[i].extra);
            storeWord(record + 8, from[i].actionIndex);
        }
    }
}

} // namespace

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

OpenedFile KeyDocument::open(const std::filesystem::path& fileName,
                             const EditionChoice& chooseEdition, FileKinds kinds)
{
    clear();
    m_fileName = normalFilePath(fileName);
    m_stamp.reset();
    OpenedFile opened;
    FileStamp stamp;
    opened.bytes = loadWholeFile(m_fileName, kinds, &stamp);
    m_stamp = stamp;
    const std::optional<Edition> recognised = recognizeEdition(pathText(m_fileName));
    opened.recognised = recognised.has_value();
    opened.edition = chooseEdition(recognised);
    read(opened.bytes, layoutFor(opened.edition));
    return opened;
}

OpenedFile KeyDocument::open(std::vector<std::byte> bytes, Edition edition)
{
    clear();
    m_fileName.clear();
    m_stamp.reset();
    OpenedFile opened;
    opened.bytes = std::move(bytes);
    opened.edition = edition;
    read(opened.bytes, layoutFor(opened.edition));
    return opened;
}

void KeyDocument::clear()
{
    m_duplicates = DuplicateKeys();
    std::vector<KeyBinding>().swap(m_bindings);
}

void KeyDocument::read(std::span<const std::byte> bytes, FileLayout layout)
{
    m_header = readWord(bytes, 0);
    m_rookieMode = layout == FileLayout::Layout09 && readWord(bytes, WordSize) == 1;
    const std::int32_t count = recordCount(static_cast<std::int64_t>(bytes.size()), layout);
    if (count < 0)
        throw KeyFileTooShortError("List capacity out of bounds (" + std::to_string(count) + ")",
                                   bytes.size(), layout);

    // Sized once: the bindings never move afterwards, which the duplicate analysis needs.
    // The records lie whole inside the file: the count leaves room for them.
    const std::size_t first = m_bindings.size();
    m_bindings.resize(first + static_cast<std::size_t>(count));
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
    if (is09)
        appendWord(out, 1);
    appendWord(out, 0);
    return out;
}

void KeyDocument::save(FileLayout layout, FileKinds kinds)
{
    FileStamp stamp;
    saveFile(m_fileName, toBytes(layout), kinds, &stamp);
    m_stamp = stamp;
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
    if (!m_stamp || m_fileName.empty())
        return false;
    const std::optional<FileStamp> now = fileStamp(m_fileName);
    return now && *now != *m_stamp;
}

} // namespace tovek::document
