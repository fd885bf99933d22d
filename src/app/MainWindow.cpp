#include "app/MainWindow.h"

#include "app/AppTexts.h"
#include "app/BindingListModel.h"
#include "app/BindingListView.h"
#include "app/DetailsPane.h"
#include "app/EditCommand.h"
#include "app/ElidedLabel.h"
#include "app/FileDialogs.h"
#include "app/Icons.h"
#include "app/KeyCaptureEdit.h"
#include "app/KeyFileNotice.h"
#include "app/KeyFileSearch.h"
#include "app/KeyFileStartPage.h"
#include "app/MessageBoxes.h"
#include "app/X11IconName.h"
#include "document/ActionTables.h"
#include "document/Edition.h"
#include "document/FileAccess.h"
#include "document/KeyFileCheck.h"
#include "document/KeyFileError.h"
#include "document/MessageText.h"
#include "document/Restore.h"
#include "document/Setup.h"
#include "finder/BackupFolder.h"
#include "finder/PlaceName.h"
#include "keys/KeyboardServices.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSessionManager>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QWindow>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace tovek::app {
namespace {

// Rows named in each finding of the notice's tool tip.
constexpr std::size_t ListedFindingRows = 10;
// Actions named of those a setup imported names and the file has no binding for.
constexpr std::size_t ListedSkippedActions = 10;

QString toQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::filesystem::path toPath(const QString& fileName)
{
    return std::filesystem::path(fileName.toStdU16String());
}

// An error message ends in a full stop unless it already ends in one or in a
// character that sorts below it, such as ")" or a blank.
QString withFinalPeriod(QString message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        message += QLatin1Char('.');
    return message;
}

// The edition list holds the editions in the order of their table: an entry's index is
// its edition's row.
int listIndex(document::Edition edition)
{
    for (std::size_t row = 0; row < document::Editions.size(); ++row) {
        if (document::Editions[row].edition == edition)
            return static_cast<int>(row);
    }
    return -1;
}

// The core's sentence; a size that fits the other layout also names the edition list's
// entries that read the file so, which is how a player picks a layout here.
QString noticeFindingText(const document::Finding& finding)
{
    QString text = QString::fromStdString(document::findingText(finding, ListedFindingRows));
    if (!finding.fittingLayout)
        return text;
    QStringList names;
    for (const document::EditionInfo& edition : document::editionsUsing(*finding.fittingLayout))
        names << QLatin1Char('"') + toQString(edition.name) + QLatin1Char('"');
    return text + AppTexts::fittingEditionHint(AppTexts::eitherOf(names));
}

// The file a drop brings: exactly one, and a local one; empty otherwise.
QString droppedFile(const QMimeData* data)
{
    if (data == nullptr)
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return {};
    return urls.constFirst().toLocalFile();
}

QString pathText(const std::filesystem::path& path)
{
    return QString::fromStdU16String(path.u16string());
}

// "2027-01-02 21:42": when a backup was made, as the player's clock read then.
QString localTimeText(document::BackupTime time)
{
    return QDateTime::fromMSecsSinceEpoch(time.time_since_epoch().count(), Qt::LocalTime)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// A path as place names write it, its middle folders left out where there are many:
// "~/.wine/…/Tovek09/user.log".
QString shortPathText(const std::filesystem::path& path, const std::filesystem::path& home)
{
    const QString text = QString::fromStdString(finder::homeShortened(path, home));
    const QChar separator = text.contains(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('\\');
    QStringList parts = text.split(separator);
    constexpr qsizetype Kept = 2; // folders at each end
    if (parts.size() <= 2 * Kept + 1)
        return text;
    const QStringList start = parts.mid(0, Kept);
    const QStringList end = parts.mid(parts.size() - Kept);
    return (start + QStringList{QStringLiteral("\u2026")} + end).join(separator);
}

// A band's title names it in the window's menu of bands and to screen readers.
QToolBar* makeBand(QMainWindow* window, const QString& name, const QString& title)
{
    auto* band = new QToolBar(title, window);
    band->setObjectName(name);
    band->setFloatable(false);
    band->setMovable(true);
    band->setAllowedAreas(Qt::TopToolBarArea);
    window->addToolBar(Qt::TopToolBarArea, band);
    return band;
}

} // namespace

MainWindow::MainWindow(FileDialogs& fileDialogs, MessageBoxes& messageBoxes, QWidget* parent)
    : QMainWindow(parent), m_fileDialogs(fileDialogs), m_messageBoxes(messageBoxes)
{
    setObjectName(QStringLiteral("frmConfigControl"));
    setWindowTitle(AppTexts::windowCaption());
    // What task bars and icon boxes show where the system keeps it apart from the
    // caption (the X11 icon name); Windows has no such text and shows the caption.
    setWindowIconText(AppTexts::applicationTitle());
    X11IconName::follow(this);
    resize(632, 426);
    setAcceptDrops(true);

    m_history = new QUndoStack(this);
    connect(m_history, &QUndoStack::cleanChanged, this, &MainWindow::followHistory);
    connect(m_history, &QUndoStack::indexChanged, this, &MainWindow::followHistory);

#ifdef Q_OS_WIN
    // The classic look players know from the game's own tools. Elsewhere these fonts
    // are missing and their stand-ins too small: the desktop's font serves better.
    // Before the controls are made, which then fit their texts to it once.
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
#endif
    createActions();
    createBars();
    createListAndPane();
    createStatusBar();
#ifdef Q_OS_WIN
    QFont barFont(QStringLiteral("Tahoma"));
    barFont.setPixelSize(11);
    m_mainMenu->setFont(barFont);
    m_standardToolBar->setFont(barFont);
#endif

    setTabOrder(m_bindingList, m_startPage->fileList());
    setTabOrder(m_startPage->fileList(), m_keyEdit);
    setTabOrder(m_keyEdit, m_editionList);
    setTabOrder(m_editionList, m_rookieModeBox);
    // While the notice above the list shows, Tab goes on to its buttons and back to the list.
    QWidget* last = m_rookieModeBox;
    for (QWidget* button : m_keyFileNotice->buttons()) {
        setTabOrder(last, button);
        last = button;
    }
    // The list takes the focus when the window is first activated.
    m_bindingList->setFocus();

    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &MainWindow::updateIdleState);
    // The first frame comes before the first idle moment: it shows that moment's state,
    // not a pane and commands that the idle rule would take away at once.
    updateIdleState();
#ifndef QT_NO_SESSIONMANAGER
    // Log-off and shutdown ask the same question as a close request; the answer goes
    // back to the system, which ends the program when the session ends.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!m_document.isModified() || !manager.allowsInteraction())
            return;
        const bool canClose = maybeSave();
        manager.release();
        if (!canClose)
            manager.cancel();
    });
