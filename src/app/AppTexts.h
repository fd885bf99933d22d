#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace tovek::app {

// Every text the editor shows, or gives screen readers, in one place. English is the
// source; each text goes through tr() when it is asked for, so a translator installed
// before the window is made translates all of them. Texts with parts take the parts as
// arguments, so that a translation can put them where its language wants them.
// The names of editions, actions and keys, and the core's sentences (the file check's
// findings, the errors of Open and Save), come from the core in English.
class AppTexts
{
    Q_DECLARE_TR_FUNCTIONS(AppTexts)

public:
    AppTexts() = delete;

    // The task bar and error box title; the window's own caption reads "2005-09".
    static QString applicationTitle() { return tr("Tovek 2005-08 Configure Keyboard"); }
    static QString windowCaption() { return tr("Tovek 2005-09 Configure Keyboard"); }

    // The File menu and its commands, which the tool bar offers too.
    static QString fileMenuCaption() { return tr("&File"); }
    static QString openCaption() { return tr("&Open..."); }
    static QString saveCaption() { return tr("&Save"); }
    static QString saveAsCaption() { return tr("Save &As..."); }
    static QString exitCaption() { return tr("E&xit"); }
    static QString restoreCaption() { return tr("Restore &Backup..."); }
    static QString importCaption() { return tr("&Import Setup..."); }
    static QString exportCaption() { return tr("&Export Setup..."); }
    // The setup dialogs' filters, as the key file dialogs' are; the name an export offers.
    static QString importFilterSetup() { return tr("Setups (*.json *.txt)"); }
    static QString exportFilterSetup() { return tr("Setups (*.json)"); }
    static QString defaultSetupName() { return tr("keys.json"); }
    // After an import: `setup` is the file as the status bar would name it, `changes` what
    // it changed ("3 keys changed: Shoot X → F7, ...").
    static QString importedSetup(const QString& setup, const QString& changes)
    {
        return tr("Imported %1: %2.").arg(setup, changes);
    }
    // The actions of a setup that the open file has no binding for, as the setup names them
    // (`actions`: "\"Pass/Switch\", \"Modifier\""), `more` of them left unnamed.
    static QString passedOver(const QStringList& actions, int more)
    {
        QString list = actions.join(listSeparator());
        if (more > 0)
            list += tr(" and %n more", nullptr, more);
        return tr("Passed over, as this file has no binding for them: %1.").arg(list);
    }
    static QString importedNothingChanged(const QString& setup)
    {
        return tr("Imported %1: every key it names is the key already.").arg(setup);
    }
    static QString undoTakesItBack() { return tr("Edit > Undo takes it back."); }

    // The Edit menu after it (Alt+E is the edition list's), with the history of changes.
    static QString editMenuCaption() { return tr("E&dit"); }
    static QString undoCaption() { return tr("&Undo"); }
    static QString redoCaption() { return tr("&Redo"); }
    // `step` names the change: "Undo New Key for Shoot".
    static QString undoStep(const QString& step) { return tr("&Undo %1").arg(step); }
    static QString redoStep(const QString& step) { return tr("&Redo %1").arg(step); }
    // The changes as the history names them; `action` is the action's name as the list
    // shows it.
    static QString newKeyStep(const QString& action) { return tr("New Key for %1").arg(action); }
    static QString rookieModeOnStep() { return tr("Rookie Mode On"); }
    static QString rookieModeOffStep() { return tr("Rookie Mode Off"); }
    static QString restoreStep() { return tr("Restore Backup"); }
    static QString importStep() { return tr("Import Setup"); }

    // The Restore Backup dialog; `file` is the open file as the status bar shows it.
    static QString restoreTitle() { return tr("Restore Backup"); }
    static QString restoreHint(const QString& file)
    {
        return tr("Backups of %1, newest first. The one you choose replaces the bindings and "
                  "Rookie Mode (Edit > Undo takes it back); Save writes it.")
            .arg(file);
    }
    static QString restoreNone(const QString& file)
    {
        return tr("There is no backup of %1 yet: one is kept before the first save over it.")
            .arg(file);
    }
    static QString restoreMadeColumn() { return tr("Made"); }
    static QString restoreChangesColumn() { return tr("Changes"); }
    static QString restoreButton() { return tr("&Restore"); }
    static QString closeButton() { return tr("Close"); }

