#include "CliTestSupport.h"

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
// Sets an environment variable for the test's lifetime.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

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
#endif

} // namespace
} // namespace tovek::cli