#endif
}

MainWindow::~MainWindow()
{
    // The history tells the window of its last change as it goes: while the window is
    // whole, not among its children once the window's own parts are gone.
    delete m_history;
    m_history = nullptr;
    // The rows read the document, which goes with the window.
    m_model->clear();
}

void MainWindow::createActions()
{
    m_openAction = new QAction(icon(QStringLiteral("open")), AppTexts::openCaption(), this);
    m_openAction->setObjectName(QStringLiteral("actFileOpen"));
    m_openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(m_openAction, &QAction::triggered, this, &MainWindow::openFromDialog);

    m_saveAction = new QAction(icon(QStringLiteral("save")), AppTexts::saveCaption(), this);
    m_saveAction->setObjectName(QStringLiteral("actFileSave"));
    m_saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(m_saveAction, &QAction::triggered, this, &MainWindow::save);

    m_saveAsAction = new QAction(icon(QStringLiteral("save-as")), AppTexts::saveAsCaption(), this);
    m_saveAsAction->setObjectName(QStringLiteral("actFileSaveAs"));
    connect(m_saveAsAction, &QAction::triggered, this, &MainWindow::saveAsFromDialog);

    m_importAction = new QAction(AppTexts::importCaption(), this);
    m_importAction->setObjectName(QStringLiteral("actFileImport"));
    connect(m_importAction, &QAction::triggered, this, &MainWindow::importFromDialog);
    m_exportAction = new QAction(AppTexts::exportCaption(), this);
    m_exportAction->setObjectName(QStringLiteral("actFileExport"));
    connect(m_exportAction, &QAction::triggered, this, &MainWindow::exportFromDialog);

    m_restoreAction = new QAction(AppTexts::restoreCaption(), this);
    m_restoreAction->setObjectName(QStringLiteral("actFileRestore"));
    connect(m_restoreAction, &QAction::triggered, this, &MainWindow::restoreFromDialog);

    m_exitAction = new QAction(icon(QStringLiteral("exit")), AppTexts::exitCaption(), this);
    m_exitAction->setObjectName(QStringLiteral("actFileExit"));
    connect(m_exitAction, &QAction::triggered, this, &QWidget::close);

    // Named after the step they take, as the history names it.
    m_undoAction = new QAction(icon(QStringLiteral("undo")), AppTexts::undoCaption(), this);
    m_undoAction->setObjectName(QStringLiteral("actEditUndo"));
    m_undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_undoAction->setEnabled(false);
    connect(m_undoAction, &QAction::triggered, m_history, &QUndoStack::undo);
    connect(m_history, &QUndoStack::canUndoChanged, m_undoAction, &QAction::setEnabled);
    connect(m_history, &QUndoStack::undoTextChanged, m_undoAction, [this](const QString& step) {
        m_undoAction->setText(step.isEmpty() ? AppTexts::undoCaption() : AppTexts::undoStep(step));
    });
    m_redoAction = new QAction(icon(QStringLiteral("redo")), AppTexts::redoCaption(), this);
    m_redoAction->setObjectName(QStringLiteral("actEditRedo"));
    // Ctrl+Shift+Z where desktops put it, Ctrl+Y where Windows programs do.
    m_redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    m_redoAction->setEnabled(false);
    connect(m_redoAction, &QAction::triggered, m_history, &QUndoStack::redo);
    connect(m_history, &QUndoStack::canRedoChanged, m_redoAction, &QAction::setEnabled);
    connect(m_history, &QUndoStack::redoTextChanged, m_redoAction, [this](const QString& step) {
        m_redoAction->setText(step.isEmpty() ? AppTexts::redoCaption() : AppTexts::redoStep(step));
    });

    // The shortcuts work wherever the focus is in the window; the key field takes them
    // as keys while it has the focus.
    addActions(
        {m_openAction, m_saveAction, m_saveAsAction, m_exitAction, m_undoAction, m_redoAction});
}

