#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace tovek::app {

// One backup the player may put back, as the Restore Backup dialog lists it.
struct BackupChoice
{
    QString made;    // when, local time: "2027-01-02 21:42"
    QString changes; // what it changes against the document: "3 keys differ: ..."
    QString file;    // its copy's path
};

// The modal boxes the editor shows, behind an interface so tests answer them.
class MessageBoxes
{
public:
    enum class Answer
    {
        Yes,
        No,
        Cancel,
    };

    virtual ~MessageBoxes() = default;
    // "Do you want to save changes?" with Yes, No and Cancel; Escape answers Cancel.
    virtual Answer askSaveChanges(QWidget* parent) = 0;
    // "The file has changed on disk since it was opened. Save anyway?" with Yes and
    // No; Escape answers No. True for Yes.
    virtual bool askSaveOverChangedFile(QWidget* parent) = 0;
    // `question`, a file that does not fit the layout it was read in
    // (AppTexts::misfitQuestion), with Yes and No; Escape answers No. True for Yes.
    virtual bool askSaveMisfitFile(QWidget* parent, const QString& question) = 0;
    // Lists the backups of `fileName` (as the status bar shows it), newest first, and
    // lets the player choose one: its index, or -1 when they cancel. With none listed it
    // says there is none yet and offers only to close.
    virtual int chooseBackup(QWidget* parent, const QString& fileName,
                             const QList<BackupChoice>& backups) = 0;
    // A box that tells what a command did: application title as caption, one OK button.
    virtual void showInformation(QWidget* parent, const QString& message) = 0;
    // The error box: application title as caption, error icon, one OK button.
    virtual void showError(QWidget* parent, const QString& message) = 0;
    // The same with a warning icon, for what went wrong beside a task that succeeded.
    virtual void showWarning(QWidget* parent, const QString& message) = 0;
};

} // namespace tovek::app
