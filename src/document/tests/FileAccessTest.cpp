#include "document/FileAccess.h"

#include "document/Edition.h"
#include "document/KeyFileError.h"
#include "support/KeyFileImages.h"
#include "support/PipeReader.h"
#include "support/PipeWriter.h"
#include "support/ScopedCurrentFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>
#include <vector>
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

TEST(LoadWholeFile, ReturnsEveryByteUpToTheBound)
{
    // Around the size of one read block, several blocks, and the bound itself.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536},
          std::size_t{65537}, std::size_t{200003}, MaxKeyFileSize}) {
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
    const char* reason = nullptr;   // in place of the system's description of `error`
    std::size_t size = 8 + 12 * 31; // of the file saved: a Tovek 2005 file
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
    const Bytes bytes = counting(c.size, 0x30);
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

    EXPECT_EQ(report, "Cannot create file \"" + shown(target) + "\". " +
                          (c.reason != nullptr ? std::string(c.reason) : systemText(c.error)));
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
     EFBIG, false, 100},
    // Rewritten in place, the new bytes are staged a page in, past the limit.
    {"InPlaceWriteFailsAtTheLimit",
     [](const fs::path& f) {
         test::writeBytes(f / "user.log", counting(20, 0));
         fs::create_hard_link(f / "user.log", f / "other-name");
         return f / "user.log";
     },
     EFBIG, false, 4100},
    {"InPlaceLargerThanAPage",
     [](const fs::path& f) {
         test::writeBytes(f / "user.log", counting(20, 0));
         fs::create_hard_link(f / "user.log", f / "other-name");
         return f / "user.log";
     },
     0, false, 0,
     "It can only be rewritten in place (a new file would not keep its other links, owner, "
     "attributes or ACL, or its folder cannot be written), which keeps a save whole for files "
     "of up to 4080 bytes; the new one would hold 4081",
     MaxInPlaceSaveSize + 1},
    {"InPlaceOverMoreThanAPage",
     [](const fs::path& f) {
         test::writeBytes(f / "user.log", counting(MaxInPlaceSaveSize + 1, 0));
         fs::create_hard_link(f / "user.log", f / "other-name");
         return f / "user.log";
     },
     0, false, 0,
     "It can only be rewritten in place (a new file would not keep its other links, owner, "
     "attributes or ACL, or its folder cannot be written), which keeps a save whole for files "
     "of up to 4080 bytes; it holds 4081"},
    {"NameEndsInSeparator",
     [](const fs::path& f) {
         test::writeBytes(f / "user.log", counting(20, 0));
         return f / "user.log/";
     },
     0, false, 0,
     "The name ends in a folder separator, \".\" or \"..\": it names a folder, not a file"},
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

// --- File names -------------------------------------------------------------------

TEST(NormalFilePath, IsAbsoluteWithDotStepsTaken)
{
    const fs::path here = fs::current_path();
    const struct
    {
        const char* given;
        fs::path expected;
    } cases[] = {
        {"user.log", here / "user.log"},
        {"./Tovek09/./user.log", here / "Tovek09" / "user.log"},
        {"/games//Tovek09/user.log", fs::path("/games/Tovek09/user.log")},
        {"/games/Tovek09/user.log/", fs::path("/games/Tovek09/user.log/")},
        {"/games/user.log/.", fs::path("/games/user.log/")},
#ifdef _WIN32
        // Windows takes ".." steps by name before it looks at any folder.
        {"/games/Tovek09/sub/../user.log", fs::path("/games/Tovek09/user.log")},
        {"/games/user.log/..", fs::path("/games/")},
#else
        // Elsewhere a folder the system cannot find keeps its ".." steps (see
        // NamesTheFileTheSystemOpens); the name still stands for a folder.
        {"/games/user.log/..", fs::path("/games/user.log/../")},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const fs::path normal = normalFilePath(c.given);
        // On Windows a path from the root is made absolute on the current drive.
        EXPECT_EQ(normal, fs::absolute(c.expected).make_preferred());
        EXPECT_EQ(namesFolder(normal), !c.expected.has_filename());
    }
}