void MainWindow::createBars()
{
    // The band bar: movable bands in two rows above the list.
    m_controlBarMenu = makeBand(this, QStringLiteral("ControlBarMenu"), AppTexts::menuBarBand());
    m_mainMenu = new QMenuBar(m_controlBarMenu);
    m_mainMenu->setObjectName(QStringLiteral("tbrMainMenu"));
    m_mainMenu->setNativeMenuBar(false);
    QMenu* fileMenu = m_mainMenu->addMenu(AppTexts::fileMenuCaption());
    fileMenu->addAction(m_openAction);
    fileMenu->addAction(m_saveAction);
    fileMenu->addAction(m_saveAsAction);
    fileMenu->addSeparator();
    fileMenu->addAction(m_importAction);
    fileMenu->addAction(m_exportAction);
    fileMenu->addAction(m_restoreAction);
    fileMenu->addSeparator();
    fileMenu->addAction(m_exitAction);
    QMenu* editMenu = m_mainMenu->addMenu(AppTexts::editMenuCaption());
    editMenu->addAction(m_undoAction);
    editMenu->addAction(m_redoAction);
    m_controlBarMenu->addWidget(m_mainMenu);

    m_controlBarEdition =
        makeBand(this, QStringLiteral("ControlBarEdition"), AppTexts::editionListCaption());
    m_editionList = new QComboBox(m_controlBarEdition);
    m_editionList->setObjectName(QStringLiteral("cmbTovekMode"));
    m_editionList->setAccessibleName(AppTexts::editionListCaption());
    for (const document::EditionInfo& edition : document::Editions)
        m_editionList->addItem(toQString(edition.name));
    m_editionList->setCurrentIndex(-1);
    m_editionList->setMinimumWidth(99);
    m_controlBarEdition->addWidget(m_editionList);
    connect(m_editionList, &QComboBox::activated, this, [this](int) {
        runHandler([this] { showSelectedBinding(); });
        showLayoutStatus();
    });

    m_controlBarRookie =
        makeBand(this, QStringLiteral("ControlBarRookie"), AppTexts::rookieModeCaption());
    m_rookieModeBox = new QCheckBox(AppTexts::rookieModeCaption(), m_controlBarRookie);
    m_rookieModeBox->setObjectName(QStringLiteral("chkRookieMode"));
    m_rookieModeBox->setAccessibleName(AppTexts::rookieModeCaption());
    m_rookieModeBox->setAccessibleDescription(AppTexts::rookieModeHint());
    m_rookieModeBox->setToolTip(AppTexts::rookieModeHint());
    m_controlBarRookie->addWidget(m_rookieModeBox);
    connect(m_rookieModeBox, &QCheckBox::toggled, this, &MainWindow::onRookieModeToggled);

    addToolBarBreak(Qt::TopToolBarArea);
    m_standardToolBar = makeBand(this, QStringLiteral("tbrStandard"), AppTexts::toolBarBand());
    m_standardToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_standardToolBar->setIconSize(QSize(16, 16));
    m_standardToolBar->addAction(m_openAction);
    m_standardToolBar->addAction(m_saveAction);
    m_standardToolBar->addAction(m_saveAsAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_undoAction);
    m_standardToolBar->addAction(m_redoAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_exitAction);
    // The bars are for the mouse and the shortcuts; Tab moves only between the controls.
    for (QWidget* button : m_standardToolBar->findChildren<QWidget*>())
        button->setFocusPolicy(Qt::NoFocus);
}

void MainWindow::createListAndPane()
{
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("Splitter"));
    m_splitter->setHandleWidth(2);
    m_splitter->setChildrenCollapsible(false);

    m_model = new BindingListModel(m_document, this);
    m_bindingList = new BindingListView(m_splitter);
    m_bindingList->setObjectName(QStringLiteral("lstScanCodes"));
    m_bindingList->setAccessibleName(AppTexts::bindingListName());
    m_bindingList->setModel(m_model);
    connect(m_bindingList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::onSelectionChanged);

    // The pane sits in a host so that hiding it leaves the list's width alone.
    auto* paneHost = new QWidget(m_splitter);
    auto* hostLayout = new QVBoxLayout(paneHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    m_pane = new DetailsPane(paneHost);
    // Hidden until a row is selected (updateIdleState): its texts are laid out when it
    // first shows, not while the window is made.
    m_pane->hide();
    hostLayout->addWidget(m_pane);
    m_keyEdit = m_pane->keyEdit();
    // Alt keys pass the field's capture, so these leave it, and commit, from the keyboard.
    const auto addFocusShortcut = [this](QKeyCombination keys, QWidget* target) {
        auto* shortcut = new QShortcut(QKeySequence(keys), this);
        connect(shortcut, &QShortcut::activated, target,
                [target] { target->setFocus(Qt::ShortcutFocusReason); });
    };
    addFocusShortcut(Qt::ALT | Qt::Key_L, m_bindingList);
    addFocusShortcut(Qt::ALT | Qt::Key_E, m_editionList);
    connect(m_keyEdit, &KeyCaptureEdit::keyCodeCommitted, this,
            [this](std::int32_t code) { runHandler([this, code] { commitKeyCode(code); }); });

    // The list's host holds the start page beside it, over its rows.
    auto* listHost = new QWidget(m_splitter);
    auto* listLayout = new QVBoxLayout(listHost);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_bindingList);
    m_startPage = new KeyFileStartPage(m_bindingList);
    connect(m_startPage, &KeyFileStartPage::fileChosen, this, &MainWindow::openAfterAsking);

    m_splitter->addWidget(listHost);
    m_splitter->addWidget(paneHost);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({337, 293});

    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    m_keyFileNotice = new KeyFileNotice(central);
    connect(m_keyFileNotice, &KeyFileNotice::reopenRequested, this, &MainWindow::reopenAs);
    centralLayout->addWidget(m_keyFileNotice);
    centralLayout->addWidget(m_splitter, 1);
    setCentralWidget(central);
}

