/*
 * Runs one background search for key files and keeps its result for the GUI thread. start() copies
 * what the worker needs, the worker posts its result back, and takeResult() fills the lists and
 * emits finished(). The worker touches no list itself, so they need no lock.
 */
#include "app/KeyFileSearch.h"

#include "finder/BackupFolder.h"
#include "finder/PlaceName.h"

#include <QMetaObject>
#include <system_error>

namespace tovek::app {

KeyFileSearch::KeyFileSearch(QObject* parent) : QObject(parent) {}

KeyFileSearch::~KeyFileSearch()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

void KeyFileSearch::start(const finder::KeyFileEnvironment& environment)
{
    // A thread that has ended stays joinable until joined, so a second start() does nothing even
    // after the search is over.
    if (m_thread.joinable())
        return;
    m_backupFolder = finder::backupFolder(environment);
    m_home = environment.home;
    m_thread = std::jthread([this, environment](std::stop_token stop) {
        const finder::KeyFileSearchResult result =
            finder::findKeyFiles(finder::keyFileSearchPlaces(environment), {},
                                 [&stop] { return stop.stop_requested(); });
        // Queued: the result is taken on the GUI thread, and dropped with this object.
        QMetaObject::invokeMethod(
            this, [this, result] { takeResult(result); }, Qt::QueuedConnection);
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

void KeyFileSearch::takeResult(const finder::KeyFileSearchResult& result)
{
    for (const finder::FoundKeyFile& file : result.files) {
        if (!file.shadowedBy.empty())
            continue;
        m_files.push_back(file);
        const QUrl folder =
            QUrl::fromLocalFile(QString::fromStdU16String(file.path.parent_path().u16string()));
        // Both lists grow together, so an index means the same folder in each.
        if (!m_folders.contains(folder)) {
            m_folders.append(folder);
            m_folderNames.append(QString::fromStdString(finder::placeName(file, m_home)));
        }
    }
    // Set before the signal, so that its receivers find isFinished() true and the lists complete.
    m_finished = true;
    Q_EMIT finished();
}

} // namespace tovek::app