#ifndef _WIN32
// What the system reads for a name: the bytes, or nothing when it cannot open it.
std::optional<Bytes> systemReads(const fs::path& fileName)
{
    try {
        return loadWholeFile(fileName);
    } catch (const KeyFileError&) {
        return std::nullopt;
    }
}

// The normal name leads to the file the system opens for the name as given, and its
// folder is the one that really holds the file, whose name tells the edition.
TEST(NormalFilePath, NamesTheFileTheSystemOpens)
{
    const ScratchFolder scratch;
    const fs::path root = fs::canonical(scratch.path());
    fs::create_directories(root / "Tovek09" / "sub");
    fs::create_directories(root / "other" / "Tovek08" / "inner");
    fs::create_directory(root / "store");
    test::writeBytes(root / "Tovek09" / "user.log", counting(9, 0x09));
    test::writeBytes(root / "other" / "Tovek08" / "user.log", counting(8, 0x08));
    test::writeBytes(root / "store" / "user.log", counting(7, 0x07));
    fs::create_directory_symlink(fs::path("..") / "other" / "Tovek08" / "inner",
                                 root / "Tovek09" / "link");
    fs::create_symlink(fs::path("..") / "store" / "user.log", root / "Tovek09" / "stored.log");
    fs::create_directory_symlink("Tovek09", root / "current");
    const test::ScopedCurrentFolder inRoot(root);

    const struct
    {
        const char* what;
        fs::path given;
        fs::path expected; // below root
        std::optional<Edition> edition;
    } cases[] = {
        {"plain relative name", "Tovek09/user.log", "Tovek09/user.log", Edition::Tovek09},
        {"absolute name with . steps", root / "." / "Tovek09" / "." / "user.log",
         "Tovek09/user.log", Edition::Tovek09},
        {".. without links", "Tovek09/sub/../user.log", "Tovek09/user.log", Edition::Tovek09},
        {".. after a link leaves the link's target", "Tovek09/link/../user.log",
         "other/Tovek08/user.log", Edition::Tovek08},
        {"a linked file keeps its name", "Tovek09/stored.log", "Tovek09/stored.log",
         Edition::Tovek09},
        {"a linked folder named for no edition", "current/user.log", "Tovek09/user.log",
         Edition::Tovek09},
        {".. after a folder that is not there", "Tovek09/missing/../user.log",
         "Tovek09/missing/../user.log", std::nullopt},
        {". and .. after a file taken for a folder", "Tovek09/sub/../user.log/./x",
         "Tovek09/user.log/x", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path normal = normalFilePath(c.given);
        EXPECT_EQ(normal, root / c.expected);
        EXPECT_EQ(systemReads(normal), systemReads(c.given));
        EXPECT_EQ(recognizeEdition(normal.u16string()), c.edition);
        EXPECT_EQ(normalFilePath(normal), normal);
    }
}
#endif

// --- Opening what is not a regular file -------------------------------------------

#ifndef _WIN32
TEST(LoadWholeFile, RefusesPipesDevicesAndFilesPastTheBoundWithTheirName)
{
    const ScratchFolder folder;
    const fs::path pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path huge = folder / "huge.log";
    test::writeBytes(huge, {});
    fs::resize_file(huge, MaxKeyFileSize + 1); // sparse: nothing is read before the refusal
    const fs::path slash = normalFilePath(folder / "user.log/");
    test::writeBytes(folder / "user.log", counting(20));

    const struct
    {
        fs::path fileName;
        std::string reason;
    } cases[] = {
        // Without a writer, a blocking open of the pipe would never return.
        {pipe, "It is a named pipe, not a regular file"},
        {"/dev/null", "It is a device, not a regular file"},
        {huge, "It holds 1048577 bytes, more than a key file can (1 MiB, 1048576 bytes)"},
        {slash, "The name ends in a folder separator, \".\" or \"..\": it names a folder, not a "
                "file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(errorOf([&] { loadWholeFile(c.fileName); }),
                  "Cannot open file \"" + shown(c.fileName) + "\". " + c.reason);
    }
}

// The command line reads pipes and devices, still within the bound: what tells no size
// is read up to one block past it, and refused there.
TEST(LoadWholeFile, ReadsAPipeOrDeviceWhenAskedToWithinTheBound)
{
    const ScratchFolder folder;
    const fs::path pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::size_t size : {std::size_t{100000}, MaxKeyFileSize}) {
        SCOPED_TRACE(size);
        const Bytes bytes = counting(size, 3);
        test::PipeWriter writer(pipe, bytes);
        EXPECT_EQ(loadWholeFile(pipe, FileKinds::Any), bytes);
        EXPECT_TRUE(writer.finish());
    }

    const std::string tooLarge = "It holds more than a key file can (1 MiB, 1048576 bytes)";
    {
        test::PipeWriter writer(pipe, counting(MaxKeyFileSize + 1));
        EXPECT_EQ(errorOf([&] { loadWholeFile(pipe, FileKinds::Any); }),
                  "Cannot open file \"" + shown(pipe) + "\". " + tooLarge);
    }
    EXPECT_EQ(errorOf([] { loadWholeFile("/dev/zero", FileKinds::Any); }),
              "Cannot open file \"/dev/zero\". " + tooLarge);
}
#endif