void MainWindow::createStatusBar()
{
    // The caption stays the game's: which file is open, and where, is told down here.
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("stbStatus"));
    m_statusFile = new ElidedLabel(bar);
    m_statusFile->setObjectName(QStringLiteral("lblStatusFile"));
    m_statusPlace = new ElidedLabel(bar);
    m_statusPlace->setObjectName(QStringLiteral("lblStatusPlace"));
    m_statusLayout = new QLabel(bar);
    m_statusLayout->setObjectName(QStringLiteral("lblStatusLayout"));
    m_statusChanges = new QLabel(bar);
    m_statusChanges->setObjectName(QStringLiteral("lblStatusChanges"));
    for (QLabel* label : {static_cast<QLabel*>(m_statusFile), static_cast<QLabel*>(m_statusPlace),
                          m_statusLayout, m_statusChanges})
        label->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(m_statusFile, 3);
    bar->addWidget(m_statusPlace, 2);
    bar->addPermanentWidget(m_statusLayout);
    bar->addPermanentWidget(m_statusChanges);
    // Each shows while it has something to say: an empty one is still drawn in a frame
    // of its own where the style frames the bar's parts (Windows').
    for (QLabel* label : {static_cast<QLabel*>(m_statusFile), static_cast<QLabel*>(m_statusPlace),
                          m_statusLayout, m_statusChanges})
        label->hide();
}

void MainWindow::showFileStatus()
{
    const std::filesystem::path& file = m_document.fileName();
    m_statusFile->setFullText(
        file.empty() ? QString() : QString::fromStdString(finder::homeShortened(file, m_home)));
    m_statusFile->setToolTip(QDir::toNativeSeparators(pathText(file)));
    m_statusFile->setVisible(!file.empty());
    m_statusPlace->setFullText(placeText());
    // A path alone has all the room: most files opened from elsewhere have no place.
    m_statusPlace->setVisible(!m_statusPlace->fullText().isEmpty());
    showLayoutStatus();
}

void MainWindow::showLayoutStatus()
{
    const std::optional<document::FileLayout>& read = m_fileLayout;
    QString text;
    if (read) {
        const auto name = [](document::FileLayout layout) {
            const std::string_view layoutName = document::layoutName(layout);
            return QString::fromLatin1(layoutName.data(),
                                       static_cast<qsizetype>(layoutName.size()));
        };
        const document::FileLayout saved = document::layoutFor(currentEdition());
        text = saved == *read ? AppTexts::statusReadLayout(name(*read))
                              : AppTexts::statusConvertingLayout(name(*read), name(saved));
    }
    m_statusLayout->setText(text);
    m_statusLayout->setVisible(!text.isEmpty());
}

QString MainWindow::placeText() const
{
    const std::filesystem::path& file = m_document.fileName();
    if (file.empty())
        return {};
    if (m_keyFileSearch != nullptr) {
        // As the start page names it, told apart from a file whose place reads alike.
        const std::vector<finder::FoundKeyFile>& found = m_keyFileSearch->files();
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (document::normalFilePath(found[i].path) == file)
                return m_keyFileSearch->fileNames().at(static_cast<qsizetype>(i));
        }
    }
    // Only a file below the backup folder can be a backup's copy: the others are not
    // looked up there.
    if (m_backups && !m_backups->folder().empty()) {
        const std::filesystem::path below = file.lexically_relative(
            document::normalFilePath(m_backups->folder() / "x").parent_path());
        if (!below.empty() && *below.begin() != "..") {
            if (const std::optional<document::Backup> backup =
                    document::backupWithCopy(*m_backups, file))
                return backup->source.empty()
                           ? AppTexts::backupPlaceUnknownSource(localTimeText(backup->time))
                           : AppTexts::backupPlace(localTimeText(backup->time),
                                                   shortPathText(backup->source, m_home));
        }
    }
    return {};
}

QString MainWindow::dialogFolder() const
{
    std::error_code error;
    const std::filesystem::path open = m_document.fileName().parent_path();
    if (!open.empty() && std::filesystem::is_directory(open, error))
        return pathText(open);
    if (m_keyFileSearch != nullptr && !m_keyFileSearch->files().empty())
        return pathText(m_keyFileSearch->files().front().path.parent_path());
    return {};
}

