#pragma once

#include "app/MessageBoxes.h"

#include <QDialog>

class QTreeWidget;

namespace tovek::app {

// The Restore Backup dialog: a file's backups, newest first, each with when it was made
// and what putting it back would change; Restore takes the one selected, as a double
// click or Enter on it does.
class BackupChooser final : public QDialog
{
    Q_OBJECT

public:
    BackupChooser(const QString& fileName, const QList<BackupChoice>& backups,
                  QWidget* parent = nullptr);

    // The backup chosen, by its index in the list; -1 for none.
    int chosen() const;

private:
    QTreeWidget* m_list = nullptr;
};

} // namespace tovek::app