    // The status bar: the open file, where it is, its layout and whether it has changes.
    // Layouts go by their names, "09" and "2005-08".
    static QString statusReadLayout(const QString& layout)
    {
        return tr("Read in the %1 layout").arg(layout);
    }
    static QString statusConvertingLayout(const QString& read, const QString& saved)
    {
        return tr("Read in the %1 layout, saved in the %2 layout").arg(read, saved);
    }
    static QString statusUnsavedChanges() { return tr("Unsaved changes"); }
    // A file of the backup folder: `made` says when ("2027-01-02 21:42", local time),
    // `source` the file it is a copy of ("~/.wine/…/Tovek09/user.log").
    static QString backupPlace(const QString& made, const QString& source)
    {
        return tr("Backups, %1, of %2").arg(made, source);
    }
    static QString backupPlaceUnknownSource(const QString& made)
    {
        return tr("Backups, %1").arg(made);
    }

    // The bands above the list, as the menu of bands lists them; the edition list's and
    // the Rookie Mode box's bands go by their controls' names.
    static QString menuBarBand() { return tr("Menu bar"); }
    static QString toolBarBand() { return tr("Tool bar"); }

    // The question boxes and their buttons.
    static QString confirmCaption() { return tr("Confirm"); }
    static QString yesButton() { return tr("&Yes"); }
    static QString noButton() { return tr("&No"); }
    static QString cancelButton() { return tr("Cancel"); }
    static QString saveChangesQuestion() { return tr("Do you want to save changes?"); }
    static QString changedOnDiskQuestion()
    {
        return tr("The file has changed on disk since it was opened. Save anyway?");
    }
    // A file that does not fit the layout it was read in: `how` says how ("size, 352
    // bytes, fits the 09 layout, not the 2005-08 layout it was read in"), `layout` names
    // the layout Save writes ("2005-08").
    static QString misfitQuestion(const QString& how, const QString& layout)
    {
        return tr("This file's %1. Save it in the %2 layout anyway?").arg(how, layout);
    }
    // After a save whose backup could not be made; follows the reason.
    static QString savedWithoutBackup() { return tr("The file was saved without a backup."); }
    // The error box's message when a handler runs out of memory.
    static QString outOfMemory() { return tr("Out of memory"); }

    // The file dialogs' filters: a description and, in brackets, its pattern.
    static QString openFilterKeyFile() { return tr("Tovek 2005-09 Key Configuration (user.log)"); }
    static QString saveFilterKeyFile() { return tr("Tovek Key Configuration (user.log)"); }
    static QString filterAllFiles() { return tr("All Files (*.*)"); }
    // The name the game reads its key file by: a name, not a text to translate.
    static QString defaultFileName() { return QStringLiteral("user.log"); }

    static QString rookieModeCaption() { return tr("Rookie Mode"); }
    static QString rookieModeHint() { return tr("This option only has effect for Tovek 09"); }

    // The edition list's name, which screen readers say and the notice's findings refer to.
    static QString editionListCaption() { return tr("Game edition"); }
    // Ends a finding of a size that fits the other layout: `editions` names the editions
    // of that layout ("\"Tovek 09\"").
    static QString fittingEditionHint(const QString& editions)
    {
        return tr(" (choose %1 in the %2 list and open the file again)")
            .arg(editions, editionListCaption());
    }
    // "A", "A or B", "A, B or C".
    static QString eitherOf(QStringList names)
    {
        if (names.isEmpty())
            return {};
        const QString last = names.takeLast();
        return names.isEmpty() ? last : tr("%1 or %2").arg(names.join(listSeparator()), last);
    }
    // Between the names of a list: "A, B, C".
    static QString listSeparator() { return tr(", "); }

    // The binding list: its name for screen readers and its columns.
    static QString bindingListName() { return tr("Key bindings"); }
    static QString extendedColumn() { return tr("Extended"); }
    static QString actionColumn() { return tr("Action", "the column"); }
    static QString keyColumn() { return tr("Key"); }
    // What screen readers read for the shared-key mark beside `extended` ("Y").
    static QString sharedKeyMark(const QString& extended)
    {
        return tr("%1, shared key").arg(extended);
    }
    // Beside the key field and in the row's tool tip: the actions bound to the same key,
    // `more` of them left unnamed.
    static QString alsoBoundTo(const QStringList& actions, int more)
    {
        QString text = tr("Also bound to: %1").arg(actions.join(listSeparator()));
        if (more > 0)
            text += tr(" and %n more", nullptr, more);
        return text;
    }