std::filesystem::path MainWindow::saveAsTarget() const
{
    const std::filesystem::path& file = m_document.fileName();
    if (file.empty() || !m_backups)
        return file;
    // A backup is opened to be put back: Save As offers the file it came from.
    if (const std::optional<document::Backup> backup = document::backupWithCopy(*m_backups, file);
        backup && !backup->source.empty())
        return backup->source;
    return file;
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // X does not tell Qt when the player switches layouts in another window, so the
    // layout is read again whenever the window becomes active. A notice of a new layout
    // (a platform's, or the Wayland compositor's keymap) renames the keys even when the
    // names had already changed before it came.
    const bool activated = event->type() == QEvent::ActivationChange && isActiveWindow();
    if (event->type() == QEvent::KeyboardLayoutChange) {
        keys::refreshPlayerKeyboardLayout();
        keyboardLayoutChanged();
    } else if (activated && keys::refreshPlayerKeyboardLayout()) {
        keyboardLayoutChanged();
    }
}

void MainWindow::keyboardLayoutChanged()
{
    m_model->renameKeys();
    m_bindingList->fitKeyNames();
    // Only the name: a key held in the field and not yet committed stays held.
    m_keyEdit->renameKey();
}

std::optional<document::Edition> MainWindow::currentEdition() const
{
    const int index = m_editionList->currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= document::Editions.size())
        return std::nullopt;
    return document::Editions[static_cast<std::size_t>(index)].edition;
}

bool MainWindow::runHandler(const std::function<void()>& handler)
{
    QString message;
    try {
        handler();
        return true;
    } catch (const std::bad_alloc&) {
        message = AppTexts::outOfMemory();
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
    }
    m_messageBoxes.showError(this, withFinalPeriod(message));
    return false;
}

void MainWindow::updateIdleState()
{
    const bool hasBindings = m_document.bindingCount() > 0;
    m_saveAction->setEnabled(m_document.isModified() && hasBindings);
    m_saveAsAction->setEnabled(hasBindings);
    // A setup goes into bindings, and comes from them.
    m_importAction->setEnabled(hasBindings);
    m_exportAction->setEnabled(hasBindings);
    // Only a file that was read has a content to put a backup into.
    m_restoreAction->setEnabled(m_fileLayout.has_value() && !m_document.fileName().empty());
    const bool showPane = selectedRow() >= 0;
    if (m_pane->isVisibleTo(m_pane->parentWidget()) != showPane)
        m_pane->setVisible(showPane);
    m_statusChanges->setText(m_document.isModified() ? AppTexts::statusUnsavedChanges()
                                                     : QString());
    m_statusChanges->setVisible(m_document.isModified());
}

void MainWindow::startKeyFileSearch(const finder::KeyFileEnvironment& environment,
                                    KeyFileSearch::Walk walk)
{
    if (!m_backups)
        m_backups.emplace(finder::backupLocation(environment));
    if (m_keyFileSearch == nullptr) {
        m_home = environment.home;
        m_keyFileSearch = new KeyFileSearch(this);
        connect(m_keyFileSearch, &KeyFileSearch::fileFound, this, &MainWindow::listFoundKeyFiles);
        m_keyFileSearch->start(environment, std::move(walk));
        // A file opened before (the command line's) is named from the home now.
        showFileStatus();
    }
}

void MainWindow::listFoundKeyFiles()
{
    // The place of a file opened before the search ended is known now.
    showFileStatus();
    if (m_startPage->isHidden())
        return;
    QList<KeyFileStartPage::Entry> entries;
    const std::vector<finder::FoundKeyFile>& files = m_keyFileSearch->files();
    for (std::size_t i = 0; i < files.size(); ++i)
        entries.append({m_keyFileSearch->fileNames().at(static_cast<qsizetype>(i)),
                        QString::fromStdU16String(files[i].path.u16string())});
    m_startPage->setEntries(entries);
    // The empty list has nothing for the keyboard: the files found have. By the window's
    // focus, which it takes up once active: the search may end before that.
    if (!entries.isEmpty() && focusWidget() == m_bindingList)
        m_startPage->fileList()->setFocus(Qt::OtherFocusReason);
}

void MainWindow::leaveStartPage()
{
    if (m_startPage->isHidden())
        return;
    const bool hadFocus = m_startPage->isAncestorOf(focusWidget());
    m_startPage->hide();
    if (hadFocus)
        m_bindingList->setFocus(Qt::OtherFocusReason);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QString fileName = droppedFile(event->mimeData());
    if (fileName.isEmpty())
        return;
    event->acceptProposedAction();
    // After the drop has ended: the question about unsaved changes would otherwise hold
    // up the program the file came from.
    QMetaObject::invokeMethod(
        this, [this, fileName] { openAfterAsking(fileName); }, Qt::QueuedConnection);
}

QList<QUrl> MainWindow::keyFileFolders() const
{
    return m_keyFileSearch == nullptr ? QList<QUrl>() : m_keyFileSearch->folders();
}

QStringList MainWindow::keyFileFolderNames() const
{
    return m_keyFileSearch == nullptr ? QStringList() : m_keyFileSearch->folderNames();
}

