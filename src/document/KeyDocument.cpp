#include "document/KeyDocument.h"

#include "document/FileErrors.h"
#include "document/KeyFileError.h"
#include "document/KeyFileImage.h"
#include "document/Utf.h"

#include <algorithm>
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

// Where a file of `size` bytes keeps what is not its records, in `layout`.
struct Regions
{
    std::size_t headEnd = 0;   // the bytes before the first record end here
    std::size_t count = 0;     // whole records after them
    std::size_t tailStart = 0; // the bytes after the last whole record start here
};

// Nothing when the file is too short for the layout's fixed words.
std::optional<Regions> regionsOf(std::uint64_t size, FileLayout layout)
{
    const std::int32_t count = recordCount(static_cast<std::int64_t>(size), layout);
    if (count < 0)
        return std::nullopt;
    Regions regions;
    regions.headEnd =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, recordsOffset(layout)));
    regions.count = static_cast<std::size_t>(count);
    regions.tailStart = regions.headEnd + RecordSize * regions.count;
    return regions;
}

void keepFixedParts(std::span<const std::byte> bytes, FileLayout layout, OpenedFile& opened)
{
    opened.size = bytes.size();
    const std::optional<Regions> regions = regionsOf(bytes.size(), layout);
    const std::size_t headEnd =
        regions ? regions->headEnd : std::min(bytes.size(), recordsOffset(layout));
    const std::size_t tailStart = regions ? regions->tailStart : headEnd;
    opened.head.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(headEnd));
    opened.tailOffset = tailStart;
    opened.tail.assign(bytes.begin() + static_cast<std::ptrdiff_t>(tailStart), bytes.end());
}

// Takes a file as it is read, in the places its size gives it: the bytes before the
// records and those after them apart, the records where the kind of reading wants them.
// A file that tells no size or is too short for the layout is gathered whole, and so are
// the bytes of one that grew past the size it told.
class RegionReceiver : public ByteReceiver
{
public:
    explicit RegionReceiver(const std::function<FileLayout()>& chooseLayout)
        : m_chooseLayout(chooseLayout)
    {}

    void begin(std::optional<std::uint64_t> size) override
    {
        m_layout = m_chooseLayout();
        m_size = size.value_or(0);
        if (size)
            m_regions = regionsOf(*size, m_layout);
        if (m_regions) {
            m_head.resize(m_regions->headEnd);
            m_tail.resize(static_cast<std::size_t>(*size - m_regions->tailStart));
            prepareRecords(m_regions->count);
        }
    }

    std::span<std::byte> space() override
    {
        m_inRecords = false;
        if (!m_regions || m_done >= m_size) {
            m_gathering = true;
            if (m_gatheredSize == m_gathered.size())
                m_gathered.resize(std::max(2 * m_gatheredSize, std::size_t{64} * 1024));
            return std::span(m_gathered).subspan(m_gatheredSize);
        }
        const auto done = static_cast<std::size_t>(m_done);
        if (done < m_regions->headEnd)
            return std::span(m_head).subspan(done);
        if (done < m_regions->tailStart) {
            m_inRecords = true;
            return recordSpace(done - m_regions->headEnd, m_regions->tailStart - done);
        }
        return std::span(m_tail).subspan(done - m_regions->tailStart);
    }

    void received(std::size_t count) override
    {
        m_done += count;
        if (m_gathering) {
            m_gatheredSize += count;
            m_gathering = false;
        }
        if (m_inRecords)
            recordsReceived(count, m_done == m_regions->tailStart);
        receivedAny();
    }

    FileLayout layout() const { return m_layout; }

    // True when the file was read into its places as its size said.
    bool readAsTold() const { return m_regions && m_done == m_size && m_gatheredSize == 0; }

    void keepFixedParts(OpenedFile& opened)
    {
        opened.size = static_cast<std::size_t>(m_size);
        opened.head = std::move(m_head);
        opened.tailOffset = m_regions->tailStart;
        opened.tail = std::move(m_tail);
    }

protected:
    // Room for `count` records, before any byte is read.
    virtual void prepareRecords(std::size_t count) = 0;
    // Where the records' bytes from `inRecords` on go; `left` of them are still to come.
    virtual std::span<std::byte> recordSpace(std::size_t inRecords, std::size_t left) = 0;
    // `count` bytes went to the last recordSpace(); `last` when they end the records.
    virtual void recordsReceived(std::size_t count, bool last) = 0;
    virtual void receivedAny() {}

