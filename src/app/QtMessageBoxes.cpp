#include "app/QtMessageBoxes.h"

#include "app/AppTexts.h"

#include <QMessageBox>
#include <QPushButton>

namespace tovek::app {

MessageBoxes::Answer QtMessageBoxes::askSaveChanges(QWidget* parent)
{
    QMessageBox box(QMessageBox::Question, AppTexts::ConfirmCaption, AppTexts::SaveChangesQuestion,
                    QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* no = box.addButton(QMessageBox::No);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    yes->setText(QStringLiteral("&Yes"));
    no->setText(QStringLiteral("&No"));
    cancel->setText(QStringLiteral("Cancel"));
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (box.clickedButton() == no)
        return Answer::No;
    return Answer::Cancel;
}

bool QtMessageBoxes::askSaveOverChangedFile(QWidget* parent)
{
    QMessageBox box(QMessageBox::Warning, AppTexts::ConfirmCaption, AppTexts::ChangedOnDiskQuestion,
                    QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* no = box.addButton(QMessageBox::No);
    yes->setText(QStringLiteral("&Yes"));
    no->setText(QStringLiteral("&No"));
    // Overwriting another program's changes is the step to think twice about.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void QtMessageBoxes::showError(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, AppTexts::ApplicationTitle, message, QMessageBox::Ok,
                    parent);
    box.exec();
}

} // namespace tovek::app
