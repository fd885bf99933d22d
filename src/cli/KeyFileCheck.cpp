/*
 * Examines a key file in two forms: as raw bytes, for its size and the words outside the records,
 * and as parsed bindings, for unknown actions and shared keys. The edition settles both the
 * layout, which says where the words lie, and the action table. The checks append finished
 * sentences to one list, so the order of the calls is the order of the report.
 */
#include "cli/KeyFileCheck.h"

#include "cli/DuplicateKeys.h"
#include "cli/EditionOption.h"
#include "cli/Utf.h"
#include "document/ActionTables.h"
#include "document/KeyDocument.h"
#include "keys/KeyNames.h"

#include <cstdint>
#include <string_view>

namespace tovek::cli {
namespace {

// The size of the struct in memory serves as the size of a record in the file, so a change to
// TKeyBinding shifts all the arithmetic below.
constexpr std::size_t RecordSize = sizeof(document::TKeyBinding);

// The bytes a file has besides its records: two words before them and two after in the 09 layout,
// one and one in the other. checkFixedWords splits the same totals into 8 + 8 and 4 + 4, so the
// two must change together.
std::size_t fixedBytes(document::FileLayout layout)
{
    return layout == document::FileLayout::Layout09 ? 16 : 8;
}

// Reads a little-endian word whatever the host's byte order: 2C 01 00 00 gives 300. There is no
// bounds check; the caller must know that four bytes follow the offset.
std::uint32_t wordAt(std::span<const std::byte> bytes, std::size_t offset)
{
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i)
        word |= std::to_integer<std::uint32_t>(bytes[offset + i]) << (8 * i);
    return word;
}

bool fitsExactly(std::size_t size, document::FileLayout layout)
{
    // The comparison has to come first: the sizes are unsigned, so subtracting from a shorter file
    // would wrap to a huge number.
    return size >= fixedBytes(layout) && (size - fixedBytes(layout)) % RecordSize == 0;
}

std::string bindingsText(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " binding" : " bindings");
}

