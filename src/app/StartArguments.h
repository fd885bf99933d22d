#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tovek::app {

// What the editor's command line asks for: a key file to open at start, or a text to
// print and an exit code (--help, --version, a mistake).
struct StartArguments
{
    QString fileName;            // absolute, as a file dialog gives it; empty for none
    std::optional<int> exitCode; // set: the program ends at once with this code
    QString output;              // for standard output
    QString error;               // for standard error
    // The mistake is an option not known here, which may be one of Qt's own (-platform,
    // -stylesheet) while the application has not taken those out yet.
    bool unknownOption = false;
};

// Reads `arguments` as QCoreApplication::arguments() gives them, the program first.
// Help and version name the program by the application's name and version.
StartArguments parseStartArguments(const QStringList& arguments);

} // namespace tovek::app