// --- Saving keeps the file's identity ---------------------------------------------

#ifndef _WIN32
// What a file is besides its bytes.
struct Identity
{
    ino_t inode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    nlink_t links = 0;
    std::string attribute; // user.tovek, "" when none
    std::string acl;       // the access ACL as the system stores it, "" when none
};

std::string attributeOf(const fs::path& fileName, const char* name)
{
    char value[256] = {};
    const ssize_t size = ::getxattr(fileName.c_str(), name, value, sizeof value);
    return size > 0 ? std::string(value, static_cast<std::size_t>(size)) : std::string();
}

Identity identityOf(const fs::path& fileName)
{
    struct stat status = {};
    Identity identity;
    if (::stat(fileName.c_str(), &status) != 0)
        return identity;
    identity = {status.st_ino,
                status.st_uid,
                status.st_gid,
                status.st_mode,
                status.st_nlink,
                attributeOf(fileName, "user.tovek"),
                attributeOf(fileName, "system.posix_acl_access")};
    return identity;
}

enum class Inode
{
    Replaced, // the atomic rename
    Kept,     // rewritten in place
};

struct IdentityCase
{
    const char* name;
    // Builds the situation in `folder` (a scratch folder) and returns the name to save to.
    fs::path (*prepare)(const fs::path& folder);
    Inode inode;
    bool asNobody = false;
    // The file whose identity is compared: the target, or where its link leads.
    const char* realFile = nullptr;
    // What the file system must support for the case to show anything.
    enum class Needs
    {
        Nothing,
        UserAttributes,
        Acls,
    } needs = Needs::Nothing;
};

// An access ACL that lets user 65534 read and write, in the form the system stores
// (version 2; tag, permissions and id of each entry, little-endian).
std::string aclForNobody()
{
    std::string acl;
    const auto put = [&acl](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    put(2, 4);
    for (const auto& [tag, permissions, id] :
         {std::tuple{0x01u, 6u, 0xFFFFFFFFu}, std::tuple{0x02u, 6u, 65534u},
          std::tuple{0x04u, 4u, 0xFFFFFFFFu}, std::tuple{0x10u, 6u, 0xFFFFFFFFu},
          std::tuple{0x20u, 4u, 0xFFFFFFFFu}}) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    }
    return acl;
}

void PrintTo(const IdentityCase& c, std::ostream* os)
{
    *os << c.name;
}

const Bytes OldBytes = counting(20, 0);
// The size of a Tovek 09 file of 28 bindings.
const Bytes NewBytes = counting(16 + 12 * 28, 0x30);

