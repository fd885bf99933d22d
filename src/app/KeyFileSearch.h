#pragma once

#include "finder/KeyFileFinder.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <filesystem>
#include <thread>
#include <vector>

namespace tovek::app {

// The search for the players' key files, run once off the GUI thread so that the window
// never waits for a slow disk. What it finds reaches the GUI thread through a queued call.
class KeyFileSearch final : public QObject
{
    Q_OBJECT

public:
    explicit KeyFileSearch(QObject* parent = nullptr);
    // Asks the walk to stop and waits for it; it looks at the request between folders.
    ~KeyFileSearch() override;

    void start(const finder::KeyFileEnvironment& environment);
    bool isFinished() const { return m_finished; }

    // The folders holding the key files the game reads (a copy that VirtualStore stands
    // in for is left out), in the order found once the search has finished; then the
    // player's backup folder ("Backups") once it exists.
    QList<QUrl> folders() const;
    // For each of folders(), where it is in players' words (finder::placeName); empty
    // for the backup folder.
    QStringList folderNames() const;
    // The key files the game reads, in the order found, once the search has finished.
    const std::vector<finder::FoundKeyFile>& files() const { return m_files; }

Q_SIGNALS:
    void finished();

private:
    void takeResult(const finder::KeyFileSearchResult& result);

    std::jthread m_thread;
    QList<QUrl> m_folders;
    QStringList m_folderNames;
    std::filesystem::path m_home;
    std::vector<finder::FoundKeyFile> m_files;
    std::filesystem::path m_backupFolder;
    bool m_finished = false;
};

} // namespace tovek::app
