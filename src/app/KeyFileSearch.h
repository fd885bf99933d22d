#pragma once

#include "finder/KeyFileFinder.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace tovek::app {

// The search for the players' key files, run once off the GUI thread so that the window
// never waits for a slow disk. Each file it finds reaches the GUI thread through a queued
// call as soon as it is found, while the rest is still being searched.
class KeyFileSearch final : public QObject
{
    Q_OBJECT

public:
    // What walks the places: finder::findKeyFiles, or in tests a walk they can hold.
    using Walk = std::function<finder::KeyFileSearchResult(const std::vector<finder::SearchPlace>&,
                                                           const finder::KeyFileSearchHooks&)>;

    explicit KeyFileSearch(QObject* parent = nullptr);
    // Asks the walk to stop and waits for it; it looks at the request between folders.
    ~KeyFileSearch() override;

    void start(const finder::KeyFileEnvironment& environment, Walk walk = {});
    bool isFinished() const { return m_finished; }

    // The folders holding the key files the game reads (a copy that VirtualStore stands
    // in for is left out), in the order found so far; then the player's backup folder
    // ("Backups") once it exists.
    QList<QUrl> folders() const;
    // For each of folders(), where it is in players' words (finder::placeNames, told
    // apart where two would read alike); empty for the backup folder.
    QStringList folderNames() const;
    // The key files the game reads, in the order found so far, and where each is
    // (finder::placeNames).
    const std::vector<finder::FoundKeyFile>& files() const { return m_files; }
    const QStringList& fileNames() const { return m_fileNames; }

Q_SIGNALS:
    // Another file is in files(); the names of those before it may have changed.
    void fileFound();
    void finished();

private:
    void takeFile(const finder::FoundKeyFile& file);
    void nameFiles();

    std::jthread m_thread;
    std::filesystem::path m_home;
    std::vector<finder::FoundKeyFile> m_files;
    QStringList m_fileNames;
    // The first file found in each folder, which names the folder.
    std::vector<finder::FoundKeyFile> m_folderFiles;
    QList<QUrl> m_folders;
    QStringList m_folderNames;
    std::filesystem::path m_backupFolder;
    bool m_finished = false;
};

} // namespace tovek::app
