#include "app/StartArguments.h"

#include "app/AppTexts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace tovek::app {
namespace {

// As other command-line programs: 2 for a command line that cannot be used.
constexpr int UsageExitCode = 2;

StartArguments usageError(const QString& message)
{
    StartArguments result;
    result.exitCode = UsageExitCode;
    result.error = AppTexts::usageError(QCoreApplication::applicationName(), message);
    return result;
}

} // namespace

StartArguments parseStartArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(AppTexts::commandLineDescription());
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(AppTexts::fileArgumentName(), AppTexts::fileArgumentDescription(),
                                 AppTexts::fileArgumentSyntax());

    StartArguments result;
    if (!parser.parse(arguments)) {
        StartArguments refused = usageError(parser.errorText());
        refused.unknownOption = !parser.unknownOptionNames().isEmpty();
        return refused;
    }
    if (parser.isSet(help)) {
        result.exitCode = 0;
        result.output = parser.helpText();
        return result;
    }
    // The help option brings --help-all, whose list of Qt's own options Qt writes only from
    // a running application, one with a window system: here it is the help with a word on
    // them, printed as --help is, without a display too.
    if (parser.isSet(QStringLiteral("help-all"))) {
        result.exitCode = 0;
        result.output = parser.helpText() + QLatin1Char('\n') + AppTexts::qtOptionsHelp();
        return result;
    }
    if (parser.isSet(version)) {
        result.exitCode = 0;
        result.output = QCoreApplication::applicationName() + QLatin1Char(' ') +
                        QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return result;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return usageError(AppTexts::oneFileOnly());
    // Absolute, so that the folder's name tells the edition as it does in the dialog.
    if (!files.isEmpty())
        result.fileName = QFileInfo(files.constFirst()).absoluteFilePath();
    return result;
}

} // namespace tovek::app