    // The details pane.
    // What the description shows before the first selection.
    static QString actionPlaceholder() { return tr("Action", "no binding selected yet"); }
    static QString newKeyCaption() { return tr("New &Key"); }
    // The key field's name for screen readers.
    static QString newKeyName() { return tr("New key"); }
    // Every key without Alt is the field's to capture, Tab and Esc too: these are the ways
    // out of it for the keyboard alone.
    static QString newKeyHint()
    {
        return tr("Press the new key; it is taken when the focus leaves the field. "
                  "Alt+L: back to the list, Alt+E: to the edition list (both take the key).");
    }
    // Lines joined by single carriage returns, like every multi-line text of the editor.
    static QString extendedExplanation()
    {
        return tr("The following buttons are considered Extended:\r"
                  "Right Alt, Right Ctrl\r"
                  "Insert, Home, Page Up, Delete, End, Page Down beside Backspace\r"
                  "Arrow Keys beside Right Ctrl\r"
                  "Divide (/) and Enter on numeric keypad");
    }

    // The notice above the list after an Open the editor doubts.
    static QString noticeName() { return tr("File notice"); }
    static QString noticeIconName() { return tr("Warning"); }
    static QString closeNotice() { return tr("Close the notice"); }
    static QString openAsEdition(const QString& edition) { return tr("&Open as %1").arg(edition); }
    static QString openAsMenu() { return tr("&Open As"); }
    // "Tovek 2005 to 08": the editions of one layout, by the first one's name and the
    // last one's number.
    static QString editionRange(const QString& first, const QString& lastNumber)
    {
        return tr("%1 to %2").arg(first, lastNumber);
    }
    // A size that fits the layout of one edition only; `advice` is pickEditionAndOpenAgain's.
    static QString sizeFitsLayout(const QString& editions, const QString& advice)
    {
        return tr("This file's size fits the %1 layout. %2").arg(editions, advice);
    }
    static QString pickEditionAndOpenAgain(const QString& edition)
    {
        return tr("Pick \"%1\" and open it again.").arg(edition);
    }
    static QString sizeFitsOtherLayout(const QString& fitting, const QString& readAs)
    {
        return tr("This file's size fits the layout of %1, not that of %2. Pick the game's "
                  "edition and open it again.")
            .arg(fitting, readAs);
    }
    static QString sizeFitsNoLayout()
    {
        return tr("This file's size fits no edition's layout: it may be damaged. Saving keeps "
                  "only the whole bindings read.");
    }
    static QString folderNamesNoEdition(const QString& folder)
    {
        return tr("The folder \"%1\" names no edition, so the file was read without one. Pick "
                  "the game's edition and open it again.")
            .arg(folder);
    }
    static QString folderNamesNoEditionReadAs(const QString& folder, const QString& edition)
    {
        return tr("The folder \"%1\" names no edition; the file was read as \"%2\", the edition "
                  "selected. If the game is another one, pick it and open the file again.")
            .arg(folder, edition);
    }

    // The start page over the empty list.
    static QString startHint() { return tr("Open your key file with File > Open (Ctrl+O)."); }
    static QString startHintWithFiles()
    {
        return tr("Open your key file with File > Open (Ctrl+O), or one of these key files "
                  "found on this computer with a double click or Enter:");
    }
    static QString foundKeyFilesName() { return tr("Key files found"); }

    // The editor's command line, `tovek-keys [file]`.
    static QString commandLineDescription()
    {
        return tr("Edits the key bindings of the Tovek hockey games (user.log).");
    }
    static QString fileArgumentName() { return tr("file"); }
    static QString fileArgumentDescription() { return tr("The key file (user.log) to open."); }
    static QString fileArgumentSyntax() { return tr("[file]"); }
    static QString oneFileOnly() { return tr("only one file can be opened at a time."); }
    // After the help, for --help-all: what Qt's options are, which Qt lists only once a
    // window system is there.
    static QString qtOptionsHelp()
    {
        return tr("Qt options:\n  The editor also takes the options of every Qt program, among "
                  "them\n  -stylesheet FILE, -style NAME, -platform NAME and -reverse.\n");
    }
    static QString usageError(const QString& program, const QString& message)
    {
        return tr("%1: %2\nTry '%1 --help' for more information.\n").arg(program, message);
    }
};

} // namespace tovek::app
