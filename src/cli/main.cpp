#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "document/FileAccess.h"
#include "document/Utf.h"
#include "keys/KeyboardServices.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

// The streams need not keep in step with C's, which slows every line of a listing.
// Called first: it gives the standard streams new buffers.
void unsyncStandardStreams()
{
    std::ios::sync_with_stdio(false);
}

int run(std::vector<std::string> args)
{
    // A file size limit (ulimit -f) makes a save, a backup or standard output fail with
    // a message naming what could not be written, never end the program unannounced.
    tovek::document::platform::keepFileSizeLimitFromKilling();
    // Keys are named by the player's layout, as in the editor, unless
    // --keyboard-layout names another.
    tovek::keys::followPlayerKeyboardLayout(true);
    const int code = tovek::cli::runCli(args, std::cin, std::cout, std::cerr);
    // A listing cut short (a full disk, a closed pipe) must not look like success. A
    // command that failed has said why already (a file it could not write there, say).
    std::cout.flush();
    if (!std::cout && code != tovek::cli::ExitFailure &&
        !tovek::cli::outputFailureReported(std::cout)) {
        std::cerr << tovek::cli::ProgramName << ": cannot write the output\n";
        return tovek::cli::ExitFailure;
    }
    return code;
}

} // namespace

#ifdef _WIN32
#include "cli/ConsoleStreams.h"

#include <fcntl.h>
#include <io.h>

// The wide entry point: the narrow command line of Windows loses every character
// outside the ANSI code page, and with it file names.
int wmain(int argc, wchar_t** argv)
{
    // A key file read from or written to "-" is bytes: no line-end translation.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg(argv[i]);
        args.push_back(tovek::document::toUtf8(std::u16string(arg.begin(), arg.end())));
    }
    unsyncStandardStreams();
    // Text for a console as characters, whatever its code page; bytes elsewhere.
    const tovek::cli::ConsoleStreams consoles;
    return run(std::move(args));
}
#else
int main(int argc, char** argv)
{
    unsyncStandardStreams();
    return run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
