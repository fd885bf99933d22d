#pragma once

#include "document/Edition.h"
#include "document/KeyDocument.h"
#include "keys/NativeKeyCode.h"

#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <optional>

class BindingListModel;
class FileDialogs;
class KeyEdit;
class MessageBoxes;
class QAction;
class QCheckBox;
class QComboBox;
class QItemSelection;
class QLabel;
class QMenuBar;
class QSplitter;
class QTableView;
class QToolBar;

// The editor's one window. It owns the document and runs every command; the
// handlers keep the names players' bug reports and the file format notes use.
class TfrmConfigControl final : public QMainWindow
{
    Q_OBJECT

public:
    // The dialogs are injected so that tests can answer them; the window does not own them.
    TfrmConfigControl(FileDialogs& fileDialogs, MessageBoxes& messageBoxes,
                      QWidget* parent = nullptr);
    ~TfrmConfigControl() override;

    // Run when the event loop is about to wait: enables Save and Save As and shows the
    // details pane from the state left by the last burst of events.
    void ApplicationEventsIdle();

    // Commands, as the menu, the tool bar and the shortcuts run them.
    void actFileOpenAccept(const QString& fileName);
    void actFileSaveExecute();
    void actFileSaveAsAccept(const QString& fileName);

    // Selection handling of the binding list.
    void lstScanCodesSelectItem(int row, bool selected);
    void cmbTovekModeChange();
    void chkRookieModeClick();

    // Rebuilds the rows from the records, then shows the document's Rookie Mode.
    void FillList();

    // Writes the key field's code into the selected row's record.
    void edtNewKey2Exit();

    // Sees every event before anything else does while the window lives. Of the key
    // events aimed at the key field it consumes plain key presses (no typing, no
    // focus move, no shortcut), lets system keys pass (Alt, keys with Alt held, F10)
    // and turns every release into the field's key. True when the event is consumed.
    bool ApplicationEventsMessage(QObject* receiver, QEvent* event);

    // How key events carry their scan code; the system's own unless a test says otherwise.
    void setNativeKeySource(tovek::keys::NativeKeySource source) { mNativeKeySource = source; }

    // The selected edition: 0..4, or tovek::document::NoEdition while none is selected.
    tovek::document::Edition currentEdition() const;

    const tovek::document::KeyDocument& document() const { return FDocument; }

    // Components, reachable by tests and by the key capture.
    QToolBar* ControlBarMenu = nullptr;
    QToolBar* ControlBarEdition = nullptr;
    QToolBar* ControlBarRookie = nullptr;
    QMenuBar* tbrMainMenu = nullptr;
    QToolBar* tbrStandard = nullptr;
    QComboBox* cmbTovekMode = nullptr;
    QCheckBox* chkRookieMode = nullptr;
    QSplitter* Splitter = nullptr;
    QTableView* lstScanCodes = nullptr;
    QWidget* Panel = nullptr;
    QLabel* lblAction = nullptr;
    QLabel* lblNewKey = nullptr;
    KeyEdit* edtNewKey2 = nullptr;
    QLabel* lblExtended = nullptr;
    QLabel* lblSharedKey = nullptr; // "Also bound to: ..." beside the key field
    QAction* actFileOpen = nullptr;
    QAction* actFileSave = nullptr;
    QAction* actFileSaveAs = nullptr;
    QAction* actFileExit = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();
    bool FormCloseQuery();
    void ClearBindings();

    void createActions();
    void createBars();
    void createListAndPane();

    void actFileOpenExecute();
    void actFileSaveAsExecute();
    void onSaveTriggered();
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    int selectedRow() const;
    bool isAimedAtKeyField(QObject* receiver) const;
    void layOutPane();
    void showSharedKey(int row);

    // Runs one handler; an error it raises is shown in the error box and ends only
    // that handler, as errors never cross the event loop. False when it failed.
    bool runHandler(const std::function<void()>& handler);

    tovek::document::KeyDocument FDocument;
    BindingListModel* mModel = nullptr;
    FileDialogs& mFileDialogs;
    MessageBoxes& mMessageBoxes;
    bool mSaveFailed = false;
    tovek::keys::NativeKeySource mNativeKeySource = tovek::keys::SystemNativeKeySource;

    // The release captured last and what the field held before it. X reports a held key
    // as release/press pairs with one timestamp and cannot always mark them as repeats;
    // the press of such a pair takes its release back.
    struct CapturedRelease
    {
        quint32 nativeScanCode;
        quint64 timestamp;
        std::int32_t previousTag;
        QString previousText;
    };
    std::optional<CapturedRelease> mLastRelease;
    // The menu bar holds the focus while the keyboard walks its menus; the key field
    // counts as keeping it meanwhile.
    bool mKeyFieldLentFocus = false;
};