fs::path plainFile(const fs::path& folder)
{
    test::writeBytes(folder / "user.log", OldBytes);
    fs::permissions(folder / "user.log",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    return folder / "user.log";
}

class SaveIdentity : public testing::TestWithParam<IdentityCase>
{};

// A save writes the new bytes and leaves the file what it was: the same owner, group,
// permissions, attributes and links, and nothing beside it.
TEST_P(SaveIdentity, WritesTheBytesAndKeepsWhatTheFileIs)
{
    const IdentityCase& c = GetParam();
    const ScratchFolder scratch;
    fs::create_directory(scratch / "game");
    const fs::path folder = scratch / "game";
    const fs::path target = c.prepare(folder);
    const fs::path real = c.realFile != nullptr ? folder / c.realFile : target;
    const Identity before = identityOf(real);
    if (c.needs == IdentityCase::Needs::UserAttributes && before.attribute.empty())
        GTEST_SKIP() << "the temporary folder's file system takes no user.* attributes";
    if (c.needs == IdentityCase::Needs::Acls && before.acl.empty())
        GTEST_SKIP() << "the temporary folder's file system takes no ACLs";
    std::set<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder))
        entries.insert(entry.path());

    const auto save = [&] {
        saveFile(target, NewBytes);
    };
    if (c.asNobody) {
        const ChildOutcome outcome = runAsNobody(folder, save);
        if (outcome.exitCode == ChildCouldNotDropRoot)
            GTEST_SKIP() << "cannot save as an unprivileged user in " << folder;
        ASSERT_EQ(outcome.exitCode, ChildRan);
        EXPECT_EQ(outcome.report, "");
    } else {
        EXPECT_EQ(errorOf(save), "");
    }

    EXPECT_EQ(test::readBytes(real), NewBytes);
    const Identity after = identityOf(real);
    if (c.inode == Inode::Kept)
        EXPECT_EQ(after.inode, before.inode) << "rewritten in place";
    else
        EXPECT_NE(after.inode, before.inode) << "replaced by a renamed new file";
    EXPECT_EQ(after.owner, before.owner);
    EXPECT_EQ(after.group, before.group);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.links, before.links);
    EXPECT_EQ(after.attribute, before.attribute);
    EXPECT_EQ(after.acl, before.acl);
    std::set<fs::path> entriesAfter;
    for (const auto& entry : fs::directory_iterator(folder))
        entriesAfter.insert(entry.path());
    EXPECT_EQ(entriesAfter, entries) << "a temporary file was left or a name replaced";
    if (fs::exists(folder / "other-name")) {
        EXPECT_EQ(test::readBytes(folder / "other-name"), NewBytes);
    }
    if (c.realFile != nullptr) {
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(target))) << "the link stays a link";
    }
}

const IdentityCase IdentityCases[] = {
    {"PlainFile", plainFile, Inode::Replaced},
    // Root saving a player's file hands it back to the player.
    {"AnotherUsersFile",
     [](const fs::path& f) {
         const fs::path file = plainFile(f);
         // Only root can give it away; for anyone else this is the plain case.
         [[maybe_unused]] const int given = ::chown(file.c_str(), 65534, 65534);
         return file;
     },
     Inode::Replaced},
    {"HardLinked",
     [](const fs::path& f) {
         const fs::path file = plainFile(f);
         fs::create_hard_link(file, f / "other-name");
         return file;
     },
     Inode::Kept},
    {"ExtendedAttribute",
     [](const fs::path& f) {
         const fs::path file = plainFile(f);
         ::setxattr(file.c_str(), "user.tovek", "kept", 4, 0);
         return file;
     },
     Inode::Kept, false, nullptr, IdentityCase::Needs::UserAttributes},
    {"AccessControlList",
     [](const fs::path& f) {
         const fs::path file = plainFile(f);
         const std::string acl = aclForNobody();
         ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0);
         return file;
     },
     Inode::Kept, false, nullptr, IdentityCase::Needs::Acls},
    {"SymbolicLink",
     [](const fs::path& f) {
         plainFile(f);
         fs::create_symlink("user.log", f / "link.log");
         return f / "link.log";
     },
     Inode::Kept, false, "user.log"},
    {"NameOf255Bytes",
     [](const fs::path& f) {
         const fs::path file = f / (std::string(251, 'n') + ".log");
         test::writeBytes(file, OldBytes);
         return file;
     },
     Inode::Replaced},
    // Games installed by an administrator: the file is the player's to write, the
    // folder is not.
    {"ReadOnlyFolder",
     [](const fs::path& f) {
         const fs::path file = plainFile(f);
         fs::permissions(file, fs::perms::all);
         fs::permissions(f, ReadOnlyFolder);
         return file;
     },
     Inode::Kept, true},
    // Another user's writable file in a shared sticky folder may be written, not replaced.
    {"AnotherUsersFileInStickyFolder",
     [](const fs::path& f) {
         const fs::path file = plainFile(f);
         fs::permissions(file, fs::perms::all);
         fs::permissions(f, fs::perms::all | fs::perms::sticky_bit);
         return file;
     },
     Inode::Kept, true},
};

