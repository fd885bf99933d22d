/*
 * Builds each question or message as a modal QMessageBox on the stack, waits in exec() and turns
 * the button clicked into the return value. The two save warnings share askYesNo, while
 * askSaveChanges has a third way out. Captions, button labels and fixed questions come from
 * AppTexts; other texts are the caller's.
 */
#include "app/QtMessageBoxes.h"

#include "app/AppTexts.h"

#include <QMessageBox>
#include <QPushButton>

namespace tovek::app {
namespace {

// A save that may lose something: Yes and No, and No unless the player chooses Yes.
bool askYesNo(QWidget* parent, const QString& question)
{
    // Starts without buttons, as the pointers from addButton are needed for the labels and for the
    // comparison after exec().
    QMessageBox box(QMessageBox::Warning, AppTexts::confirmCaption(), question,
                    QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* no = box.addButton(QMessageBox::No);
    yes->setText(AppTexts::yesButton());
    no->setText(AppTexts::noButton());
    box.setDefaultButton(no);
    // Escape or closing the window counts as No, so the result is false.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace

MessageBoxes::Answer QtMessageBoxes::askSaveChanges(QWidget* parent)
{
    QMessageBox box(QMessageBox::Question, AppTexts::confirmCaption(),
                    AppTexts::saveChangesQuestion(), QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* no = box.addButton(QMessageBox::No);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    yes->setText(AppTexts::yesButton());
    no->setText(AppTexts::noButton());
    cancel->setText(AppTexts::cancelButton());
    // Enter saves here, whereas in askYesNo it declines.
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (box.clickedButton() == no)
        return Answer::No;
    // Escape and closing the window also end here, through the escape button, so neither discards
    // changes.
    return Answer::Cancel;
}

bool QtMessageBoxes::askSaveOverChangedFile(QWidget* parent)
{
    return askYesNo(parent, AppTexts::changedOnDiskQuestion());
}

bool QtMessageBoxes::askSaveMisfitFile(QWidget* parent, const QString& question)
{
    return askYesNo(parent, question);
}

void QtMessageBoxes::showError(QWidget* parent, const QString& message)
{
    // With OK as the only button, Escape closes the box too, and the result needs no check.
    QMessageBox box(QMessageBox::Critical, AppTexts::applicationTitle(), message, QMessageBox::Ok,
                    parent);
    box.exec();
}

void QtMessageBoxes::showWarning(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Warning, AppTexts::applicationTitle(), message, QMessageBox::Ok,
                    parent);
    box.exec();
}

} // namespace tovek::app
