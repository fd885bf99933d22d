#pragma once

// Helpers shared by the tests of the core and of the command line: key file images
// built word by word, and a scratch folder on disk that each test owns alone (ctest
// runs tests in parallel).

#include "document/KeyBinding.h"
#include "document/KeyFileLayout.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace tovek::document {

inline void PrintTo(const KeyBinding& binding, std::ostream* os)
{
    *os << std::hex << "{0x" << binding.keyCode << ", 0x" << binding.extra << ", 0x"
        << binding.actionIndex << "}" << std::dec;
}

} // namespace tovek::document

namespace tovek::test {

using Bytes = std::vector<std::byte>;
using Records = std::vector<document::KeyBinding>;

inline Bytes wordBytes(std::initializer_list<std::uint32_t> words)
{
    Bytes out;
    for (const std::uint32_t word : words)
        document::appendWord(out, word);
    return out;
}

inline Bytes octets(std::initializer_list<unsigned> values)
{
    Bytes out;
    for (const unsigned value : values)
        out.push_back(static_cast<std::byte>(value));
    return out;
}

// `count` bytes counting up from `first`, so that every byte of a file is telling.
inline Bytes counting(std::size_t count, unsigned first = 1)
{
    Bytes out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(static_cast<std::byte>((first + i) & 0xFFu));
    return out;
}

inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline void appendRecords(Bytes& out, const Records& records)
{
    for (const document::KeyBinding& record : records) {
        document::appendWord(out, record.keyCode);
        document::appendWord(out, record.extra);
        document::appendWord(out, record.actionIndex);
    }
}

// A file as the 2005-08 editions write it: header, records, trailer.
inline Bytes file0508(std::uint32_t header, const Records& records, std::uint32_t trailer = 0)
{
    Bytes out = wordBytes({header});
    appendRecords(out, records);
    document::appendWord(out, trailer);
    return out;
}

// A file as the 09 edition writes it: header, Rookie Mode word, records, trailer 1 0.
inline Bytes file09(std::uint32_t header, std::uint32_t rookieWord, const Records& records,
                    std::uint32_t trailer1 = 1, std::uint32_t trailer2 = 0)
{
    Bytes out = wordBytes({header, rookieWord});
    appendRecords(out, records);
    document::appendWord(out, trailer1);
    document::appendWord(out, trailer2);
    return out;
}

inline void writeBytes(const std::filesystem::path& fileName, const Bytes& bytes)
{
    if (fileName.has_parent_path())
        std::filesystem::create_directories(fileName.parent_path());
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readBytes(const std::filesystem::path& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    const std::vector<char> chars{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    Bytes out(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i)
        out[i] = static_cast<std::byte>(chars[i]);
    return out;
}

// The path as messages show it: UTF-8, whatever the system's narrow encoding is.
inline std::string shown(const std::filesystem::path& fileName)
{
    const std::u8string text = fileName.u8string();
    return {text.begin(), text.end()};
}

// Everything below `folder`: relative path -> size, checksum and permission bits of
// each entry. Two equal snapshots mean nothing was created, removed or changed.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::ostringstream text;
        if (entry.is_directory()) {
            text << "folder";
        } else {
            const Bytes bytes = readBytes(entry.path());
            std::uint32_t fnv = 2166136261u;
            for (const std::byte b : bytes)
                fnv = (fnv ^ std::to_integer<std::uint32_t>(b)) * 16777619u;
            text << bytes.size() << " bytes, checksum " << std::hex << fnv;
        }
        text << ", permissions " << std::oct << static_cast<unsigned>(entry.status().permissions());
        entries[shown(entry.path().lexically_relative(folder))] = text.str();
    }
    return entries;
}

// A fresh folder under the system's temporary folder, removed with all it holds.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::random_device seed;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (;;) {
            m_path = base / ("tovek-test-" + std::to_string(seed()));
            if (std::filesystem::create_directory(m_path))
                break;
        }
        // Others may need to walk in: some tests save as an unprivileged user.
        std::filesystem::permissions(
            m_path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                        std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                        std::filesystem::perms::others_exec);
    }
    ~ScratchFolder()
    {
        // Tests make folders read-only; a non-root owner must open them up to delete.
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const
    {
        return m_path / name;
    }

private:
    std::filesystem::path m_path;
};

} // namespace tovek::test