    // The file's records that came in its own byte order, in the machine's.
    static void toMachineOrder(std::span<KeyBinding> records)
    {
        if constexpr (std::endian::native != std::endian::little) {
            for (KeyBinding& binding : records) {
                const auto* record = reinterpret_cast<const std::byte*>(&binding);
                binding = {loadWord(record), loadWord(record + 4), loadWord(record + 8)};
            }
        }
    }

    std::uint64_t done() const { return m_done; }
    std::uint64_t size() const { return m_size; }
    std::uint64_t gatheredSize() const { return m_gatheredSize; }
    const std::optional<Regions>& regions() const { return m_regions; }
    std::span<const std::byte> head() const { return m_head; }
    std::span<const std::byte> tail() const { return m_tail; }
    std::vector<std::byte>& gathered()
    {
        m_gathered.resize(m_gatheredSize);
        return m_gathered;
    }

private:
    const std::function<FileLayout()>& m_chooseLayout;
    FileLayout m_layout = FileLayout::Layout2005to08;
    std::uint64_t m_size = 0;
    std::optional<Regions> m_regions;
    std::uint64_t m_done = 0;
    std::vector<std::byte> m_head;
    std::vector<std::byte> m_tail;
    std::vector<std::byte> m_gathered;
    std::size_t m_gatheredSize = 0;
    bool m_gathering = false;
    bool m_inRecords = false;
};

// Open's reading: the records straight into the bindings, telling the progress.
class KeyFileReader final : public RegionReceiver
{
public:
    static constexpr std::size_t Chunk = std::size_t{4} * 1024 * 1024;

    KeyFileReader(std::vector<KeyBinding>& bindings, const std::function<FileLayout()>& layout,
                  const ReadProgress& progress)
        : RegionReceiver(layout), m_bindings(bindings), m_progress(progress)
    {}

    // True when the file was read into its places as its size said; otherwise all of
    // it is in `bytes`.
    bool inPlace(std::vector<std::byte>& bytes)
    {
        if (readAsTold()) {
            toMachineOrder(m_bindings);
            return true;
        }
        // Put together what went where, as the file holds it.
        const auto placed = static_cast<std::size_t>(std::min(done() - gatheredSize(), size()));
        const std::vector<std::byte>& rest = gathered();
        bytes.reserve(placed + rest.size());
        if (regions()) {
            const std::span<const std::byte> records = std::as_bytes(std::span(m_bindings));
            bytes.insert(bytes.end(), head().begin(), head().end());
            bytes.insert(bytes.end(), records.begin(), records.end());
            bytes.insert(bytes.end(), tail().begin(), tail().end());
            bytes.resize(placed);
        }
        bytes.insert(bytes.end(), rest.begin(), rest.end());
        std::vector<KeyBinding>().swap(m_bindings);
        return false;
    }

private:
    void prepareRecords(std::size_t count) override
    {
        m_bindings.reserve(count);
        m_bindings.resize(count);
    }
    std::span<std::byte> recordSpace(std::size_t inRecords, std::size_t left) override
    {
        return std::as_writable_bytes(std::span(m_bindings))
            .subspan(inRecords, std::min(left, Chunk));
    }
    void recordsReceived(std::size_t, bool) override {}
    void receivedAny() override
    {
        if (m_progress)
            m_progress(done(), std::max(done(), size()));
    }

    std::vector<KeyBinding>& m_bindings;
    const ReadProgress& m_progress;
};

// A listing's reading: the records pass through a buffer of bounded size to the
// visitor.
class RecordScanner final : public RegionReceiver
{
public:
    static constexpr std::size_t ChunkRecords = 64 * 1024;

    RecordScanner(const std::function<FileLayout()>& layout, const RecordVisitor& visit)
        : RegionReceiver(layout), m_visit(visit)
    {}

