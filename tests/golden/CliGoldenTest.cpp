// The command line's output on a set of files, byte for byte as recorded in expected/.

#include "GoldenFiles.h"
#include "cli/Commands.h"

#include <sstream>

namespace tovek::golden {
namespace {

// The scratch folder's name changes from run to run; the outputs name it as <scratch>.
std::string withoutScratch(std::string text, const std::string& scratch)
{
    for (std::size_t at = text.find(scratch); at != std::string::npos; at = text.find(scratch, at))
        text.replace(at, scratch.size(), "<scratch>");
    return text;
}

class CliGoldenTest : public testing::TestWithParam<GoldenFile>
{};

TEST_P(CliGoldenTest, OutputsAreAsRecorded)
{
    const GoldenFile& file = GetParam();
    const ScratchFolder scratch;
    const std::string scratchText = shown(scratch.path());
    const std::filesystem::path written = scratch / "out" / "user.log";
    std::filesystem::create_directories(written.parent_path());

    std::string record;
    const auto run = [&](const std::string& folder, std::vector<std::string> args,
                         bool binaryOut = false) {
        const std::filesystem::path input = scratch / folder / "user.log";
        writeBytes(input, file.bytes);
        std::filesystem::remove(written);
        args.insert(args.begin() + 1, shown(input));
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const int code = cli::runCli(args, in, out, err);
        std::string command;
        for (const std::string& arg : args)
            command += " " + arg;
        record += "== " + withoutScratch(command, scratchText) + "\nexit " + std::to_string(code) +
                  "\n--- out\n";
        if (binaryOut) {
            const std::string bytes = out.str();
            Bytes image;
            for (const char c : bytes)
                image.push_back(static_cast<std::byte>(c));
            record += hexDump(image);
        } else {
            record += withoutScratch(out.str(), scratchText);
        }
        record += "--- err\n" + withoutScratch(err.str(), scratchText);
        if (std::filesystem::exists(written))
            record += "--- written\n" + hexDump(readBytes(written));
    };

    const std::string out = shown(written);
    for (const std::string& folder : goldenFolders()) {
        run(folder, {"show"});
        run(folder, {"show", "--json"});
        run(folder, {"check"});
        run(folder, {"check", "--json"});
        run(folder, {"convert", "--to", "2005", "-o", out});
        run(folder, {"convert", "--to", "09", "-o", out});
        run(folder, {"set", "2", "30", "-o", out});
        run(folder, {"set", "1", "Ctrl", "--extended", "-o", out});
    }
    // Standard output as the file, and the editions chosen by name.
    run("Other", {"convert", "--to", "08", "--edition", "09", "-o", "-"}, true);
    run("Other", {"show", "--edition", "06"});
    run("Other", {"show", "--edition", "09", "--json"});
    expectGolden("cli-" + file.name + ".txt", record);
}

INSTANTIATE_TEST_SUITE_P(Files, CliGoldenTest, testing::ValuesIn(goldenFiles()), testName);

} // namespace
} // namespace tovek::golden
