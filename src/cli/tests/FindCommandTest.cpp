#include "CliTestSupport.h"
#include "document/FileAccess.h"
#include "support/ScopedVariable.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tovek::cli {
namespace {

using namespace test;
namespace fs = std::filesystem;

#ifndef _WIN32
// A home with Wine's default prefix and a Proton prefix in a second Steam library.
class FindCommandTest : public ::testing::Test
{
protected:
    ScratchFolder scratch;
    fs::path home = fs::weakly_canonical(scratch / "home");
    fs::path wine09 = home / ".wine/drive_c/Program Files/Maker/Tovek09/user.log";
    fs::path misread = home / ".wine/drive_c/users/p/Documents/Backup/user.log";
    fs::path proton08 =
        fs::weakly_canonical(scratch / "games") /
        "steamapps/compatdata/4242/pfx/drive_c/Program Files (x86)/Tovek08/user.log";
    ScopedVariable homeVariable{"HOME", home.string()};
    ScopedVariable prefixVariable{"WINEPREFIX", (scratch / "no-prefix").string()};

    void SetUp() override
    {
        writeBytes(wine09, file09(1, 1, {{30, 0, 0}}));
        writeBytes(misread, file09(1, 0, {{30, 0, 0}}));
        writeBytes(proton08, file0508(1, {{30, 0, 0}, {30, 0, 1}}));
        const fs::path vdf = home / ".local/share/Steam/steamapps/libraryfolders.vdf";
        fs::create_directories(vdf.parent_path());
        std::ofstream(vdf) << "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\""
                           << (scratch / "games").string() << "\"\n\t}\n}\n";
    }
};

TEST_F(FindCommandTest, PrintsEveryKeyFileWithItsEditionAndCheck)
{
    const RunResult result = runCommand({"find"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> lines = linesOf(result.out);
    ASSERT_EQ(lines.size(), 4u) << result.out;
    EXPECT_EQ(lines[0].substr(0, 4), "File");
    const auto lineOf = [&](const fs::path& path) {
        for (const std::string& line : lines) {
            if (line.starts_with(path.string() + " "))
                return line;
        }
        return std::string();
    };
    EXPECT_NE(lineOf(wine09).find("Tovek 09  fits the 09 layout"), std::string::npos);
    EXPECT_NE(lineOf(proton08).find("Tovek 08  fits the 2005-08 layout"), std::string::npos);
    EXPECT_NE(lineOf(misread).find("none      fits the 09 layout, not the 2005-08 layout it is "
                                   "read in"),
              std::string::npos)
        << result.out;
}

TEST_F(FindCommandTest, JsonHoldsTheSameFacts)
{
    const RunResult result = runCommand({"find", "--json"});
    EXPECT_EQ(result.code, 0) << result.err;
    const nlohmann::json json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["complete"], true);
    ASSERT_EQ(json["files"].size(), 3u);
    for (const nlohmann::json& file : json["files"]) {
        const std::string path = file["file"];
        SCOPED_TRACE(path);
        EXPECT_TRUE(file["shadowed_by"].is_null());
        if (path == proton08.string()) {
            EXPECT_EQ(file["edition"], "Tovek 08");
            EXPECT_EQ(file["layout"], "2005-08");
            EXPECT_EQ(file["size"], 32);
            EXPECT_EQ(file["fits"], true);
            EXPECT_TRUE(file["fitting_layout"].is_null());
            // Both bindings have one key: the file check says so.
            ASSERT_EQ(file["findings"].size(), 1u);
        } else if (path == misread.string()) {
            EXPECT_TRUE(file["edition"].is_null());
            EXPECT_EQ(file["fits"], false);
            EXPECT_EQ(file["fitting_layout"], "09");
        } else {
            EXPECT_EQ(path, wine09.string());
            EXPECT_EQ(file["edition"], "Tovek 09");
            EXPECT_EQ(file["findings"].size(), 0u);
        }
    }
}

TEST_F(FindCommandTest, NothingFoundIsExitOneAndOperandsAreRefused)
{
    fs::remove_all(home / ".wine");
    fs::remove_all(scratch / "games");
    const RunResult none = runCommand({"find", "--json"});
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(nlohmann::json::parse(none.out)["files"].size(), 0u);
    EXPECT_EQ(runCommand({"find"}).out, "");
    expectError(runCommand({"find", "user.log"}), "find takes no FILE");
}
#else
// A Windows installation whose VirtualStore holds a copy of an installed file: the game
// reads the copy, which is listed first, and the installed file names it.
TEST(FindCommandWindows, ListsTheVirtualStoreCopyFirstAndTheFileItShadows)
{
    const ScratchFolder scratch;
    const fs::path drive = fs::weakly_canonical(scratch / "C");
    const fs::path installed = drive / "Program Files (x86)/Maker/Tovek09/user.log";
    const fs::path store =
        drive / "Users/p/AppData/Local/VirtualStore/Program Files (x86)/Maker/Tovek09/user.log";
    const fs::path documents = drive / "Users/p/Documents/Tovek06/user.log";
    writeBytes(installed, file09(1, 0, {{30, 0, 0}}));
    writeBytes(store, file09(1, 1, {{31, 0, 0}}));
    writeBytes(documents, file0508(1, {{30, 0, 0}}));
    const ScopedVariable programFilesX86{"ProgramFiles(x86)",
                                         (drive / "Program Files (x86)").string()};
    const ScopedVariable programFiles{"ProgramFiles", (drive / "Program Files").string()};
    const ScopedVariable programW6432{"ProgramW6432", nullptr};
    const ScopedVariable localAppData{"LOCALAPPDATA", (drive / "Users/p/AppData/Local").string()};
    const ScopedVariable profile{"USERPROFILE", (drive / "Users/p").string()};

    const RunResult json = runCommand({"find", "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    const nlohmann::json files = nlohmann::json::parse(json.out)["files"];
    ASSERT_EQ(files.size(), 3u) << json.out;
    const std::string storeName = document::displayPath(store);
    EXPECT_EQ(files[0]["file"], storeName);
    EXPECT_TRUE(files[0]["shadowed_by"].is_null());
    EXPECT_EQ(files[0]["edition"], "Tovek 09");
    EXPECT_EQ(files[1]["file"], document::displayPath(installed));
    EXPECT_EQ(files[1]["shadowed_by"], storeName);
    EXPECT_EQ(files[2]["file"], document::displayPath(documents));
    EXPECT_EQ(files[2]["edition"], "Tovek 06");

    const RunResult text = runCommand({"find"});
    EXPECT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("fits the 09 layout; the game reads " + storeName + " instead"),
              std::string::npos)
        << text.out;
}
#endif

} // namespace
} // namespace tovek::cli
