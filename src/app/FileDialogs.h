#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

namespace tovek::app {

// What the Open and Save As commands ask of a file dialog. The editor talks to this
// interface only, so tests answer the dialogs without a modal loop.
struct FileDialogRequest
{
    QStringList nameFilters;       // "Description (pattern)" entries, first one selected
    QString initialFileName;       // pre-filled name, may be empty
    bool confirmOverwrite = false; // ask before an existing file is replaced
    QList<QUrl> sidebarFolders;    // key file folders found, added to the side bar
    // Where each of sidebarFolders is in players' words (an edition and its Wine prefix),
    // shown as the place's tool tip; empty, or an empty entry, for the folder's path.
    QStringList sidebarNames = {};
    // The folder the dialog starts in; empty for the system's choice.
    QString folder = {};
};

class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    // The accepted file's full path, or an empty string when the user cancelled.
    virtual QString getOpenFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual QString getSaveFileName(QWidget* parent, const FileDialogRequest& request) = 0;
};

} // namespace tovek::app
