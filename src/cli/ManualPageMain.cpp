// Writes tovek-keys-cli.1 at build time: tovek-keys-cli-manual VERSION YYYY-MM-DD FILE.
#include "cli/ManualPage.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: tovek-keys-cli-manual VERSION YYYY-MM-DD FILE\n";
        return 2;
    }
    // Binary mode keeps line ends as plain \n on every platform.
    std::ofstream page(argv[3], std::ios::binary);
    tovek::cli::writeManualPage(page, argv[1], argv[2]);
    // Closing flushes the buffer, so a late write error shows in the test below, as does a failed
    // open.
    page.close();
    if (!page) {
        std::cerr << "tovek-keys-cli-manual: cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