void MainWindow::openFromDialog()
{
    // Before the dialog: Cancel keeps the changes and opens nothing, not even the dialog.
    if (!maybeSave())
        return;
    const QString fileName = m_fileDialogs.getOpenFileName(
        this, {{AppTexts::openFilterKeyFile(), AppTexts::filterAllFiles()},
               QString(),
               false,
               keyFileFolders(),
               keyFileFolderNames(),
               dialogFolder()});
    if (!fileName.isEmpty())
        open(fileName);
}

bool MainWindow::open(const QString& fileName)
{
    return openAs(fileName, std::nullopt);
}

bool MainWindow::openAfterAsking(const QString& fileName)
{
    if (!maybeSave())
        return false;
    return open(fileName);
}

void MainWindow::reopenAs(document::Edition edition)
{
    if (maybeSave())
        openAs(QString::fromStdU16String(m_document.fileName().u16string()), edition);
}

bool MainWindow::openAs(const QString& fileName, std::optional<document::Edition> edition)
{
    // The rows read the bindings the document is about to let go of.
    m_model->clear();
    m_keyFileNotice->hide();
    // The changes were saved or let go before (maybeSave): the file read next starts
    // unchanged, with a history of its own, whether it can be read or not.
    m_history->clear();
    // An empty history keeps a clean state left out (resetClean) through clear().
    m_history->setClean();
    m_document.setModified(false);
    m_fileLayout.reset();
    const bool succeeded = runHandler([this, &fileName, edition] {
        // A folder that names an edition selects it before the file is read in its
        // layout; otherwise the selection stays as it is.
        const document::OpenedFile opened = m_document.open(
            toPath(fileName), [this, edition](std::optional<document::Edition> recognised) {
                if (const std::optional<document::Edition> chosen = edition ? edition : recognised)
                    m_editionList->setCurrentIndex(listIndex(*chosen));
                return currentEdition();
            });
        m_fileLayout = opened.fit.layout;
        m_openedEdition = opened.edition;
        fillList();
        // A file read in the wrong layout would be saved in that layout: say so while
        // the player can still open it again as the edition that fits.
        // An edition the player has just named is as good as one the folder names.
        // The findings go into the notice's tool tip: a few rows of each say enough.
        const bool editionNamed = opened.recognised || edition.has_value();
        m_keyFileNotice->showFor(
            opened.fit, editionNamed, fileName, opened.edition, [this, opened] {
                QStringList findings;
                for (const document::Finding& finding :
                     document::checkKeyFile(m_document, opened, ListedFindingRows))
                    findings << noticeFindingText(finding);
                return findings;
            });
    });
    showFileStatus();
    // A file that could not be read leaves the start page up, to pick another.
    if (succeeded)
        leaveStartPage();
    return succeeded;
}

bool MainWindow::confirmMisfitSave()
{
    const std::string misfit = m_document.fit().text();
    if (misfit.empty())
        return true;
    const std::string_view layout = document::layoutName(document::layoutFor(currentEdition()));
    return m_messageBoxes.askSaveMisfitFile(
        this, AppTexts::misfitQuestion(
                  QString::fromStdString(misfit),
                  QString::fromLatin1(layout.data(), static_cast<qsizetype>(layout.size()))));
}

bool MainWindow::save()
{
    // As the menu and the shortcut: a disabled Save (no bindings) writes nothing.
    if (!m_saveAction->isEnabled())
        return true;
    if (!confirmMisfitSave())
        return false;
    // Another program (the game itself) may have written the file since: overwriting
    // its changes unasked would lose them.
    if (m_document.changedOnDisk() && !m_messageBoxes.askSaveOverChangedFile(this))
        return false;
    const bool saved = saveKeepingBackup(
        m_document.fileName(), [this] { m_document.save(document::layoutFor(currentEdition())); });
    showLayoutStatus();
    return saved;
}

QString MainWindow::keepBackup(const std::filesystem::path& file)
{
    if (!m_backups || m_backedUp.contains(file))
        return {};
    // Until a backup holds the file (one that is not there yet, or could not be kept, as
    // under a file size limit), every save over it tries again.
    const document::BackupResult kept = m_backups->keepBeforeSaving(file);
    if (kept.outcome == document::BackupResult::Outcome::Kept ||
        kept.outcome == document::BackupResult::Outcome::AlreadyKept)
        m_backedUp.insert(file);
    return kept ? QString() : QString::fromStdString(kept.failure);
}

bool MainWindow::saveKeepingBackup(const std::filesystem::path& file,
                                   const std::function<void()>& save)
{
    // The copy is made first, but the save goes ahead without one: the player asked to
    // save, and is told afterwards.
    const QString backupFailure = keepBackup(file);
    if (!runHandler(save))
        return false;
    // Undo and Redo back to this state find the document unmodified.
    m_history->setClean();
    m_fileLayout = m_document.fit().layout; // the layout written
    if (!backupFailure.isEmpty())
        m_messageBoxes.showWarning(this, withFinalPeriod(backupFailure) + QLatin1Char(' ') +
                                             AppTexts::savedWithoutBackup());
    return true;
}

