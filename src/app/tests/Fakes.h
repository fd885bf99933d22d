#pragma once

#include "app/FileDialogs.h"
#include "app/MessageBoxes.h"

#include <QStringList>
#include <vector>

// Answers the file dialogs from a script and remembers what they were asked.
class FakeFileDialogs final : public FileDialogs
{
public:
    QString openAnswer; // empty: the user cancels
    QString saveAnswer;
    std::vector<FileDialogRequest> openRequests;
    std::vector<FileDialogRequest> saveRequests;

    QString getOpenFileName(QWidget*, const FileDialogRequest& request) override
    {
        openRequests.push_back(request);
        return openAnswer;
    }
    QString getSaveFileName(QWidget*, const FileDialogRequest& request) override
    {
        saveRequests.push_back(request);
        return saveAnswer;
    }
};

class FakeMessageBoxes final : public MessageBoxes
{
public:
    Answer answer = Answer::Cancel;
    int questions = 0;
    QStringList errors;

    Answer askSaveChanges(QWidget*) override
    {
        ++questions;
        return answer;
    }
    void showError(QWidget*, const QString& message) override { errors << message; }
};
