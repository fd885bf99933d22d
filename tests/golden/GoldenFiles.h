#pragma once

// The key files the golden tests read, and the comparison with the recorded outputs.
// The files are made here from fixed numbers rather than kept as binaries, so that
// each one's purpose is readable; the outputs they produced are kept in expected/ and
// any difference in a single byte fails the test. TOVEK_UPDATE_GOLDEN=1 rewrites
// expected/ from the current program instead, for a change of output made on purpose.

#include "support/KeyFileImages.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace tovek::golden {

using namespace tovek::test;

struct GoldenFile
{
    std::string name;
    Bytes bytes;
};

// A small generator whose sequence is the same on every platform and compiler.
class Sequence final
{
public:
    explicit Sequence(std::uint32_t seed) : m_state(seed) {}
    std::uint32_t next(std::uint32_t bound)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % bound;
    }

private:
    std::uint32_t m_state;
};

// `count` records whose codes come from `codes` (so that keys repeat), with action
// indices up to `actions` (past the editions' tables, some of them) and varied extras.
inline Records makeRecords(std::uint32_t seed, std::size_t count,
                           const std::vector<std::uint32_t>& codes, std::uint32_t actions)
{
    Sequence sequence(seed);
    Records records;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t code = codes[sequence.next(static_cast<std::uint32_t>(codes.size()))];
        const std::uint32_t extra = sequence.next(4) == 0 ? sequence.next(0xFFFFFFu) : 0;
        records.push_back({code, extra, sequence.next(actions)});
    }
    return records;
}

inline std::vector<GoldenFile> goldenFiles()
{
    // Plain and extended twins (29/157, 28/156, 72/200), keys past 255 and the largest word.
    const std::vector<std::uint32_t> fewKeys = {29, 157, 28, 156, 72, 200, 57, 45, 30};
    std::vector<std::uint32_t> manyKeys;
    for (std::uint32_t code = 0; code < 300; code += 7)
        manyKeys.push_back(code);
    manyKeys.push_back(0xFFFFFFFFu);

    // One key bound to many rows, beyond the ten names the notice lists.
    Records crowded = makeRecords(7, 40, fewKeys, 31);
    for (std::size_t row = 0; row < crowded.size(); row += 3)
        crowded[row].keyCode = 57;

    return {
        {"distinct-0508", file0508(0x45415202, makeRecords(1, 31, manyKeys, 31))},
        {"shared-0508", file0508(0x45415202, makeRecords(2, 31, fewKeys, 40))},
        {"shared-09-rookie", file09(0x45415202, 1, makeRecords(3, 28, fewKeys, 30))},
        {"odd-words-09",
         file09(0x01020304, 7, makeRecords(4, 12, fewKeys, 28), 5, 9) + octets({0xAB, 0xCD, 0xEF})},
        {"crowded-0508", file0508(0x45415202, crowded)},
        {"medium-09", file09(0x45415202, 0, makeRecords(5, 300, manyKeys, 34))},
        {"no-bindings-0508", file0508(0x45415202, {})},
        {"short", octets({0x02, 0x52, 0x41, 0x45, 0x00})},
        {"too-short-for-09", octets({0x02, 0x52, 0x41})},
    };
}

// The folders a file is read from: one per edition and one that names none.
inline const std::vector<std::string>& goldenFolders()
{
    static const std::vector<std::string> folders = {"Tovek 2005", "Tovek06", "Tovek07",
                                                     "Tovek08",    "Tovek09", "Other"};
    return folders;
}

inline std::string hexDump(const Bytes& bytes)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto value = std::to_integer<unsigned>(bytes[i]);
        text += Digits[value >> 4];
        text += Digits[value & 15];
        text += (i % 24 == 23 || i + 1 == bytes.size()) ? '\n' : ' ';
    }
    return text;
}

// The test's name for a file: its name with underscores.
inline std::string testName(const testing::TestParamInfo<GoldenFile>& info)
{
    std::string name = info.param.name;
    for (char& c : name) {
        if (c == '-')
            c = '_';
    }
    return name;
}

// Compares `actual` with expected/<name>, or records it there under TOVEK_UPDATE_GOLDEN.
inline void expectGolden(const std::string& name, const std::string& actual)
{
    const std::filesystem::path fileName =
        std::filesystem::path(TOVEK_GOLDEN_DIR) / "expected" / name;
    const char* update = std::getenv("TOVEK_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
        out << actual;
        ASSERT_TRUE(out.good()) << "cannot write " << fileName;
        return;
    }
    std::ifstream in(fileName, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no recorded output " << fileName;
    std::ostringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str()) << "output differs from " << fileName;
}

} // namespace tovek::golden