INSTANTIATE_TEST_SUITE_P(SaveFile, SaveIdentity, testing::ValuesIn(IdentityCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

#endif

#ifndef _WIN32
TEST(SaveFile, WritesIntoAPipeOrDeviceOnlyWhenAskedTo)
{
    const ScratchFolder folder;
    const fs::path pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(errorOf([&] { saveFile(pipe, NewBytes); }),
              "Cannot create file \"" + shown(pipe) + "\". It is a named pipe, not a regular file");

    test::PipeReader reader(pipe);
    EXPECT_EQ(errorOf([&] { saveFile(pipe, NewBytes, FileKinds::Any); }), "");
    const Bytes received = reader.received();
    EXPECT_EQ(received, NewBytes);
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));

    // Written into, never replaced: the system's node stays a device.
    EXPECT_EQ(errorOf([&] { saveFile("/dev/null", NewBytes, FileKinds::Any); }), "");
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status("/dev/null")));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// A link another user planted in a shared sticky folder is followed by the system's
// rules, so root's save cannot be turned against a file the link points to.
TEST(SaveFile, FollowsALinkInAStickyFolderAsTheSystemAllows)
{
    std::ifstream setting("/proc/sys/fs/protected_symlinks");
    int protectedLinks = 0;
    if (!(setting >> protectedLinks) || protectedLinks != 1 || ::geteuid() != 0)
        GTEST_SKIP() << "needs root and fs.protected_symlinks = 1 (the system's own guard that "
                        "this save relies on, rather than resolving the link itself)";
    const ScratchFolder scratch;
    const fs::path secret = scratch / "secret";
    test::writeBytes(secret, OldBytes);
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path shared = scratch / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    fs::create_symlink(secret, shared / "user.log");
    ASSERT_EQ(::lchown((shared / "user.log").c_str(), 65534, 65534), 0);

    EXPECT_EQ(errorOf([&] { saveFile(shared / "user.log", NewBytes, FileKinds::Any); }),
              "Cannot create file \"" + shown(shared / "user.log") + "\". " + systemText(EACCES));
    EXPECT_EQ(test::readBytes(secret), OldBytes);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(shared / "user.log")));
}

