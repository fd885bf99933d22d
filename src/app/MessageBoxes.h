#pragma once

#include <QString>

class QWidget;

namespace tovek::app {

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
    // The error box: application title as caption, error icon, one OK button.
    virtual void showError(QWidget* parent, const QString& message) = 0;
    // The same with a warning icon, for what went wrong beside a task that succeeded.
    virtual void showWarning(QWidget* parent, const QString& message) = 0;
};

} // namespace tovek::app
