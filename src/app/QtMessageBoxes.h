/*
 * Puts the editor's questions and messages into Qt boxes behind the MessageBoxes interface, which
 * is all that TfrmConfigControl refers to. It adds no fields, so it keeps no answer between calls.
 */
#pragma once

#include "app/MessageBoxes.h"

namespace tovek::app {

class QtMessageBoxes final : public MessageBoxes
{
public:
    Answer askSaveChanges(QWidget* parent) override;
    bool askSaveOverChangedFile(QWidget* parent) override;
    bool askSaveMisfitFile(QWidget* parent, const QString& question) override;
    int chooseBackup(QWidget* parent, const QString& fileName,
                     const QList<BackupChoice>& backups) override;
    void showInformation(QWidget* parent, const QString& message) override;
    void showError(QWidget* parent, const QString& message) override;
    void showWarning(QWidget* parent, const QString& message) override;
};

} // namespace tovek::app