    // True when the file was read as its size said; otherwise, when it told no size or
    // is too short for the layout, all of it is in `bytes`.
    bool streamed(const std::filesystem::path& fileName, std::vector<std::byte>& bytes)
    {
        if (readAsTold())
            return true;
        if (regions()) // records were handed on that a second look would not match
            fileerrors::failOpen(fileName, "It changed while it was read");
        bytes = std::move(gathered());
        return false;
    }

private:
    void prepareRecords(std::size_t count) override
    {
        m_chunk.resize(std::min(count, ChunkRecords));
    }
    std::span<std::byte> recordSpace(std::size_t, std::size_t left) override
    {
        return std::as_writable_bytes(std::span(m_chunk))
            .subspan(m_chunkFill, std::min(left, m_chunk.size() * RecordSize - m_chunkFill));
    }
    void recordsReceived(std::size_t count, bool last) override
    {
        m_chunkFill += count;
        // A full buffer, or the last records, which the region's end leaves whole.
        if (m_chunkFill < m_chunk.size() * RecordSize && !last)
            return;
        const std::span<KeyBinding> records = std::span(m_chunk).first(m_chunkFill / RecordSize);
        toMachineOrder(records);
        m_visit(records, m_visited);
        m_visited += records.size();
        m_chunkFill = 0;
    }

    const RecordVisitor& m_visit;
    std::vector<KeyBinding> m_chunk;
    std::size_t m_chunkFill = 0; // bytes
    std::size_t m_visited = 0;   // records
};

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

OpenedFile KeyDocument::open(const std::filesystem::path& fileName,
                             const EditionChoice& chooseEdition, FileKinds kinds,
                             const ReadProgress& progress)
{
    clear();
    m_fileName = normalFilePath(fileName);
    m_stamp.reset();
    FileReader file(m_fileName, kinds);
    return open(file, chooseEdition, progress);
}

std::function<FileLayout()> KeyDocument::startReading(const FileReader& file,
                                                      const EditionChoice& chooseEdition,
                                                      OpenedFile& opened)
{
    clear();
    m_fileName = file.fileName();
    m_stamp.reset();
    // The edition is chosen once the file is found readable, before its bytes are read
    // in that edition's layout.
    return [this, &chooseEdition, &opened] {
        const std::optional<Edition> recognised = recognizeEdition(pathText(m_fileName));
        opened.recognised = recognised.has_value();
        opened.edition = chooseEdition(recognised);
        return layoutFor(opened.edition);
    };
}

OpenedFile KeyDocument::open(FileReader& file, const EditionChoice& chooseEdition,
                             const ReadProgress& progress)
{
    OpenedFile opened;
    const std::function<FileLayout()> chooseLayout = startReading(file, chooseEdition, opened);
    KeyFileReader reader(m_bindings, chooseLayout, progress);
    try {
        file.read(reader);
    } catch (...) {
        clear();
        throw;
    }
    m_stamp = file.stamp();

    std::vector<std::byte> whole;
    if (!reader.inPlace(whole)) {
        read(whole, reader.layout());
        keepFixedParts(whole, reader.layout(), opened);
        return opened;
    }
    reader.keepFixedParts(opened);
    readFixedWords(opened, reader.layout());
    m_duplicates = DuplicateKeys(m_bindings);
    return opened;
}

OpenedFile KeyDocument::scan(FileReader& file, const EditionChoice& chooseEdition,
                             const RecordVisitor& visit)
{
    OpenedFile opened;
    const std::function<FileLayout()> chooseLayout = startReading(file, chooseEdition, opened);
    RecordScanner scanner(chooseLayout, visit);
    file.read(scanner);
    m_stamp = file.stamp();

    std::vector<std::byte> whole;
    if (!scanner.streamed(m_fileName, whole)) {
        read(whole, scanner.layout());
        keepFixedParts(whole, scanner.layout(), opened);
        visit(m_bindings, 0);
        clear();
        return opened;
    }
    scanner.keepFixedParts(opened);
    readFixedWords(opened, scanner.layout());
    return opened;
}

OpenedFile KeyDocument::open(std::vector<std::byte> bytes, Edition edition)
{
    clear();
    m_fileName.clear();
    m_stamp.reset();
    OpenedFile opened;
    opened.edition = edition;
    read(bytes, layoutFor(opened.edition));
    keepFixedParts(bytes, layoutFor(edition), opened);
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

void KeyDocument::readFixedWords(const OpenedFile& opened, FileLayout layout)
{
    m_header = opened.word(0);
    m_rookieMode = layout == FileLayout::Layout09 && opened.word(WordSize) == 1;
}

void KeyDocument::save(FileLayout layout, FileKinds kinds)
{
    FileStamp stamp;
    saveFile(m_fileName, KeyFileImage(*this, layout), kinds, &stamp);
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