void MainWindow::saveAsFromDialog()
{
    // The open file's folder and name; a backup's copy offers the file it came from.
    const std::filesystem::path target = saveAsTarget();
    std::error_code error;
    const bool folderThere =
        !target.empty() && std::filesystem::is_directory(target.parent_path(), error);
    const QString fileName = m_fileDialogs.getSaveFileName(
        this, {{AppTexts::saveFilterKeyFile(), AppTexts::filterAllFiles()},
               target.empty() ? AppTexts::defaultFileName() : pathText(target.filename()),
               true,
               keyFileFolders(),
               keyFileFolderNames(),
               folderThere ? pathText(target.parent_path()) : dialogFolder()});
    if (!fileName.isEmpty())
        saveAs(fileName);
}

bool MainWindow::saveAs(const QString& fileName)
{
    if (!confirmMisfitSave())
        return false;
    const std::filesystem::path target = toPath(fileName);
    const bool saved = saveKeepingBackup(target, [this, &target] {
        m_document.saveAs(target, document::layoutFor(currentEdition()));
    });
    // A name tried and failed is the document's too (see KeyDocument::saveAs).
    showFileStatus();
    return saved;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (maybeSave())
        event->accept();
    else
        event->ignore();
}

bool MainWindow::maybeSave()
{
    if (!m_document.isModified())
        return true;
    switch (m_messageBoxes.askSaveChanges(this)) {
    case MessageBoxes::Answer::Cancel:
        return false;
    case MessageBoxes::Answer::Yes:
        return save();
    case MessageBoxes::Answer::No:
        break;
    }
    return true;
}

void MainWindow::fillList()
{
    m_bindingList->setUpdatesEnabled(false);
    {
        struct RepaintResume
        {
            QWidget* list;
            ~RepaintResume() { list->setUpdatesEnabled(true); }
        } resume{m_bindingList};
        m_model->refill(document::actionTableFor(currentEdition()));
    }
    // Changing the box counts as a click and so marks the document modified, though it
    // is no change of the player's to undo: no state of this history is the file's.
    if (m_rookieModeBox->isChecked() != m_document.rookieMode()) {
        {
            const QSignalBlocker fromFile(m_rookieModeBox);
            m_rookieModeBox->setChecked(m_document.rookieMode());
        }
        m_history->resetClean();
        m_document.setModified(true);
    }
}

void MainWindow::followHistory()
{
    m_document.setModified(!m_history->isClean());
}

void MainWindow::pushStep(const QString& text, std::function<void()> make,
                          std::function<void()> takeBack)
{
    m_history->push(new EditCommand(text, std::move(make), std::move(takeBack)));
}

void MainWindow::onRookieModeToggled(bool checked)
{
    pushStep(
        checked ? AppTexts::rookieModeOnStep() : AppTexts::rookieModeOffStep(),
        [this, checked] { applyRookieMode(checked); },
        [this, checked] { applyRookieMode(!checked); });
}

void MainWindow::applyRookieMode(bool on)
{
    m_document.setRookieMode(on);
    // The player's click has set the box already; Undo and Redo set it here.
    const QSignalBlocker blocker(m_rookieModeBox);
    m_rookieModeBox->setChecked(on);
}

void MainWindow::pushContentStep(const QString& text, document::KeyContent after)
{
    document::KeyContent before = m_document.content();
    pushStep(
        text, [this, after = std::move(after)] { applyContent(after); },
        [this, before = std::move(before)] { applyContent(before); });
}

void MainWindow::applyContent(const document::KeyContent& content)
{
    const int row = selectedRow();
    m_document.setContent(content);
    // The action names stay those of the edition the file was opened as.
    const document::ActionTable* names = m_model->actionTable();
    m_model->refill(names != nullptr ? *names : document::actionTableFor(currentEdition()));
    {
        const QSignalBlocker blocker(m_rookieModeBox);
        m_rookieModeBox->setChecked(content.rookieMode);
    }
    if (row >= 0 && row < m_model->rowCount())
        revealRow(row);
    holdDocumentKey();
}

void MainWindow::restoreFromDialog()
{
    if (!m_restoreAction->isEnabled() || !m_backups)
        return;
    const std::filesystem::path file = m_document.fileName();
    const document::FileLayout layout = document::layoutFor(currentEdition());
    const document::ActionTable* names = m_model->actionTable();
    const document::ActionTable& actions =
        names != nullptr ? *names : document::actionTableFor(currentEdition());
    const std::vector<document::Backup> backups = document::backupsOf(*m_backups, file);
    QList<BackupChoice> choices;
    for (const document::Backup& backup : backups) {
        QString changes;
        try {
            changes = QString::fromStdString(document::restoreChangesText(
                document::restoreChanges(m_document.content(),
                                         document::readBackup(backup, layout)),
                actions));
        } catch (const std::exception& error) {
            changes = withFinalPeriod(QString::fromUtf8(error.what()));
        }
        choices.append(
            {localTimeText(backup.time), changes, QDir::toNativeSeparators(pathText(backup.file))});
    }
    const int chosen = m_messageBoxes.chooseBackup(
        this, QString::fromStdString(finder::homeShortened(file, m_home)), choices);
    if (chosen < 0 || chosen >= static_cast<int>(backups.size()))
        return;
    runHandler([&] {
        pushContentStep(AppTexts::restoreStep(),
                        document::readBackup(backups[static_cast<std::size_t>(chosen)], layout));
        // The file on disk is what the restore undoes: the next save keeps it first.
        m_backedUp.erase(file);
    });
}

