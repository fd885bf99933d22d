#pragma once

// Helpers shared by the command line tests: key file images built word by word, a
// scratch folder each test owns alone (ctest runs tests in parallel), and a way to run
// a command line in-process and keep its exit code and both outputs.

#include "Commands.h"
#include "KeyBinding.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace tovek::cli::test {

using Bytes = std::vector<std::byte>;
using Records = std::vector<TKeyBinding>;

inline Bytes Words(std::initializer_list<std::uint32_t> words)
{
    Bytes out;
    for (const std::uint32_t word : words) {
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<std::byte>((word >> shift) & 0xFFu));
    }
    return out;
}

inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes RecordBytes(const Records& records)
{
    Bytes out;
    for (const TKeyBinding& r : records)
        out = out + Words({r.ScanCode, r.Extra, r.ActionIndex});
    return out;
}

// Header, records, trailer: as editions 2005 to 08 write a key file.
inline Bytes File0508(std::uint32_t header, const Records& records, std::uint32_t trailer = 0)
{
    return Words({header}) + RecordBytes(records) + Words({trailer});
}

// Header, Rookie Mode word, records, trailer 1 0: as edition 09 writes a key file.
inline Bytes File09(std::uint32_t header, std::uint32_t rookie, const Records& records,
                    std::uint32_t trailer1 = 1, std::uint32_t trailer2 = 0)
{
    return Words({header, rookie}) + RecordBytes(records) + Words({trailer1, trailer2});
}

// `count` bytes counting up from `first`: a file whose every byte is telling.
inline Bytes Counting(std::size_t count, unsigned first = 1)
{
    Bytes out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(static_cast<std::byte>((first + i) & 0xFFu));
    return out;
}

inline void WriteBytes(const std::filesystem::path& fileName, const Bytes& bytes)
{
    std::filesystem::create_directories(fileName.parent_path());
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadBytes(const std::filesystem::path& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    const std::vector<char> chars{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    Bytes out(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i)
        out[i] = static_cast<std::byte>(chars[i]);
    return out;
}

// A path as a command line argument: UTF-8, as main hands arguments over.
inline std::string Arg(const std::filesystem::path& fileName)
{
    const std::u8string text = fileName.u8string();
    return {text.begin(), text.end()};
}

// Every file below `folder` with its bytes: equal snapshots mean nothing was written,
// created or removed (a temporary file left behind by a failed save included).
inline std::map<std::string, Bytes> Snapshot(const std::filesystem::path& folder)
{
    std::map<std::string, Bytes> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = Arg(entry.path().lexically_relative(folder));
        entries[name] = entry.is_directory() ? Bytes{} : ReadBytes(entry.path());
    }
    return entries;
}

class ScratchFolder final
{
public:
    ScratchFolder()
    {
        std::random_device seed;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        do {
            m_path = base / ("tovek-cli-test-" + std::to_string(seed()));
        } while (!std::filesystem::create_directory(m_path));
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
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

struct RunResult
{
    int code = -1;
    std::string out;
    std::string err;
};

inline RunResult RunCommand(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    RunResult result;
    result.code = RunCli(args, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace tovek::cli::test
