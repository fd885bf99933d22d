/*
 * Carries one key file through a command: read it from disk or standard input, save it to a file
 * or standard output, and say where it went. The reading and saving functions report trouble by
 * throwing, and runReportingErrors, wrapped around the command's body, turns that into one message
 * and an exit code. A command that saves over its file takes the lock before opening. The summary
 * comes after the save, since its stream is chosen from the saved document's stamp. A summary that
 * could not be printed leaves a mark on the stream itself, which printSummary sets and
 * outputFailureReported reads.
 */
#include "cli/CommandSupport.h"

#include "cli/Paths.h"
#include "cli/UsageError.h"
#include "document/Counted.h"
#include "document/FileAccess.h"
#include "document/FileErrors.h"
#include "document/FileLock.h"
#include "document/KeyFileError.h"

#include <array>
#include <cstdint>
#include <exception>
#include <new>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tovek::cli {
namespace {

constexpr std::string_view StandardInputName = "standard input";

// Replaces byte for byte, so the length stays the same and "\r\n" becomes two blanks.
std::string oneLine(std::string_view text)
{
    std::string line(text);
    for (char& c : line) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return line;
}

// Every call of xalloc hands out a new index, so the static keeps the first one: printSummary and
// outputFailureReported must use the same slot.
int summaryLostSlot()
{
    static const int slot = std::ios_base::xalloc();
    return slot;
}

// A lack of memory, said with the name of the file it happened on.
document::KeyFileError outOfMemory(const std::string& shownName, std::string_view doing)
{
    return document::KeyFileError(shownName + ": not enough memory to " + std::string(doing));
}

} // namespace

int runReportingErrors(std::string_view command, std::ostream& err,
                       const std::function<int(std::string& file)>& body)
{
    const std::string prefix = std::string(ProgramName) + " " + std::string(command) + ": ";
    std::string file;
    // Captures `file` by reference, so a handler sees the name the body had set by the time it
    // threw; before that the text stands alone.
    const auto named = [&file](std::string_view text) {
        return file.empty() ? std::string(text) : file + ": " + std::string(text);
    };
    try {
        // The first handler that matches wins, so the specific types stand before std::exception;
        // after it, bad_alloc would be reported in the library's own wording.
        return body(file);
    } catch (const UsageError& error) {
        err << prefix << oneLine(error.what()) << " (see \"" << ProgramName << " " << command
            << " --help\")\n";
    } catch (const document::KeyFileError& error) {
        // The core's and our own reading and saving errors name their file.
        err << prefix << oneLine(error.what()) << "\n";
    } catch (const std::bad_alloc&) {
        err << prefix << oneLine(named("not enough memory")) << "\n";
    } catch (const std::exception& error) {
        err << prefix << oneLine(named(error.what())) << "\n";
    }
    return ExitFailure;
}

std::string shownArgument(const std::string& file)
{
    return file == StandardStream ? std::string(StandardInputName) : file;
}

std::vector<std::byte> readStandardInput(std::istream& in)
{
    std::vector<std::byte> bytes;
    std::array<char, 64 * 1024> chunk{};
    // The last, short read sets eofbit and failbit and so ends the loop, but its bytes are still
    // counted by gcount and appended. Empty input takes one read of 0 bytes and gives an empty
    // vector.
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto count = static_cast<std::size_t>(in.gcount());
        // `bytes` never grows past the bound, so the subtraction cannot wrap. With 10 bytes of
        // room left, a count of 10 is appended and 11 throws before anything is copied.
        if (count > document::MaxKeyFileSize - bytes.size())
            throw document::KeyFileError("Cannot read standard input. " +
                                         document::fileerrors::tooLargeReason());
        const auto* first = reinterpret_cast<const std::byte*>(chunk.data());
        bytes.insert(bytes.end(), first, first + count);
    }
    // Reaching the end also sets failbit, so only badbit tells a real read error from a normal
    // end.
    if (in.bad())
        throw document::KeyFileError("Cannot read standard input.");
    return bytes;
}

std::ostream& summaryStream([[maybe_unused]] const document::KeyDocument& document,
                            const std::optional<std::string>& output, std::ostream& out,
                            std::ostream& err)
{
    // An absent `output` compares unequal to "-", so a save over FILE goes on to the checks below.
    if (output == StandardStream)
        return err;
#ifndef _WIN32
    // Device and inode together identify a file whatever name it was opened by. With "-o
    // /dev/stdout" and standard output redirected to a file, both match, and the summary must not
    // be mixed into the saved bytes. If fstat fails or there is no stamp, `out` is kept.
    struct stat standardOutput = {};
    const auto& saved = document.stamp();
    if (output && saved && ::fstat(STDOUT_FILENO, &standardOutput) == 0 &&
        static_cast<std::uint64_t>(standardOutput.st_dev) == saved->device &&
        static_cast<std::uint64_t>(standardOutput.st_ino) == saved->inode)
        return err;
#endif
    return out;
}

std::unique_ptr<document::FileLock> lockForUpdate(const std::string& file)
{
    if (file == StandardStream)
        return nullptr;
    // The path is normalised just as openKeyFile does it, so locking and reading start from the
    // same name.
    return std::make_unique<document::FileLock>(document::normalFilePath(pathFromArgument(file)));
}

