/*
 * Describes a found key file in one line, joining the name of its edition, or a fixed phrase if it
 * has none, to its folder. The folder is shortened by comparing normalised paths part by part.
 */
#include "app/FoundKeyFileText.h"

#include "document/Edition.h"

#include <QDir>
#include <algorithm>

namespace tovek::app {
namespace {

QString toQString(const std::filesystem::path& path)
{
    return QString::fromStdU16String(path.u16string());
}

// `folder` with a leading `home` written "~"; by whole folder names, so that /home/al
// does not shorten /home/alice.
QString shortFolder(const std::filesystem::path& folder, const std::filesystem::path& home)
{
    const std::filesystem::path normalFolder = folder.lexically_normal();
    std::filesystem::path normalHome = home.lexically_normal();
    if (!normalHome.has_filename())
        normalHome = normalHome.parent_path(); // a trailing separator names no folder
    // A home of "/" still has no file name here; it would put "~" before every absolute path, so
    // the folder is shown in full.
    if (home.empty() || !normalHome.has_filename())
        return QDir::toNativeSeparators(toQString(normalFolder));
    // Stops at the end of the shorter path. With home /home/al, the folder /home/al/games leaves
    // inFolder at "games" and gives "~/games", while /home ends before the home does and stays in
    // full.
    const auto [inHome, inFolder] = std::mismatch(normalHome.begin(), normalHome.end(),
                                                  normalFolder.begin(), normalFolder.end());
    if (inHome != normalHome.end())
        return QDir::toNativeSeparators(toQString(normalFolder));
    // A folder that is the home itself adds no parts and stays "~".
    QString text = QStringLiteral("~");
    for (auto part = inFolder; part != normalFolder.end(); ++part) {
        if (part->empty())
            continue; // a trailing separator
        text += QLatin1Char('/') + toQString(*part);
    }
    return QDir::toNativeSeparators(text);
}

} // namespace

QString foundKeyFileText(const finder::FoundKeyFile& file, const std::filesystem::path& home)
{
    const QString edition =
        file.edition
            ? QString::fromStdU16String(std::u16string(document::editionInfo(*file.edition).name))
            : QStringLiteral("Key file of no known edition");
    return edition + QStringLiteral(" \u2014 ") + shortFolder(file.path.parent_path(), home);
}

} // namespace tovek::app
