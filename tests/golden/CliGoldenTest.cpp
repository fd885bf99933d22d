// The command line's whole output on a few key files, byte for byte as recorded in
// expected/: what the unit tests check in parts (a finding's words, a parsed JSON value),
// here as the player reads it. The files are made from fixed numbers rather than kept as
// binaries, so that each one's purpose is readable. TOVEK_UPDATE_GOLDEN=1 rewrites
// expected/ from the current program instead, for a change of output made on purpose.

#include "cli/Commands.h"
#include "support/KeyFileImages.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace tovek::golden {
namespace {

using namespace tovek::test;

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
Records makeRecords(std::uint32_t seed, std::size_t count, const std::vector<std::uint32_t>& codes,
                    std::uint32_t actions)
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

std::string hexDump(const Bytes& bytes)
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

// The scratch folder's name changes from run to run; the outputs name it as <scratch>.
std::string withoutScratch(std::string text, const std::string& scratch)
{
    for (std::size_t at = text.find(scratch); at != std::string::npos; at = text.find(scratch, at))
        text.replace(at, scratch.size(), "<scratch>");
    return text;
}

// Compares `actual` with expected/<name>, or records it there under TOVEK_UPDATE_GOLDEN.
void expectGolden(const std::string& name, const std::string& actual)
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

// Stands for the output file's path in a command's arguments.
const std::string Out = "<out>";

// One command on the file written to <scratch>/<folder>/user.log: `args` are the command
// and what follows the file's name.
struct Command
{
    std::string folder;
    std::vector<std::string> args;
};

struct GoldenCase
{
    std::string name; // expected/<name>.txt
    Bytes bytes;
    std::vector<Command> commands;
};

// Names the case in the test's output instead of its bytes.
void PrintTo(const GoldenCase& golden, std::ostream* os)
{
    *os << golden.name;
}

std::vector<GoldenCase> goldenCases()
{
    // Plain and extended twins (29/157, 28/156, 72/200), keys past 255 and the largest word.
    const std::vector<std::uint32_t> fewKeys = {29, 157, 28, 156, 72, 200, 57, 45, 30};
    std::vector<std::uint32_t> manyKeys;
    for (std::uint32_t code = 0; code < 300; code += 7)
        manyKeys.push_back(code);
    manyKeys.push_back(0xFFFFFFFFu);

    // Every odd word a 09 file can hold: a Rookie Mode word of 7, trailer words 5 and 9,
    // three bytes after them, and extras that read as action indices in the other layout.
    const Bytes damaged09 =
        file09(0x01020304, 7, makeRecords(4, 12, fewKeys, 28), 5, 9) + octets({0xAB, 0xCD, 0xEF});
    return {
        // Every finding at once, in the order check gives them: read in its own layout,
        // and misread in the other.
        {"damaged-09-check", damaged09, {{"Tovek09", {"check"}}, {"Other", {"check"}}}},
        // show's text and JSON as printed, where the unit tests read the JSON parsed.
        {"damaged-09-show",
         damaged09,
         {{"Tovek09", {"show"}}, {"Other", {"show", "--edition", "09", "--json"}}}},
        // The table's columns with keys that have no name, codes past 255 and a code of
        // ten digits.
        {"many-keys-show",
         file0508(0x45415202, makeRecords(1, 31, manyKeys, 31)),
         {{"Other", {"show"}}}},
        // No table, and nothing that set or convert could save.
        {"no-bindings",
         file0508(0x45415202, {}),
         {{"Other", {"show"}},
          {"Tovek09", {"check"}},
          {"Other", {"set", "2", "30", "-o", Out}},
          {"Other", {"convert", "--to", "2005", "-o", Out}}}},
        // Too short for either layout: no records in 2005-08, not readable in 09.
        {"too-short",
         octets({0x02, 0x52, 0x41}),
         {{"Tovek 2005", {"show"}}, {"Tovek 2005", {"check"}}, {"Tovek09", {"show"}}}},
    };
}

// The test's name for a case: its name with underscores.
std::string testName(const testing::TestParamInfo<GoldenCase>& info)
{
    std::string name = info.param.name;
    for (char& c : name) {
        if (c == '-')
            c = '_';
    }
    return name;
}

class CliGoldenTest : public testing::TestWithParam<GoldenCase>
{};

TEST_P(CliGoldenTest, OutputsAreAsRecorded)
{
    const GoldenCase& golden = GetParam();
    const ScratchFolder scratch;
    const std::string scratchText = shown(scratch.path());
    const std::filesystem::path written = scratch / "out" / "user.log";
    std::filesystem::create_directories(written.parent_path());

    std::string record;
    for (const Command& command : golden.commands) {
        const std::filesystem::path input = scratch / command.folder / "user.log";
        writeBytes(input, golden.bytes);
        std::filesystem::remove(written);
        std::vector<std::string> args = command.args;
        for (std::string& arg : args) {
            if (arg == Out)
                arg = shown(written);
        }
        args.insert(args.begin() + 1, shown(input));
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const int code = cli::runCli(args, in, out, err);
        std::string line;
        for (const std::string& arg : args)
            line += " " + arg;
        record += "== " + withoutScratch(line, scratchText) + "\nexit " + std::to_string(code) +
                  "\n--- out\n" + withoutScratch(out.str(), scratchText) + "--- err\n" +
                  withoutScratch(err.str(), scratchText);
        // A refused command writes nothing: any file written shows here.
        if (std::filesystem::exists(written))
            record += "--- written\n" + hexDump(readBytes(written));
    }
    expectGolden(golden.name + ".txt", record);
}

INSTANTIATE_TEST_SUITE_P(Files, CliGoldenTest, testing::ValuesIn(goldenCases()), testName);

} // namespace
} // namespace tovek::golden