void printSummary(std::string_view command, const std::string& summary, std::ostream& out,
                  std::ostream& err)
{
    out << summary << '\n';
    // Buffered text may fail only when it is really written, so the flush has to come before the
    // stream is tested.
    out.flush();
    if (out)
        return;
    // The file is saved: the exit status must say so, whatever became of the summary,
    // and the message must not read as if the summary had been printed.
    err << ProgramName << " " << command
        << ": standard output could not be written; the save itself succeeded: " << oneLine(summary)
        << "\n";
    out.iword(summaryLostSlot()) = 1;
}

bool outputFailureReported(std::ostream& out)
{
    // A slot that was never written reads as 0, so an unmarked stream gives false.
    return out.iword(summaryLostSlot()) != 0;
}

std::string printableText(std::string_view text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string printable;
    for (const char c : text) {
        // Plain char may be signed: without the cast a UTF-8 byte such as 0xC3 would be negative,
        // pass the test for below 0x20 and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            printable += "\\n";
        } else if (c == '\r') {
            printable += "\\r";
        } else if (c == '\t') {
            printable += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            // The high four bits give the first digit and the low four the second: 0x1B is written
            // as \x1B.
            printable += "\\x";
            printable += Hex[byte >> 4];
            printable += Hex[byte & 0xF];
        } else {
            printable += c;
        }
    }
    return printable;
}

std::string quotedText(std::string_view text)
{
    // Appended piece by piece: GCC 12's optimiser takes `"\"" + text` for an overlapping
    // copy (GCC bug 105329) and -Werror=restrict stops the build.
    std::string quoted = "\"";
    quoted += printableText(text);
    quoted += '"';
    return quoted;
}

std::string shownFileName(const document::KeyDocument& document)
{
    if (document.fileName().empty())
        return std::string(StandardInputName);
    // Appended piece by piece: GCC 12's optimiser takes `"\"" + path` for an overlapping
    // copy (GCC bug 105329) and -Werror=restrict stops the build.
    std::string shown = "\"";
    shown += document::displayPath(document.fileName());
    shown += '"';
    return shown;
}

document::OpenedFile openKeyFile(document::KeyDocument& document, const std::string& file,
                                 const EditionOption& choice, std::istream& in)
{
    const bool standardInput = file == StandardStream;
    // Receives the edition recognised from the file's folder, if any. Standard input has no
    // folder, so that branch calls readAs with nullopt directly.
    const auto chooseEdition = [choice](std::optional<document::Edition> recognised) {
        return choice.readAs(recognised);
    };
    // Starts as the argument and becomes the full display path once that is known, so running out
    // of memory at either stage still names the input.
    std::string shownName = standardInput ? std::string(StandardInputName) : file;
    try {
        if (standardInput)
            return document.open(readStandardInput(in), choice.readAs(std::nullopt));
        const std::filesystem::path fileName = document::normalFilePath(pathFromArgument(file));
        shownName = document::displayPath(fileName);
        return document.open(fileName, chooseEdition, document::FileKinds::Any);
    } catch (const document::KeyFileTooShortError& error) {
        // The core's message alone does not say which file failed or why.
        throw document::KeyFileError(
            "Cannot read " + std::string(standardInput ? "" : "file ") + shownFileName(document) +
            " (" + document::counted(error.fit().size, "byte", "bytes") + ") in the " +
            std::string(document::layoutName(error.fit().layout)) + " layout. " + error.what());
    } catch (const std::bad_alloc&) {
        document.clear();
        throw outOfMemory(shownName, "read it");
    }
}

std::optional<std::string> outputOption(const ParsedArguments& parsed, const std::string& file)
{
    const auto output = parsed.value("--output");
    // Tested first, so an empty OUT is reported as such even when FILE is "-".
    if (output && output->empty())
        throw UsageError("OUT is an empty name");
    if (!output && file == StandardStream)
        throw UsageError("FILE \"-\" is standard input, which cannot be saved over: give -o OUT "
                         "(-o - for standard output)");
    return output;
}

std::string saveKeyFile(document::KeyDocument& document, const std::optional<std::string>& output,
                        document::FileLayout layout, std::ostream& out)
{
    if (output == StandardStream) {
        try {
            // The whole file is built before the first byte is written, so a failure to build it
            // leaves standard output untouched.
            const std::vector<std::byte> bytes = document.toBytes(layout);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            // Brings out a late write error, such as a full disk, before the check below;
            // otherwise the save could be reported as done.
            out.flush();
        } catch (const std::bad_alloc&) {
            throw outOfMemory("standard output", "write it");
        }
        if (!out)
            throw document::KeyFileError("Cannot write the file to standard output");
        return "wrote standard output";
    }
    try {
        // OUT may be a pipe or a device, written straight into; FILE, saved over, must
        // be a file.
        if (output)
            document.saveAs(pathFromArgument(*output), layout, document::FileKinds::Any);
        else
            document.save(layout);
    } catch (const std::bad_alloc&) {
        throw outOfMemory(document::displayPath(document.fileName()), "save it");
    }
    return "saved " + shownFileName(document);
}

} // namespace tovek::cli
