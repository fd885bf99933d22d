#pragma once

#include "app/KeyFileSearch.h"
#include "document/BackupStore.h"
#include "document/Edition.h"
#include "document/KeyDocument.h"
#include "finder/KeyFileFinder.h"

#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

class QAction;
class QCheckBox;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QItemSelection;
class QLabel;
class QMenuBar;
class QSplitter;
class QToolBar;
class QUndoStack;

namespace tovek::app {

class BindingListModel;
class BindingListView;
class ElidedLabel;
class DetailsPane;
class FileDialogs;
class KeyCaptureEdit;
class KeyFileNotice;
class KeyFileStartPage;
class MessageBoxes;

// The editor's one window: it owns the document, runs the commands and shows the
// bindings. Every change to the document goes through the document's own setters.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    // The dialogs are injected so that tests can answer them; the window does not own them.
    MainWindow(FileDialogs& fileDialogs, MessageBoxes& messageBoxes, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Run when the event loop is about to wait: enables Save and Save As and shows the
    // details pane from the state left by the last burst of events.
    void updateIdleState();

    // The commands behind File > Open, Save and Save As once a name is known, and the
    // close question. Each returns whether it succeeded; a failure has been shown in
    // the error box. Save and Save As ask first about a file that does not fit the
    // layout it was read in, Save also about a file changed on disk; No writes nothing
    // and counts as a failure.
    bool open(const QString& fileName);
    bool save();
    bool saveAs(const QString& fileName);
    // File > Import Setup... and Export Setup... once a name is known: the setup a file
    // holds (as "show --json" writes it, or Action = Key lines) put into the document as
    // one step, and the document written as a setup. False when it failed.
    bool importSetup(const QString& fileName);
    bool exportSetup(const QString& fileName);
    // Asks "Do you want to save changes?" when there are unsaved changes; false when
    // the window is to stay open.
    bool maybeSave();
    // Open as File > Open, the notice's button, the start page and a drop do it: asks
    // about unsaved changes first (maybeSave), and opens nothing when the player cancels
    // or a save they asked for is refused or fails.
    bool openAfterAsking(const QString& fileName);

    // The edition selected in the edition list, nothing while none is selected.
    std::optional<document::Edition> currentEdition() const;

    const document::KeyDocument& document() const { return m_document; }
    // The changes made since the last Open, for Undo and Redo; at its clean index the
    // document is as last saved.
    const QUndoStack& history() const { return *m_history; }

    // Looks for the players' key files in the background; the open and save dialogs list
    // the folders found in their side bar, and the start page the files, until one is
    // open, each as soon as it is found. `walk` is for tests: one they can hold.
    void startKeyFileSearch(const finder::KeyFileEnvironment& environment,
                            KeyFileSearch::Walk walk = {});

    // Names the keys of the list and the key field afresh, by the layout the system
    // keyboard names keys by now.
    void keyboardLayoutChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createActions();
    void createBars();
    void createListAndPane();
    void createStatusBar();
    // The status bar's file, place and layout, after an Open, a Save As or a search;
    // its layout and changes, as they change.
    void showFileStatus();
    void showLayoutStatus();
    // Where the open file is, in players' words: the place the search found it in, or the
    // backup it is a copy of; empty for anywhere else.
    QString placeText() const;
    // Where the dialogs start: the open file's folder, else the folder of the first key
    // file found; empty for the system's choice.
    QString dialogFolder() const;
    // What Save As offers: the open file, or for a backup's copy the file it came from.
    std::filesystem::path saveAsTarget() const;

    void openFromDialog();
    // Lists the key files the search has found on the start page, while it shows.
    void listFoundKeyFiles();
    void leaveStartPage();
    QList<QUrl> keyFileFolders() const;
    QStringList keyFileFolderNames() const;
    // Open; `edition`, when given, overrides what the folder's name stands for.
    bool openAs(const QString& fileName, std::optional<document::Edition> edition);
    void saveAsFromDialog();
    // Asks before a document whose file does not fit the layout it was read in is saved
    // in the layout selected; true when it may be.
    bool confirmMisfitSave();
    // Keeps `file` as it is before the first save over it in this session that finds a
    // backup holding it; the reason when no copy could be made, empty otherwise.
    QString keepBackup(const std::filesystem::path& file);
    // Runs a save and tells the player afterwards if its backup failed.
    bool saveKeepingBackup(const std::filesystem::path& file, const std::function<void()>& save);
    // Open as the notice's button asks: the same file read as `edition`, after asking.
    void reopenAs(document::Edition edition);
    void fillList();
    // The document as its history says: unmodified at the state last saved.
    void followHistory();
    // Makes a change the player asked for, as one step of the history.
    void pushStep(const QString& text, std::function<void()> make, std::function<void()> takeBack);
    // The three kinds of change, made or taken back, shown in the list, the pane and the box.
    void applyKeyCode(int row, std::uint32_t code);
    void applyRookieMode(bool on);
    // A change of the whole content (a backup put back, a setup imported) as one step.
    void pushContentStep(const QString& text, document::KeyContent after);
    void applyContent(const document::KeyContent& content);
    // File > Restore Backup...: the open file's backups to choose one from.
    void restoreFromDialog();
    void importFromDialog();
    void exportFromDialog();
    void onRookieModeToggled(bool checked);
    // Shows `row` as Undo or Redo changed it: selected, its key in the field.
    void revealRow(int row);
    // The key field holds the selected binding's key as the document's own, which leaving
    // the field does not write back as a change.
    void holdDocumentKey();
    int selectedRow() const;
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void showSelectedBinding();
    void commitKeyCode(std::int32_t code);

    // Runs one handler; an error it raises is shown in the error box and ends only
    // that handler, as errors never cross the event loop. False when it failed.
    bool runHandler(const std::function<void()>& handler);

    document::KeyDocument m_document;
    QUndoStack* m_history = nullptr;
    BindingListModel* m_model = nullptr;
    FileDialogs& m_fileDialogs;
    MessageBoxes& m_messageBoxes;

    // The controls. Tests and UI automation find them by their objectNames
    // (lstScanCodes, edtNewKey2, cmbTovekMode, ...), which stay as they are.
    QToolBar* m_controlBarMenu = nullptr;
    QToolBar* m_controlBarEdition = nullptr;
    QToolBar* m_controlBarRookie = nullptr;
    QMenuBar* m_mainMenu = nullptr;
    QToolBar* m_standardToolBar = nullptr;
    QComboBox* m_editionList = nullptr;
    QCheckBox* m_rookieModeBox = nullptr;
    QSplitter* m_splitter = nullptr;
    BindingListView* m_bindingList = nullptr;
    DetailsPane* m_pane = nullptr;
    KeyCaptureEdit* m_keyEdit = nullptr;      // the pane's
    KeyFileNotice* m_keyFileNotice = nullptr; // above the list after a doubtful Open
    KeyFileSearch* m_keyFileSearch = nullptr;
    // Over the list until a file has been opened.
    KeyFileStartPage* m_startPage = nullptr;
    // Where the files are kept as they were before a save wrote over them; none until the
    // player's environment is known (startKeyFileSearch), so tests keep none by default.
    std::optional<document::BackupStore> m_backups;
    std::filesystem::path m_home; // shown as "~" in the status bar's paths
    // The files a backup holds since this session saved over them: later saves keep no more.
    std::set<std::filesystem::path> m_backedUp;
    QAction* m_openAction = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_saveAsAction = nullptr;
    QAction* m_exitAction = nullptr;
    QAction* m_restoreAction = nullptr;
    QAction* m_importAction = nullptr;
    QAction* m_exportAction = nullptr;
    // The layout the open file was read in or last written in; none until one was read.
    std::optional<document::FileLayout> m_fileLayout;
    // The edition the open file was read as, whose names the list shows.
    std::optional<document::Edition> m_openedEdition;
    ElidedLabel* m_statusFile = nullptr;
    ElidedLabel* m_statusPlace = nullptr;
    QLabel* m_statusLayout = nullptr;
    QLabel* m_statusChanges = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
};

} // namespace tovek::app