void MainWindow::importFromDialog()
{
    if (!m_importAction->isEnabled())
        return;
    const QString fileName = m_fileDialogs.getOpenFileName(
        this,
        {{AppTexts::importFilterSetup(), AppTexts::filterAllFiles()}, QString(), false, {}, {}});
    if (!fileName.isEmpty())
        importSetup(fileName);
}

bool MainWindow::importSetup(const QString& fileName)
{
    return runHandler([this, &fileName] {
        const std::filesystem::path file = toPath(fileName);
        const std::string name = document::quotedText(finder::homeShortened(file, m_home));
        const document::SetupResult setup =
            document::resolveSetup(document::parseSetup(document::loadSetup(file, name), name),
                                   name, m_document, m_openedEdition);
        document::KeyContent after = document::withSetup(m_document, setup);
        const document::RestoreChanges changes =
            document::restoreChanges(m_document.content(), after);
        const QString shown = QString::fromStdString(name);
        QStringList told;
        if (changes.none()) {
            told << AppTexts::importedNothingChanged(shown);
        } else {
            const document::ActionTable* names = m_model->actionTable();
            told << AppTexts::importedSetup(
                shown,
                QString::fromStdString(document::restoreChangesText(
                    changes, names != nullptr ? *names : document::actionTableFor(currentEdition()),
                    3, true)));
            pushContentStep(AppTexts::importStep(), std::move(after));
            // Many keys at once: the next save keeps the file as it was again.
            m_backedUp.erase(m_document.fileName());
        }
        if (!setup.skipped.empty()) {
            // Named once each, not as the command line's lines that repeat the file's path:
            // a setup of another edition passes over a score of them.
            QStringList actions;
            for (std::size_t i = 0; i < setup.skipped.size() && i < ListedSkippedActions; ++i)
                actions << QString::fromStdString(document::quotedText(setup.skipped[i].target));
            told << AppTexts::passedOver(actions, static_cast<int>(setup.skipped.size()) -
                                                      static_cast<int>(actions.size()));
        }
        if (!changes.none())
            told << AppTexts::undoTakesItBack();
        m_messageBoxes.showInformation(this, told.join(QLatin1Char('\n')));
    });
}

void MainWindow::exportFromDialog()
{
    if (!m_exportAction->isEnabled())
        return;
    const QString fileName = m_fileDialogs.getSaveFileName(
        this, {{AppTexts::exportFilterSetup(), AppTexts::filterAllFiles()},
               AppTexts::defaultSetupName(),
               true,
               {},
               {}});
    if (!fileName.isEmpty())
        exportSetup(fileName);
}

bool MainWindow::exportSetup(const QString& fileName)
{
    return runHandler([this, &fileName] {
        const std::string text = document::setupJsonText(m_document, m_openedEdition);
        const auto* first = reinterpret_cast<const std::byte*>(text.data());
        document::saveFile(document::normalFilePath(toPath(fileName)),
                           std::vector<std::byte>(first, first + text.size()));
    });
}

void MainWindow::applyKeyCode(int row, std::uint32_t code)
{
    m_document.setKeyCode(static_cast<std::size_t>(row), code);
    m_model->keyCodeChanged(row);
    revealRow(row);
    holdDocumentKey();
}

void MainWindow::holdDocumentKey()
{
    // The key field may have the focus (Undo from the tool bar): what it shows now is the
    // document's, and leaving it is to take nothing back of what Undo did.
    if (const int row = selectedRow(); row >= 0)
        m_keyEdit->holdDocumentKeyCode(
            static_cast<std::int32_t>(m_document.binding(static_cast<std::size_t>(row)).keyCode));
}

void MainWindow::revealRow(int row)
{
    if (row == selectedRow()) {
        showSelectedBinding();
        return;
    }
    // Undo and Redo of a row that is not selected: selecting it shows what changed.
    const QModelIndex index = m_model->index(row, 0);
    m_bindingList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
    m_bindingList->scrollTo(index);
}

int MainWindow::selectedRow() const
{
    const QModelIndexList rows = m_bindingList->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void MainWindow::onSelectionChanged(const QItemSelection& selected, const QItemSelection&)
{
    for (const QModelIndex& index : selected.indexes()) {
        if (index.column() == 0)
            runHandler([this] { showSelectedBinding(); });
    }
}

void MainWindow::showSelectedBinding()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const document::KeyBinding& binding = m_document.binding(static_cast<std::size_t>(row));
    m_pane->setDescription(toQString(document::actionDescriptionText(
        document::actionTableFor(currentEdition()), binding.actionIndex)));
    m_keyEdit->setKeyCode(static_cast<std::int32_t>(binding.keyCode));
    m_pane->setSharedKeyText(m_model->sharedKeyText(row));
}

void MainWindow::commitKeyCode(std::int32_t code)
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // A step even when the key is the one the binding had: every commit marks the
    // document modified, and Undo takes it back.
    const std::uint32_t before = m_document.binding(static_cast<std::size_t>(row)).keyCode;
    const auto after = static_cast<std::uint32_t>(code);
    pushStep(
        AppTexts::newKeyStep(m_model->actionText(row)),
        [this, row, after] { applyKeyCode(row, after); },
        [this, row, before] { applyKeyCode(row, before); });
}

} // namespace tovek::app
