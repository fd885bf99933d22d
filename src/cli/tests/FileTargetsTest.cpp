// The command line on files as a shell hands them over: names with ".." and final
// separators, pipes and devices, several commands at once on one file, and an
// output that cannot be written.
#include "CliTestSupport.h"
#include "cli/CommandSupport.h"
#include "document/FileAccess.h"
#include "support/PipeReader.h"
#include "support/PipeWriter.h"
#include "support/ScopedCurrentFolder.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tovek::cli {
namespace {

using namespace test;

// The edition comes from the folder that really holds the file, as in the editor.
TEST(FileTargetsTest, APathWithDotDotIsReadInItsRealFoldersEdition)
{
    const ScratchFolder scratch;
    const auto file = writeKeyFile(scratch, "Tovek09", file09(Header, 0, {A, B, C}));
    std::filesystem::create_directory(scratch / "Tovek09" / "sub");
    const RunResult result = runCommand(
        {"set", pathArg(scratch / "Tovek09" / "sub" / ".." / "." / "user.log"), "2", "30"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(readBytes(file), file09(Header, 0, {A, {30, 0xB0, 1}, C}));
}

#ifndef _WIN32
// A name is read and saved where the system opens it, as `cat NAME` reads it: a ".."
// after a symbolic link leads out of the link's target, not back beside the link. The
// edition is the one of the folder that really holds the file; a linked file is written
// through and stays a link. The player is shown the real, absolute name.
TEST(FileTargetsTest, ANameIsSavedWhereTheSystemOpensIt)
{
    namespace fs = std::filesystem;
    const Bytes old09 = file09(Header, 0, {A, B, C});
    const Bytes old0508 = file0508(Header, {A, B, C});
    const struct
    {
        const char* what;
        const char* given; // relative to the scratch folder, the current one
        const char* shown;
        const char* changed; // the file that holds the bytes
        Bytes after;
    } cases[] = {
        {"plain relative name", "Tovek09/user.log", "Tovek09/user.log", "Tovek09/user.log",
         file09(Header, 0, {A, {30, 0xB0, 1}, C})},
        {".. without links", "Tovek09/sub/../user.log", "Tovek09/user.log", "Tovek09/user.log",
         file09(Header, 0, {A, {30, 0xB0, 1}, C})},
        {".. after a link", "Tovek09/link/../user.log", "other/Tovek08/user.log",
         "other/Tovek08/user.log", file0508(Header, {A, {30, 0xB0, 1}, C})},
        {"a linked file", "Tovek08/user.log", "Tovek08/user.log", "store/user.log",
         file0508(Header, {A, {30, 0xB0, 1}, C})},
        {"a linked folder named for no edition", "current/user.log", "Tovek09/user.log",
         "Tovek09/user.log", file09(Header, 0, {A, {30, 0xB0, 1}, C})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchFolder scratch;
        const fs::path root = fs::canonical(scratch.path());
        const std::vector<fs::path> files = {"Tovek09/user.log", "other/Tovek08/user.log",
                                             "store/user.log"};
        for (const fs::path& file : files) {
            fs::create_directories(root / file.parent_path());
            writeBytes(root / file, file.parent_path() == "Tovek09" ? old09 : old0508);
        }
        fs::create_directory(root / "Tovek09" / "sub");
        fs::create_directory(root / "other" / "Tovek08" / "inner");
        fs::create_directory_symlink("../other/Tovek08/inner", root / "Tovek09" / "link");
        fs::create_directory(root / "Tovek08");
        fs::create_symlink("../store/user.log", root / "Tovek08" / "user.log");
        fs::create_directory_symlink("Tovek09", root / "current");

        RunResult result;
        {
            const ScopedCurrentFolder inRoot(root);
            result = runCommand({"set", c.given, "2", "30"});
        }
        ASSERT_EQ(result.code, 0) << result.err;
        EXPECT_NE(result.out.find("saved \"" + pathArg(root / c.shown) + "\""), std::string::npos)
            << result.out;
        for (const fs::path& file : files) {
            const Bytes& old = file.parent_path() == "Tovek09" ? old09 : old0508;
            EXPECT_EQ(readBytes(root / file), file == c.changed ? c.after : old) << file;
        }
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(root / "Tovek08" / "user.log")));
    }
}
#endif

TEST(FileTargetsTest, ANameEndingInASeparatorIsNoFile)
{
    const ScratchFolder scratch;
    const auto file = writeKeyFile(scratch, "Tovek09", file09(Header, 0, {A, B, C}));
    const auto before = snapshot(scratch.path());
    const std::string reason =
        "The name ends in a folder separator, \".\" or \"..\": it names a folder, not a file";
    const std::string asFolder = pathArg(file) + "/";
    expectError(runCommand({"show", asFolder}), "Cannot open file \"" +
                                                    pathArg(document::normalFilePath(asFolder)) +
                                                    "\". " + reason);
    const std::string newFolder = pathArg(scratch / "new") + "/";
    expectError(runCommand({"set", pathArg(file), "1", "30", "-o", newFolder}),
                "Cannot create file \"" + pathArg(document::normalFilePath(newFolder)) + "\". " +
                    reason);
    EXPECT_EQ(snapshot(scratch.path()), before);
}

#ifndef _WIN32
// Text output stays one line per item whatever the file's name holds.
TEST(FileTargetsTest, TheFileLineEscapesControlCharacters)
{
    const ScratchFolder scratch;
    const auto file = writeKeyFile(scratch, "two\nlines\t\x01", file0508(Header, {A}));
    const RunResult result = runCommand({"show", pathArg(file)});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(linesOf(result.out).at(0),
              "File:        " + pathArg(document::normalFilePath(scratch.path())) +
                  "/two\\nlines\\t\\x01/user.log");
}
#endif

// A stream whose every write fails, as standard output on a full disk or closed pipe.
class FailingBuffer final : public std::streambuf
{
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// Standard output that takes nothing: a saved file is still success, said first as a
// failure to print; a file meant for standard output is an error, never "wrote".
TEST(FileTargetsTest, AFailureToWriteStandardOutputIsSaidFirst)
{
    const struct
    {
        const char* name;
        std::vector<std::string> args; // after FILE
        int code;
        std::string err;
        bool saved;
    } cases[] = {
        {"set saves FILE",
         {"1", "30"},
         ExitDone,
         "tovek-keys-cli set: standard output could not be written; the save itself "
         "succeeded: row 1 ",
         true},
        {"convert saves FILE",
         {"--to", "09"},
         ExitDone,
         "tovek-keys-cli convert: standard output could not be written; the save itself "
         "succeeded: read 2 bindings",
         true},
        {"set writes the file to standard output",
         {"1", "30", "-o", "-"},
         ExitFailure,
         "tovek-keys-cli set: Cannot write the file to standard output\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder scratch;
        const auto file = writeKeyFile(scratch, "Tovek08", file0508(Header, {A, B}));
        const std::string command = c.args.size() == 2 && c.args[0] == "--to" ? "convert" : "set";
        std::vector<std::string> args = {command, pathArg(file)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        FailingBuffer failing;
        std::ostream out(&failing);
        std::istringstream in;
        std::ostringstream err;
        EXPECT_EQ(runCli(args, in, out, err), c.code);
        EXPECT_TRUE(err.str().starts_with(c.err)) << err.str();
        EXPECT_EQ(err.str().find("wrote standard output"), std::string::npos) << err.str();
        EXPECT_EQ(linesOf(err.str()).size(), 1u) << err.str();
        EXPECT_EQ(outputFailureReported(out), c.saved);
        EXPECT_EQ(readBytes(file) != file0508(Header, {A, B}), c.saved);
    }
}

#ifndef _WIN32
// Each process sets its own row at the same moment; the lock keeps every change.
TEST(FileTargetsTest, ConcurrentSetsOnOneFileLoseNoChange)
{
    const ScratchFolder scratch;
    constexpr int Rows = 16;
    std::vector<document::KeyBinding> records(Rows, A);
    const auto file = writeKeyFile(scratch, "Tovek08", file0508(Header, records));
    std::vector<pid_t> children;
    for (int row = 1; row <= Rows; ++row) {
        const pid_t child = ::fork();
        if (child == 0) {
            const RunResult result =
                runCommand({"set", pathArg(file), std::to_string(row), std::to_string(100 + row)});
            ::_exit(result.code);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = -1;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int row = 1; row <= Rows; ++row)
        records[static_cast<std::size_t>(row - 1)].keyCode = static_cast<std::uint32_t>(100 + row);
    EXPECT_EQ(readBytes(file), file0508(Header, records));
}

// OUT that is a pipe or a device is written into, as the shell's "> OUT" would.
TEST(FileTargetsTest, OutputIntoAPipeOrADeviceIsWrittenStraightIn)
{
    const ScratchFolder scratch;
    const auto file = writeKeyFile(scratch, "Tovek08", file0508(Header, {A, B}));
    const auto pipe = scratch / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    test::PipeReader reader(pipe);
    const RunResult result = runCommand({"set", pathArg(file), "1", "30", "-o", pathArg(pipe)});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(reader.received(), file0508(Header, {{30, 0xA0, 0}, B}));
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(pipe)));

    EXPECT_EQ(runCommand({"set", pathArg(file), "1", "30", "-o", "/dev/null"}).code, 0);
    EXPECT_TRUE(std::filesystem::is_character_file(std::filesystem::symlink_status("/dev/null")));
    EXPECT_EQ(readBytes(file), file0508(Header, {A, B}));
}

// "-o /dev/stdout" writes through the link into whatever standard output is, a file
// here, and the summary keeps out of it.
TEST(FileTargetsTest, OutputToTheStandardOutputLinkWritesIntoStandardOutput)
{
    const ScratchFolder scratch;
    const auto file = writeKeyFile(scratch, "Tovek08", file0508(Header, {A, B}));
    const auto captured = scratch / "captured";
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0)
            ::_exit(10);
        const RunResult result = runCommand({"set", pathArg(file), "1", "30", "-o", "/dev/stdout"});
        ::_exit(result.code != 0 ? 11 : !result.out.empty() ? 12 : result.err.empty() ? 13 : 0);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "11: failed, 12: summary on standard output, 13: none";
    EXPECT_EQ(readBytes(captured), file0508(Header, {{30, 0xA0, 0}, B}));
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status("/dev/stdout")));
    EXPECT_EQ(readBytes(file), file0508(Header, {A, B}));
}

// A pipe is listed as a file with the same bytes is, in text and in JSON.
TEST(FileTargetsTest, APipeIsListedAsAFileWithTheSameBytesIs)
{
    const ScratchFolder scratch;
    const Bytes bytes = file0508(Header, {A, B, {30, 7, 3}});
    const auto pipe = scratch / "pipe";
    const auto file = scratch / "file";
    writeBytes(file, bytes);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "JSON" : "text");
        test::PipeWriter writer(pipe, bytes);
        std::vector<std::string> args = {"show", pathArg(pipe)};
        if (json)
            args.push_back("--json");
        const RunResult fromPipe = runCommand(args);
        EXPECT_TRUE(writer.finish());
        args[1] = pathArg(file);
        const RunResult fromFile = runCommand(args);
        ASSERT_EQ(fromPipe.code, 0) << fromPipe.err;
        ASSERT_EQ(fromFile.code, 0) << fromFile.err;
        // All but the file's name.
        const auto afterName = [](const std::string& out, const std::string& name) {
            const std::size_t at = out.find(name);
            return at == std::string::npos ? out : out.substr(out.find('\n', at));
        };
        EXPECT_EQ(afterName(fromPipe.out, pathArg(pipe)), afterName(fromFile.out, pathArg(file)));
        EXPECT_NE(fromFile.out.find("30"), std::string::npos);
    }
}

// Saving over FILE takes a regular file only: a pipe read once cannot be saved over.
TEST(FileTargetsTest, APipeIsNotSavedOver)
{
    const ScratchFolder scratch;
    const auto pipe = scratch / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    test::PipeWriter writer(pipe, file0508(Header, {A, B}));
    expectError(runCommand({"set", pathArg(pipe), "1", "30"}),
                "Cannot create file \"" + pathArg(pipe) +
                    "\". It is a named pipe, not a regular "
                    "file");
}
#endif

} // namespace
} // namespace tovek::cli
