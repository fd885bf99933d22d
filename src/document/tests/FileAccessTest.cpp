#include "document/FileAccess.h"

#include "document/KeyFileError.h"
#include "support/KeyFileImages.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tovek::document {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::counting;
using test::ScratchFolder;
using test::shown;

std::string systemText(int error)
{
    return std::generic_category().message(error);
}

// Runs `action` and returns the KeyFileError message it throws ("" if it throws none).
std::string errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const KeyFileError& error) {
        return error.what();
    }
    return {};
}

// --- Loading ----------------------------------------------------------------------

TEST(LoadWholeFile, ReturnsEveryByteWhateverTheSize)
{
    // Around the size of one read chunk, and several chunks.
    for (const std::size_t size : {0u, 1u, 65535u, 65536u, 65537u, 200003u}) {
        SCOPED_TRACE("file size: " + std::to_string(size));
        const ScratchFolder folder;
        const Bytes bytes = counting(size, 7);
        test::writeBytes(folder / "user.log", bytes);
        EXPECT_EQ(loadWholeFile(folder / "user.log"), bytes);
    }
}

struct OpenFailureCase
{
    const char* what;
    fs::path (*prepare)(const ScratchFolder& folder);
    int error;
};

// Opening a folder fails in the read on POSIX systems and in the open on Windows.
#ifdef _WIN32
constexpr int FolderOpenError = EACCES;
#else
constexpr int FolderOpenError = EISDIR;
#endif

TEST(LoadWholeFile, NamesTheFileAndTheSystemsReasonWhenItCannotOpen)
{
    const OpenFailureCase cases[] = {
        {"missing file", [](const ScratchFolder& f) { return f / "user.log"; }, ENOENT},
        {"missing folder", [](const ScratchFolder& f) { return f / "Tovek09" / "user.log"; },
         ENOENT},
        {"file name beyond the basic plane",
         [](const ScratchFolder& f) { return f / fs::path(u8"T\u00f6vek \U0001F3D2.log"); },
         ENOENT},
        {"a folder",
         [](const ScratchFolder& f) {
             fs::create_directory(f / "user.log");
             return f / "user.log";
         },
         FolderOpenError},
    };
    for (const OpenFailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchFolder folder;
        const fs::path fileName = c.prepare(folder);
        EXPECT_EQ(errorOf([&] { loadWholeFile(fileName); }),
                  "Cannot open file \"" + shown(fileName) + "\". " + systemText(c.error));
    }
}

// --- Saving -----------------------------------------------------------------------

TEST(WriteFileAtomically, ReplacesTheWholeFileAndLeavesNothingElseBehind)
{
    const ScratchFolder folder;
    const fs::path fileName = folder / fs::path(u8"T\u00f6vek \U0001F3D2.log");
    test::writeBytes(fileName, counting(100, 1));

    const Bytes shorter = counting(20, 0x80);
    saveFile(fileName, shorter);

    EXPECT_EQ(test::readBytes(fileName), shorter);
    EXPECT_EQ(test::snapshot(folder.path()).size(), 1u) << "a temporary file was left";
}

TEST(WriteFileAtomically, CreatesAMissingFile)
{
    const ScratchFolder folder;
    const Bytes bytes = counting(20, 0x80);
    saveFile(folder / "user.log", bytes);
    EXPECT_EQ(test::readBytes(folder / "user.log"), bytes);
    EXPECT_EQ(test::snapshot(folder.path()).size(), 1u) << "a temporary file was left";
}

#ifndef _WIN32
// The replacement is a new file; the player's choice of who may read or write the
// old one must carry over.
TEST(WriteFileAtomically, KeepsThePermissionsOfTheFileItReplaces)
{
    for (const fs::perms perms :
         {fs::perms::owner_read | fs::perms::owner_write,
          fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
              fs::perms::others_read | fs::perms::others_write}) {
        SCOPED_TRACE("permissions: " + std::to_string(static_cast<unsigned>(perms)));
        const ScratchFolder folder;
        test::writeBytes(folder / "user.log", counting(8, 0));
        fs::permissions(folder / "user.log", perms);

        saveFile(folder / "user.log", counting(20, 0x80));
        EXPECT_EQ(fs::status(folder / "user.log").permissions(), perms);
    }
}
#endif

#ifndef _WIN32
// A player may keep the key file elsewhere and link to it from the game's folder: the
// save must land in the file itself and leave the link in place.
TEST(WriteFileAtomically, WritesThroughASymbolicLink)
{
    const ScratchFolder folder;
    fs::create_directory(folder / "Tovek09");
    test::writeBytes(folder / "Tovek09" / "user.log", counting(40, 1));
    fs::create_symlink(fs::path("Tovek09") / "user.log", folder / "user.log");

    const Bytes bytes = counting(20, 0x80);
    saveFile(folder / "user.log", bytes);

    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "user.log")));
    EXPECT_EQ(test::readBytes(folder / "Tovek09" / "user.log"), bytes);
    EXPECT_EQ(test::snapshot(folder.path()).size(), 3u) << "a temporary file was left";
}
#endif

// The temporary file is created exclusively: whatever else sits beside the target
// is never overwritten by it.
TEST(OpenFile, ExclusiveCreationRefusesAnExistingFile)
{
    const ScratchFolder folder;
    const Bytes bytes = counting(12, 1);
    test::writeBytes(folder / "user.log.tmp1", bytes);

    errno = 0;
    std::FILE* file = platform::openFile(folder / "user.log.tmp1", "wbx");
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(errno, EEXIST);
    if (file != nullptr)
        std::fclose(file);
    EXPECT_EQ(test::readBytes(folder / "user.log.tmp1"), bytes);

    file = platform::openFile(folder / "new.tmp", "wbx");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fwrite("abc", 1, 3, file), 3u);
    std::fclose(file);
    EXPECT_EQ(test::readBytes(folder / "new.tmp"), test::octets({'a', 'b', 'c'}));
}