std::string bytesText(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// A file written in the other layout is the likeliest cause of an odd size; the two
// layouts' sizes differ modulo 12, so a size that fits the other one says which.
std::string otherLayoutHint(std::size_t size, document::FileLayout layout)
{
    const document::FileLayout other = layout == document::FileLayout::Layout09
                                           ? document::FileLayout::Layout2005to08
                                           : document::FileLayout::Layout09;
    // No hint when the other layout does not fit either; the caller appends the empty string and
    // its sentence simply ends there.
    if (!fitsExactly(size, other))
        return {};
    return "; the size fits the " + std::string(LayoutName(other)) + " layout (--edition " +
           (other == document::FileLayout::Layout09 ? "09" : "2005, 06, 07 or 08") + ")";
}

void checkSize(std::span<const std::byte> bytes, document::FileLayout layout,
               std::vector<std::string>& findings)
{
    const std::size_t size = bytes.size();
    const std::size_t fixed = fixedBytes(layout);
    const std::string layoutText = "the " + std::string(LayoutName(layout)) + " layout";
    if (size < fixed) {
        findings.push_back("the file is " + bytesText(size) + ", too short for " + layoutText +
                           " (at least " + std::to_string(fixed) + "): it holds no bindings" +
                           otherLayoutHint(size, layout));
        // Going on would make size - fixed wrap around, and the surplus would be nonsense.
        return;
    }
    // With 12-byte records, 44 bytes read in the 09 layout leave 28 after the fixed 16: two
    // records and a surplus of 4, so the sentence gives 40 as the fitting size. The hint then
    // finds that 44 - 8 = 36 makes three whole records in the other layout.
    const std::size_t surplus = (size - fixed) % RecordSize;
    if (surplus != 0) {
        const std::size_t records = (size - fixed) / RecordSize;
        findings.push_back("the file is " + bytesText(size) + ", " + std::to_string(surplus) +
                           " more than " + layoutText + " takes for " + bindingsText(records) +
                           " (" + std::to_string(size - surplus) +
                           "): they are ignored and the next save drops them" +
                           otherLayoutHint(size, layout));
    }
}

void checkFixedWords(std::span<const std::byte> bytes, document::FileLayout layout,
                     std::vector<std::string>& findings)
{
    const std::size_t size = bytes.size();
    // Needs only the two header words, so it stands before the test for the full fixed size: a 09
    // file of 8 to 15 bytes still has its Rookie Mode word checked.
    if (layout == document::FileLayout::Layout09 && size >= 8) {
        const std::uint32_t rookie = wordAt(bytes, 4);
        if (rookie > 1)
            findings.push_back("the Rookie Mode word is " + std::to_string(rookie) +
                               ", neither 0 (off) nor 1 (on): it reads as off and the next "
                               "save writes 0");
    }
    // Past this point the trailer words are read without further checks; this return is what keeps
    // those reads inside the file.
    if (size < fixedBytes(layout))
        return;

    const std::size_t records = (size - fixedBytes(layout)) / RecordSize;
    struct Trailer
    {
        std::string_view name;
        std::size_t offset;
        std::uint32_t expected;
    };
    // The trailer is looked for right after the last whole record, not at the end of the file, so
    // surplus bytes do not shift it. In the 09 layout two 12-byte records end at 8 + 24 = 32,
    // which puts the words at bytes 32 and 36.
    const std::size_t end =
        (layout == document::FileLayout::Layout09 ? 8 : 4) + RecordSize * records;
    const std::vector<Trailer> trailers =
        layout == document::FileLayout::Layout09
            ? std::vector<Trailer>{{"first trailer word", end, 1},
                                   {"second trailer word", end + 4, 0}}
            : std::vector<Trailer>{{"trailer word", end, 0}};
    for (const Trailer& trailer : trailers) {
        const std::uint32_t word = wordAt(bytes, trailer.offset);
        if (word != trailer.expected)
            findings.push_back("the " + std::string(trailer.name) + " at byte " +
                               std::to_string(trailer.offset) + " is " + std::to_string(word) +
                               ", not " + std::to_string(trailer.expected) +
                               ": the next save writes " + std::to_string(trailer.expected));
    }
}

std::string tablesText(document::Edition edition)
{
    if (edition >= 0 && edition < document::EditionCount)
        return EditionName(edition);
    // An edition outside the range has no name to print, yet the check still ran against a table,
    // so the message names that table instead.
    return "the tables used without an edition (Tovek 09's)";
}

void checkActions(const document::BindingList& bindings, document::Edition edition,
                  std::vector<std::string>& findings)
{
    const document::ActionTable& table = document::ActionTableFor(edition);
    // Works on the bindings as parsed, so only records that were read are judged. The row number
    // is the position plus one, and an index that occurs in several rows is reported for each of
    // them.
    for (std::size_t row = 0; row < bindings.size(); ++row) {
        const std::uint32_t index = bindings[row].ActionIndex;
        if (!table.hasRow(index))
            findings.push_back("row " + std::to_string(row + 1) + ": action index " +
                               std::to_string(index) + " has no action in " + tablesText(edition) +
                               " (shown as \"" + ToUtf8(document::UnknownActionText(index)) +
                               "\")");
    }
}

void checkSharedKeys(const document::BindingList& bindings, document::Edition edition,
                     std::vector<std::string>& findings)
{
    const document::ActionTable& table = document::ActionTableFor(edition);
    const DuplicateKeys duplicates(bindings);
    for (const std::vector<std::size_t>& group : duplicates.groups()) {
        // The rows of a group share one scan code, so the first row's code stands for them all.
        // This relies on a group never being empty.
        const std::uint32_t code = bindings[group.front()].ScanCode;
        const std::string name = ToUtf8(keys::ScanCodeToText(static_cast<std::int32_t>(code)));
        std::string text = "key " +
                           (name.empty() ? std::string("without a name") : "\"" + name + "\"") +
                           " (code " + std::to_string(code) + ") is bound to " +
                           std::to_string(group.size()) + " rows:";
        // Starts as a blank after the colon and turns into a comma after the first row: rows: row
        // 2 "...", row 5 "...".
        const char* separator = " ";
        for (const std::size_t row : group) {
            text += separator;
            text += "row " + std::to_string(row + 1) + " \"" +
                    ToUtf8(document::ActionNameText(table, bindings[row].ActionIndex)) + "\"";
            separator = ", ";
        }
        findings.push_back(std::move(text));
    }
}

} // namespace

// Parses the bytes before any check, so a file the parser refuses throws and yields no findings at
// all. The first two checks take the raw bytes because the parsed document no longer shows surplus
// bytes or odd trailer words; the last two need the bindings.
std::vector<std::string> KeyFileFindings(std::span<const std::byte> bytes,
                                         document::Edition edition)
{
    const document::FileLayout layout = document::layoutFor(edition);
    document::KeyDocument document;
    document.ReadBindings(bytes, layout);

    std::vector<std::string> findings;
    checkSize(bytes, layout, findings);
    checkFixedWords(bytes, layout, findings);
    checkActions(document.FBindings, edition, findings);
    checkSharedKeys(document.FBindings, edition, findings);
    return findings;
}

} // namespace tovek::cli