// Holds `file` open in a child process with the lock a save holds on its temporary
// file, until destroyed.
class HeldByAnotherProcess
{
public:
    explicit HeldByAnotherProcess(const fs::path& file)
    {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(file.c_str(), O_RDONLY);
            char held = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            // Then waits for the parent's word (or its end).
            if (::write(ready[1], &held, 1) == 1) {
                [[maybe_unused]] const ssize_t word = ::read(release[0], &held, 1);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char held = 'n';
        m_held = ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    ~HeldByAnotherProcess()
    {
        // A word, not the end of the pipe: later children hold copies of this end.
        [[maybe_unused]] const ssize_t written = ::write(m_release, "x", 1);
        ::close(m_release);
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
    }
    HeldByAnotherProcess(const HeldByAnotherProcess&) = delete;
    HeldByAnotherProcess& operator=(const HeldByAnotherProcess&) = delete;

    bool held() const { return m_held; }

private:
    pid_t m_child = -1;
    int m_release = -1;
    bool m_held = false;
};

// A save killed before its rename leaves its temporary file; the next save beside it
// removes it. What tells is whether anyone holds the file, never a process id: a save in
// another PID namespace names itself by an id that is nobody's here, or someone else's.
TEST(SaveFile, RemovesTheTemporaryFilesNobodyHolds)
{
    const ScratchFolder folder;
    test::writeBytes(folder / "user.log", OldBytes);
    const std::string running = std::to_string(::getpid());
    const struct
    {
        const char* what;
        std::string name;
        bool held;
        bool removed;
    } cases[] = {
        {"left by a save that died", ".tovek-8123456789", false, true},
        {"of an earlier version, its process id running", ".tovek-" + running + "-12", false, true},
        {"in use by a save whose process id is nobody's here", ".tovek-2147483647-34", true, false},
        {"in use, its process id running", ".tovek-" + running + "-56", true, false},
        {"in use", ".tovek-78", true, false},
        {"a name no save makes", ".tovek-notes", false, false},
    };
    std::vector<std::unique_ptr<HeldByAnotherProcess>> holders;
    for (const auto& c : cases) {
        test::writeBytes(folder / c.name, OldBytes);
        if (c.held) {
            holders.push_back(std::make_unique<HeldByAnotherProcess>(folder / c.name));
            ASSERT_TRUE(holders.back()->held()) << c.what;
        }
    }

    saveFile(folder / "user.log", NewBytes);
    EXPECT_EQ(test::readBytes(folder / "user.log"), NewBytes);
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(folder / c.name), !c.removed) << c.what;
}

// A file system without unnamed files (O_TMPFILE) takes a named one, which the save
// holds while in use; either way nothing is left beside the file.
TEST(SaveFile, SavesWithAndWithoutUnnamedTemporaryFiles)
{
    struct Restore
    {
        ~Restore() { platform::allowUnnamedTemporaryFiles(true); }
    } restore;
    for (const bool unnamed : {true, false}) {
        platform::allowUnnamedTemporaryFiles(unnamed);
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(std::string(unnamed ? "unnamed" : "named") +
                         (existing ? ", over a file" : ", a new file"));
            const ScratchFolder folder;
            if (existing) {
                test::writeBytes(folder / "user.log", OldBytes);
                fs::permissions(folder / "user.log", fs::perms::owner_read |
                                                         fs::perms::owner_write |
                                                         fs::perms::group_read);
            }
            saveFile(folder / "user.log", NewBytes);
            EXPECT_EQ(test::readBytes(folder / "user.log"), NewBytes);
            if (existing) {
                EXPECT_EQ(fs::status(folder / "user.log").permissions(),
                          fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
            }
            EXPECT_EQ(test::snapshot(folder.path()).size(), 1u) << "a temporary file was left";
        }
    }
}
#endif

#ifndef _WIN32
// A relative name is made absolute for messages and edition recognition; the file is
// still reached when that absolute name is longer than the system takes.
TEST(SaveFile, ARelativeNameWorksWhereItsAbsoluteFormIsTooLong)
{
    const ScratchFolder scratch;
    const int home = ::open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(home, 0);
    ASSERT_EQ(::chdir(scratch.path().c_str()), 0);
    const std::string step(200, 'd');
    constexpr int Depth = PATH_MAX / 200 + 1;
    int depth = 0;
    while (depth < Depth && ::mkdir(step.c_str(), 0700) == 0 && ::chdir(step.c_str()) == 0)
        ++depth;
    std::string saveError = "not tried";
    Bytes loaded;
    if (depth == Depth) {
        saveError = errorOf([] { saveFile(normalFilePath("user.log"), NewBytes); });
        loaded = loadWholeFile(normalFilePath("./user.log"));
        ::unlink("user.log");
    }
    for (int up = depth; up > 0; --up) {
        if (::chdir("..") != 0 || ::rmdir(step.c_str()) != 0)
            break;
    }
    EXPECT_EQ(::fchdir(home), 0);
    ::close(home);
    ASSERT_EQ(depth, Depth) << "could not build the deep folder";
    EXPECT_EQ(saveError, "");
    EXPECT_EQ(loaded, NewBytes);
}
#endif

#ifndef _WIN32
// --- A rewrite in place stopped at every step ---------------------------------------

// How a child process's rewrite in place is stopped at one of its steps.
enum class Stop
{
    Kill, // SIGKILL right after the step, as the end of a session would
    Fail, // the step fails with EIO, as a disk may
};

// What a child process running `action` did: the names of the steps of its rewrites in
// place that it finished, whether it was killed, and the error the action threw ("" for
// none) when it ran to the end.
struct ChildRun
{
    std::vector<std::string> steps;
    bool killed = false;
    bool ended = false;
    std::string report;
};

// Runs `action` in a child process whose rewrites in place are stopped as `stops`
// says, by the number of the step (from 1): each step in it is failed or killed at.
ChildRun runStopping(const std::vector<std::pair<int, Stop>>& stops,
                     const std::function<void()>& action)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const auto say = [&](const std::string& line) {
            const std::string text = line + '\n';
            return ::write(channel[1], text.data(), text.size()) ==
                   static_cast<ssize_t>(text.size());
        };
        int count = 0;
        platform::setRewriteStepHook([&](std::string_view step) {
            ++count;
            say("step " + std::string(step));
            for (const auto& [at, stop] : stops) {
                if (at == count && stop == Stop::Kill)
                    ::kill(::getpid(), SIGKILL);
                if (at == count && stop == Stop::Fail)
                    return EIO;
            }
            return 0;
        });
        const std::string report = errorOf(action);
        ::_exit(say("ended " + report) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    ChildRun run;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child)
        run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("step "))
            run.steps.push_back(line.substr(5));
        else if (line.starts_with("ended ")) {
            run.ended = true;
            run.report = line.substr(6);
        }
    }
    return run;
}