#ifndef _WIN32
// Root ignores permission bits, and CI runs as root: the saves that permission bits
// must stop run in a child process that has become "nobody".
constexpr uid_t Nobody = 65534;

// The child's exit status says whether it could become an ordinary user.
constexpr int ChildRan = 0;
constexpr int ChildCouldNotDropRoot = 2;
constexpr int ChildCouldNotReport = 3;

struct ChildOutcome
{
    int exitCode = -1;
    std::string report; // the error text, or "" when the action threw nothing
};

ChildOutcome runAsNobody(const fs::path& folder, const std::function<void()>& action)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string report;
        int status = ChildRan;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(Nobody, Nobody, Nobody) != 0 ||
             ::setresuid(Nobody, Nobody, Nobody) != 0)) {
            status = ChildCouldNotDropRoot;
        } else if (::access(folder.c_str(), X_OK) != 0) {
            // The scratch folder lies below a folder this user may not enter.
            status = ChildCouldNotDropRoot;
        } else {
            report = errorOf(action);
        }
        if (!report.empty() && ::write(channel[1], report.data(), report.size()) < 0)
            status = ChildCouldNotReport;
        ::_exit(status);
    }
    ::close(channel[1]);
    ChildOutcome outcome;
    char buffer[512];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        outcome.report.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    return outcome;
}

// Makes writes beyond `limit` bytes fail with EFBIG (instead of killing the process)
// for as long as it lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = SIG_DFL;
};

constexpr fs::perms ReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec;
#endif

struct SaveFailureCase
{
    const char* name;
    // Builds the situation below `folder` and returns the path to save to.
    fs::path (*prepare)(const fs::path& folder);
    int error;
    bool asNobody = false;
    std::uintmax_t fileSizeLimit = 0;
};

void PrintTo(const SaveFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaveFailure : public testing::TestWithParam<SaveFailureCase>
{};

// A save that fails names the target and the system's reason, and leaves everything
// as it was: an old file byte for byte, and no temporary file beside it.
TEST_P(SaveFailure, LeavesTheFolderAsItWas)
{
    const SaveFailureCase& c = GetParam();
    const ScratchFolder folder;
    const fs::path target = c.prepare(folder.path());
    const auto before = test::snapshot(folder.path());
    const Bytes bytes = counting(8 + 12 * 700, 0x30);
    const auto save = [&] {
        saveFile(target, bytes);
    };

    std::string report;
#ifndef _WIN32
    if (c.asNobody) {
        const ChildOutcome outcome = runAsNobody(folder.path(), save);
        if (outcome.exitCode == ChildCouldNotDropRoot)
            GTEST_SKIP() << "cannot save as an unprivileged user in " << folder.path();
        ASSERT_EQ(outcome.exitCode, ChildRan) << "the saving child process failed";
        report = outcome.report;
    } else if (c.fileSizeLimit != 0) {
        const FileSizeLimit limit(c.fileSizeLimit);
        report = errorOf(save);
    } else
#endif
    {
        report = errorOf(save);
    }

    EXPECT_EQ(report, "Cannot create file \"" + shown(target) + "\". " + systemText(c.error));
    EXPECT_EQ(test::snapshot(folder.path()), before);
}

const SaveFailureCase SaveFailureCases[] = {
    {"MissingFolder", [](const fs::path& f) { return f / "Tovek09" / "user.log"; }, ENOENT},
    {"FolderAsTarget",
     [](const fs::path& f) {
         fs::create_directory(f / "user.log");
         test::writeBytes(f / "user.log" / "inside", counting(4, 0));
         return f / "user.log";
     },
     EISDIR},
#ifndef _WIN32
    {"ReadOnlyFolderNewFile",
     [](const fs::path& f) {
         fs::create_directory(f / "Tovek09");
         fs::permissions(f / "Tovek09", ReadOnlyFolder);
         return f / "Tovek09" / "user.log";
     },
     EACCES, true},
    // The folder is open to everyone: only the file's own bits forbid replacing it.
    {"ReadOnlyFile",
     [](const fs::path& f) {
         fs::create_directory(f / "Tovek09");
         fs::permissions(f / "Tovek09", fs::perms::all);
         test::writeBytes(f / "Tovek09" / "user.log", counting(20, 0));
         fs::permissions(f / "Tovek09" / "user.log",
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         return f / "Tovek09" / "user.log";
     },
     EACCES, true},
    {"WriteFailsMidway",
     [](const fs::path& f) {
         test::writeBytes(f / "user.log", counting(20, 0));
         return f / "user.log";
     },
     EFBIG, false, 4096},
#endif
};

INSTANTIATE_TEST_SUITE_P(WriteFileAtomically, SaveFailure, testing::ValuesIn(SaveFailureCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

#ifndef _WIN32
// A key file the player may not read: the open names the file and the reason.
TEST(LoadWholeFile, RefusesAFileThePlayerMayNotRead)
{
    const ScratchFolder folder;
    const fs::path fileName = folder / "user.log";
    test::writeBytes(fileName, counting(20));
    fs::permissions(fileName, fs::perms::owner_write);
    // Only its owner may write it, and nobody may read it.
    const ChildOutcome outcome = runAsNobody(folder.path(), [&] { loadWholeFile(fileName); });
    if (outcome.exitCode == ChildCouldNotDropRoot)
        GTEST_SKIP() << "cannot read as an unprivileged user in " << folder.path();
    EXPECT_EQ(outcome.report,
              "Cannot open file \"" + shown(fileName) + "\". " + systemText(EACCES));
}
#endif

} // namespace
} // namespace tovek::document
