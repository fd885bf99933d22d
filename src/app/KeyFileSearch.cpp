#include "app/KeyFileSearch.h"

#include "finder/BackupFolder.h"
#include "finder/PlaceName.h"

#include <QMetaObject>
#include <exception>
#include <system_error>

namespace tovek::app {

namespace {

QStringList qtStrings(const std::vector<std::string>& texts)
{
    QStringList strings;
    strings.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts)
        strings.append(QString::fromStdString(text));
    return strings;
}

} // namespace

KeyFileSearch::KeyFileSearch(QObject* parent) : QObject(parent) {}

KeyFileSearch::~KeyFileSearch()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

void KeyFileSearch::start(const finder::KeyFileEnvironment& environment, Walk walk)
{
    if (m_thread.joinable())
        return;
    m_backupFolder = finder::backupFolder(environment);
    m_home = environment.home;
    if (!walk) {
        walk = [](const std::vector<finder::SearchPlace>& places,
                  const finder::KeyFileSearchHooks& hooks) {
            return finder::findKeyFiles(places, {}, hooks);
        };
    }
    m_thread = std::jthread([this, environment, walk](std::stop_token stop) {
        // Queued: each file is taken on the GUI thread, and dropped with this object.
        const finder::KeyFileSearchHooks hooks = {
            .stopRequested = [&stop] { return stop.stop_requested(); },
            .found =
                [this](const finder::FoundKeyFile& file) {
                    QMetaObject::invokeMethod(
                        this, [this, file] { takeFile(file); }, Qt::QueuedConnection);
                },
        };
        // The search only offers files: whatever goes wrong in it ends the search with the
        // files found so far, never the program.
        try {
            walk(finder::keyFileSearchPlaces(environment), hooks);
        } catch (const std::exception&) {
        }
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_finished = true;
                Q_EMIT finished();
            },
            Qt::QueuedConnection);
    });
}

QList<QUrl> KeyFileSearch::folders() const
{
    QList<QUrl> folders = m_folders;
    // Looked at each time: the first backup may be made after the search.
    std::error_code error;
    if (!m_backupFolder.empty() && std::filesystem::is_directory(m_backupFolder, error))
        folders.append(QUrl::fromLocalFile(QString::fromStdU16String(m_backupFolder.u16string())));
    return folders;
}

QStringList KeyFileSearch::folderNames() const
{
    QStringList names = m_folderNames;
    // Pads with an empty name for the backup folder: three found folders and an existing backup
    // folder make four names, the last empty.
    names.resize(folders().size());
    return names;
}

void KeyFileSearch::takeFile(const finder::FoundKeyFile& file)
{
    if (!file.shadowedBy.empty())
        return;
    m_files.push_back(file);
    const QUrl folder =
        QUrl::fromLocalFile(QString::fromStdU16String(file.path.parent_path().u16string()));
    if (!m_folders.contains(folder)) {
        m_folders.append(folder);
        m_folderFiles.push_back(file);
    }
    nameFiles();
    Q_EMIT fileFound();
}

void KeyFileSearch::nameFiles()
{
    // Anew with each file: one found later may read like one found before.
    m_fileNames = qtStrings(finder::placeNames(m_files, m_home));
    m_folderNames = qtStrings(finder::placeNames(m_folderFiles, m_home));
}

} // namespace tovek::app