// How many of `steps` staged new content that landed: the stage whose failure a
// test made does not.
std::size_t stagesLanded(const std::vector<std::string>& steps, int failedStep)
{
    std::size_t landed = 0;
    for (std::size_t i = 0; i < steps.size(); ++i)
        landed += steps[i] == "stage" && static_cast<int>(i) + 1 != failedStep ? 1 : 0;
    return landed;
}

struct InPlaceCase
{
    const char* name;
    Bytes before; // as the file reads when the action starts
    Bytes saved;  // what the action saves; none: it opens the file
    // Leaves the file a save killed right after it staged `before` over this, instead
    // of `before` itself.
    std::optional<Bytes> underneath = std::nullopt;
};

void PrintTo(const InPlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

// The file in a fresh folder, with a second name that makes every save rewrite it in
// place.
fs::path linkedFile(const ScratchFolder& folder, const InPlaceCase& c)
{
    const fs::path file = folder / "user.log";
    test::writeBytes(file, c.underneath.value_or(c.before));
    fs::create_hard_link(file, folder / "other-name");
    if (c.underneath) {
        // A whole save tells which step stages; a second, killed right after it, leaves
        // `before` staged over the bytes beneath.
        const ChildRun whole = runStopping({}, [&] { saveFile(file, c.before); });
        const auto stage = std::find(whole.steps.begin(), whole.steps.end(), "stage");
        test::writeBytes(file, *c.underneath);
        const ChildRun killed =
            runStopping({{static_cast<int>(stage - whole.steps.begin()) + 1, Stop::Kill}},
                        [&] { saveFile(file, c.before); });
        EXPECT_TRUE(killed.killed) << "could not leave a staged save";
    }
    return file;
}

class RewriteInPlace : public testing::TestWithParam<InPlaceCase>
{
protected:
    // The file reads as `expected` (which an open that may write it leaves it holding
    // too), by both its names, which stay one file.
    static void expectFile(const ScratchFolder& folder, const fs::path& file, const Bytes& expected)
    {
        struct stat before = {};
        ::stat(file.c_str(), &before);
        EXPECT_EQ(loadWholeFile(file), expected);
        EXPECT_EQ(test::readBytes(file), expected) << "the open did not finish the save";
        EXPECT_EQ(test::readBytes(folder / "other-name"), expected);
        struct stat after = {};
        struct stat other = {};
        ::stat(file.c_str(), &after);
        ::stat((folder / "other-name").c_str(), &other);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(other.st_ino, after.st_ino);
        EXPECT_EQ(after.st_nlink, 2u);
        EXPECT_EQ(test::snapshot(folder.path()).size(), 2u) << "a file was left beside it";
    }

    std::function<void()> action(const fs::path& file) const
    {
        const InPlaceCase& c = GetParam();
        if (c.saved.empty())
            return [file] {
                loadWholeFile(file);
            };
        return [file, &c] {
            saveFile(file, c.saved);
        };
    }

    const Bytes& after() const
    {
        const InPlaceCase& c = GetParam();
        return c.saved.empty() ? c.before : c.saved;
    }
};

// Killed right after any of its steps, a rewrite in place leaves the file reading as
// it was until its new bytes are staged whole, and as new from then on.
TEST_P(RewriteInPlace, KilledAtAnyStepReadsAsOldOrNew)
{
    const InPlaceCase& c = GetParam();
    for (int step = 1;; ++step) {
        const ScratchFolder folder;
        const fs::path file = linkedFile(folder, c);
        const ChildRun run = runStopping({{step, Stop::Kill}}, action(file));
        if (run.ended) {
            EXPECT_EQ(run.report, "");
            expectFile(folder, file, after());
            EXPECT_GT(step, 1) << "the action took no steps";
            break;
        }
        ASSERT_TRUE(run.killed) << "step " << step;
        ASSERT_EQ(run.steps.size(), static_cast<std::size_t>(step));
        SCOPED_TRACE("killed after step " + std::to_string(step) + ", " + run.steps.back());
        expectFile(folder, file, stagesLanded(run.steps, 0) == 0 ? c.before : after());
    }
}

// A step that fails makes the save fail and puts the file back as it was; killed while
// it puts it back, the file reads as old or new. An open finishing a save gives up
// without a word: the file still reads as that save left it to be.
TEST_P(RewriteInPlace, AFailedStepLeavesTheFileAsItWas)
{
    const InPlaceCase& c = GetParam();
    const std::string failure =
        c.saved.empty() ? std::string()
                        : "Cannot create file \"" + shown(fs::path("F")) + "\". " + systemText(EIO);
    for (int failed = 1;; ++failed) {
        for (int killed = failed + 1;; ++killed) {
            const ScratchFolder folder;
            const fs::path file = linkedFile(folder, c);
            const ChildRun run =
                runStopping({{failed, Stop::Fail}, {killed, Stop::Kill}}, action(file));
            if (run.steps.size() < static_cast<std::size_t>(failed)) {
                // Past the last step: the action ran whole.
                EXPECT_TRUE(run.ended);
                expectFile(folder, file, after());
                return;
            }
            SCOPED_TRACE("step " + std::to_string(failed) + ", " + run.steps[failed - 1] +
                         ", failed");
            if (run.ended) {
                std::string report = run.report;
                if (const auto at = report.find(shown(file)); at != std::string::npos)
                    report.replace(at, shown(file).size(), "F");
                EXPECT_EQ(report, failure);
                expectFile(folder, file, c.before);
                break;
            }
            ASSERT_TRUE(run.killed);
            SCOPED_TRACE("killed after step " + std::to_string(killed) + ", " + run.steps.back());
            expectFile(folder, file, stagesLanded(run.steps, failed) % 2 == 0 ? c.before : after());
        }
    }
}

// The sizes a save in place goes between: the two layouts' (a Tovek 09 file of 28
// bindings, 352 bytes, and the 2005-08 file of the same, 344), and the bound.
const InPlaceCase InPlaceCases[] = {
    {"ShrinksFrom09To0508Layout", counting(352, 0x10), counting(344, 0x80)},
    {"GrowsFrom0508To09Layout", counting(344, 0x10), counting(352, 0x80)},
    {"KeepsItsSize", counting(352, 0x10), counting(352, 0x80)},
    {"GrowsToTheLargestInPlace", counting(20, 0x10), counting(MaxInPlaceSaveSize, 0x80)},
    {"ShrinksFromTheLargestInPlace", counting(MaxInPlaceSaveSize, 0x10), counting(20, 0x80)},
    {"OverASaveAKillCutShort", counting(352, 0x20), counting(344, 0x80), counting(344, 0x10)},
    {"AnOpenFinishesASaveAKillCutShort", counting(352, 0x20), {}, counting(344, 0x10)},
};

INSTANTIATE_TEST_SUITE_P(SaveFile, RewriteInPlace, testing::ValuesIn(InPlaceCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });
#endif

} // namespace
} // namespace tovek::document
