#pragma once

#include <QString>

namespace tovek::app {

// Fixed texts of the editor, in one place so tests compare against the same strings.
namespace AppTexts {

// The task bar and error box title; the window's own caption reads "2005-09".
inline const QString ApplicationTitle = QStringLiteral("Tovek 2005-08 Configure Keyboard");
inline const QString WindowCaption = QStringLiteral("Tovek 2005-09 Configure Keyboard");

// The File menu and its commands, which the tool bar offers too.
inline const QString FileMenuCaption = QStringLiteral("&File");
inline const QString OpenCaption = QStringLiteral("&Open...");
inline const QString SaveCaption = QStringLiteral("&Save");
inline const QString SaveAsCaption = QStringLiteral("Save &As...");
inline const QString ExitCaption = QStringLiteral("E&xit");
inline const QString RestoreCaption = QStringLiteral("Restore &Backup...");

// The Restore Backup dialog; %1 is the open file as the status bar shows it.
inline const QString RestoreTitle = QStringLiteral("Restore Backup");
inline const QString RestoreHint =
    QStringLiteral("Backups of %1, newest first. The one you choose replaces the bindings and "
                   "Rookie Mode (Edit > Undo takes it back); Save writes it.");
inline const QString RestoreNone =
    QStringLiteral("There is no backup of %1 yet: one is kept before the first save over it.");
inline const QString RestoreMadeColumn = QStringLiteral("Made");
inline const QString RestoreChangesColumn = QStringLiteral("Changes");
inline const QString RestoreButton = QStringLiteral("&Restore");
inline const QString CancelButton = QStringLiteral("Cancel");
inline const QString CloseButton = QStringLiteral("Close");

// The Edit menu after it (Alt+E is the edition list's), with the history of changes.
inline const QString EditMenuCaption = QStringLiteral("E&dit");
inline const QString UndoCaption = QStringLiteral("&Undo");
inline const QString RedoCaption = QStringLiteral("&Redo");
// %1 names the change: "Undo New Key for Shoot".
inline const QString UndoStepCaption = QStringLiteral("&Undo %1");
inline const QString RedoStepCaption = QStringLiteral("&Redo %1");
// The changes as the history names them; %1 is the action's name as the list shows it.
inline const QString NewKeyStep = QStringLiteral("New Key for %1");
inline const QString RookieModeOnStep = QStringLiteral("Rookie Mode On");
inline const QString RookieModeOffStep = QStringLiteral("Rookie Mode Off");
inline const QString RestoreStep = QStringLiteral("Restore Backup");

inline const QString ConfirmCaption = QStringLiteral("Confirm");
inline const QString SaveChangesQuestion = QStringLiteral("Do you want to save changes?");
inline const QString ChangedOnDiskQuestion =
    QStringLiteral("The file has changed on disk since it was opened. Save anyway?");
// A file that does not fit the layout it was read in; %1 says how ("size, 352 bytes,
// fits the 09 layout, not the 2005-08 layout it was read in"), %2 names the layout Save
// writes ("2005-08").
inline const QString MisfitQuestion =
    QStringLiteral("This file's %1. Save it in the %2 layout anyway?");

// After a save whose backup could not be made; follows the reason.
inline const QString SavedWithoutBackup = QStringLiteral("The file was saved without a backup.");

inline const QString OpenFilterKeyFile =
    QStringLiteral("Tovek 2005-09 Key Configuration (user.log)");
inline const QString SaveFilterKeyFile = QStringLiteral("Tovek Key Configuration (user.log)");
inline const QString FilterAllFiles = QStringLiteral("All Files (*.*)");
inline const QString DefaultFileName = QStringLiteral("user.log");

// The status bar: the open file, where it is, its layout and whether it has changes. %1
// and %2 name layouts ("09", "2005-08").
inline const QString StatusReadLayout = QStringLiteral("Read in the %1 layout");
inline const QString StatusConvertingLayout =
    QStringLiteral("Read in the %1 layout, saved in the %2 layout");
inline const QString StatusUnsavedChanges = QStringLiteral("Unsaved changes");
// A file of the backup folder: %1 when it was made (local time, "2027-01-02 21:42"), %2 the
// file it is a copy of ("~/.wine/…/Tovek09/user.log").
inline const QString BackupPlace = QStringLiteral("Backups, %1, of %2");
inline const QString BackupPlaceUnknownSource = QStringLiteral("Backups, %1");

inline const QString RookieModeCaption = QStringLiteral("Rookie Mode");
inline const QString RookieModeHint = QStringLiteral("This option only has effect for Tovek 09");

// The edition list's name, which screen readers say and the notice's findings refer to.
inline const QString EditionListCaption = QStringLiteral("Game edition");
// Ends a finding of a size that fits the other layout: %1 names the editions of that
// layout ("\"Tovek 09\""), %2 is EditionListCaption.
inline const QString FittingEditionHint =
    QStringLiteral(" (choose %1 in the %2 list and open the file again)");

inline const QString ActionPlaceholder = QStringLiteral("Action");
inline const QString NewKeyCaption = QStringLiteral("New &Key");
// Every key without Alt is the field's to capture, Tab and Esc too: these are the ways
// out of it for the keyboard alone.
inline const QString NewKeyHint =
    QStringLiteral("Press the new key; it is taken when the focus leaves the field. "
                   "Alt+L: back to the list, Alt+E: to the edition list (both take the key).");

// Lines joined by single carriage returns, like every multi-line text of the editor.
inline const QString ExtendedExplanation =
    QStringLiteral("The following buttons are considered Extended:\r"
                   "Right Alt, Right Ctrl\r"
                   "Insert, Home, Page Up, Delete, End, Page Down beside Backspace\r"
                   "Arrow Keys beside Right Ctrl\r"
                   "Divide (/) and Enter on numeric keypad");

} // namespace AppTexts

} // namespace tovek::app
