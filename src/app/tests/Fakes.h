/*
 * Lets a test answer the program's file dialogs and message boxes without a user. The test sets
 * the answer fields, then triggers an action; each question is recorded and gets the stored answer
 * at once. Answers stay in force until changed, and records pile up across calls, except the
 * backup name and list, which hold the latest call alone.
 */
#pragma once

#include "app/FileDialogs.h"
#include "app/MessageBoxes.h"

#include <QStringList>
#include <vector>

// Answers the file dialogs from a script and remembers what they were asked.
class FakeFileDialogs final : public tovek::app::FileDialogs
{
public:
    QString openAnswer; // empty: the user cancels
    // Returned whatever the request says, so its filters and confirmOverwrite have no effect here.
    QString saveAnswer;
    std::vector<tovek::app::FileDialogRequest> openRequests;
    std::vector<tovek::app::FileDialogRequest> saveRequests;

    QString getOpenFileName(QWidget*, const tovek::app::FileDialogRequest& request) override
    {
        openRequests.push_back(request);
        return openAnswer;
    }
    QString getSaveFileName(QWidget*, const tovek::app::FileDialogRequest& request) override
    {
        saveRequests.push_back(request);
        return saveAnswer;
    }
};

// Until a test sets an answer, each question is declined: Cancel, false or -1.
class FakeMessageBoxes final : public tovek::app::MessageBoxes
{
public:
    Answer answer = Answer::Cancel;
    int questions = 0;
    bool saveOverChangedFile = false; // the answer to "changed on disk"
    int changedFileQuestions = 0;
    bool saveMisfitFile = false; // the answer to a file that does not fit its layout
    QStringList misfitQuestions;
    // Kept until the test clears it: one expected error left here would fail a later check for an
    // empty list.
    QStringList errors;
    QStringList warnings;

    Answer askSaveChanges(QWidget*) override
    {
        ++questions;
        return answer;
    }
    bool askSaveOverChangedFile(QWidget*) override
    {
        ++changedFileQuestions;
        return saveOverChangedFile;
    }
    bool askSaveMisfitFile(QWidget*, const QString& question) override
    {
        misfitQuestions << question;
        return saveMisfitFile;
    }
    // Not checked against the list offered: 0 is returned even when backupsOffered is empty.
    int backupAnswer = -1; // the backup chosen; -1 cancels
    QString backupFileName;
    QList<tovek::app::BackupChoice> backupsOffered;
    int backupQuestions = 0;
    int chooseBackup(QWidget*, const QString& fileName,
                     const QList<tovek::app::BackupChoice>& backups) override
    {
        ++backupQuestions;
        backupFileName = fileName;
        backupsOffered = backups;
        return backupAnswer;
    }
    QStringList informations;
    void showInformation(QWidget*, const QString& message) override { informations << message; }
    void showError(QWidget*, const QString& message) override { errors << message; }
    void showWarning(QWidget*, const QString& message) override { warnings << message; }
};
