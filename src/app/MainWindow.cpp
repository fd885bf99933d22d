#include "app/MainWindow.h"

#include "app/AppTexts.h"
#include "app/BindingListModel.h"
#include "app/BindingListView.h"
#include "app/DetailsPane.h"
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
#include "document/KeyFileCheck.h"
#include "document/KeyFileError.h"
#include "finder/BackupFolder.h"
#include "keys/KeyboardServices.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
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
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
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

    createActions();
    createBars();
    createListAndPane();
#ifdef Q_OS_WIN
    // The classic look players know from the game's own tools. Elsewhere these fonts
    // are missing and their stand-ins too small: the desktop's font serves better.
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    QFont barFont(QStringLiteral("Tahoma"));
    barFont.setPixelSize(11);
    m_mainMenu->setFont(barFont);
    m_standardToolBar->setFont(barFont);
#endif

    setTabOrder(m_bindingList, m_startPage->fileList());
    setTabOrder(m_startPage->fileList(), m_keyEdit);
    setTabOrder(m_keyEdit, m_editionList);
    setTabOrder(m_editionList, m_rookieModeBox);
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

    m_exitAction = new QAction(icon(QStringLiteral("exit")), AppTexts::exitCaption(), this);
    m_exitAction->setObjectName(QStringLiteral("actFileExit"));
    connect(m_exitAction, &QAction::triggered, this, &QWidget::close);

    // The shortcuts work wherever the focus is in the window.
    addActions({m_openAction, m_saveAction, m_saveAsAction, m_exitAction});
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
    fileMenu->addAction(m_exitAction);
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
    connect(m_editionList, &QComboBox::activated, this,
            [this](int) { runHandler([this] { showSelectedBinding(); }); });

    m_controlBarRookie =
        makeBand(this, QStringLiteral("ControlBarRookie"), AppTexts::rookieModeCaption());
    m_rookieModeBox = new QCheckBox(AppTexts::rookieModeCaption(), m_controlBarRookie);
    m_rookieModeBox->setObjectName(QStringLiteral("chkRookieMode"));
    m_rookieModeBox->setAccessibleName(AppTexts::rookieModeCaption());
    m_rookieModeBox->setAccessibleDescription(AppTexts::rookieModeHint());
    m_rookieModeBox->setToolTip(AppTexts::rookieModeHint());
    m_controlBarRookie->addWidget(m_rookieModeBox);
    connect(m_rookieModeBox, &QCheckBox::toggled, this,
            [this](bool checked) { m_document.setRookieMode(checked); });

    addToolBarBreak(Qt::TopToolBarArea);
    m_standardToolBar = makeBand(this, QStringLiteral("tbrStandard"), AppTexts::toolBarBand());
    m_standardToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_standardToolBar->setIconSize(QSize(16, 16));
    m_standardToolBar->addAction(m_openAction);
    m_standardToolBar->addAction(m_saveAction);
    m_standardToolBar->addAction(m_saveAsAction);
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
    connect(m_keyFileNotice, &KeyFileNotice::reopenRequested, this,
            [this](document::Edition edition) {
                openAs(QString::fromStdU16String(m_document.fileName().u16string()), edition);
            });
    centralLayout->addWidget(m_keyFileNotice);
    centralLayout->addWidget(m_splitter, 1);
    setCentralWidget(central);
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
    m_keyEdit->setKeyCode(m_keyEdit->keyCode());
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
    const bool showPane = selectedRow() >= 0;
    if (m_pane->isVisibleTo(m_pane->parentWidget()) != showPane)
        m_pane->setVisible(showPane);
}

void MainWindow::startKeyFileSearch(const finder::KeyFileEnvironment& environment,
                                    KeyFileSearch::Walk walk)
{
    if (!m_backups)
        m_backups.emplace(finder::backupLocation(environment));
    if (m_keyFileSearch == nullptr) {
        m_keyFileSearch = new KeyFileSearch(this);
        connect(m_keyFileSearch, &KeyFileSearch::fileFound, this, &MainWindow::listFoundKeyFiles);
        m_keyFileSearch->start(environment, std::move(walk));
    }
}

void MainWindow::listFoundKeyFiles()
{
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
    const QString fileName = m_fileDialogs.getOpenFileName(
        this, {{AppTexts::openFilterKeyFile(), AppTexts::filterAllFiles()},
               QString(),
               false,
               keyFileFolders(),
               keyFileFolderNames()});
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
    // Saved, or let go when the player answered No: the file opened next starts unchanged
    // rather than asking the same question again for changes it never had.
    m_document.discardChanges();
    return open(fileName);
}

bool MainWindow::openAs(const QString& fileName, std::optional<document::Edition> edition)
{
    // The rows read the bindings the document is about to let go of.
    m_model->clear();
    m_keyFileNotice->hide();
    const bool succeeded = runHandler([this, &fileName, edition] {
        // A folder that names an edition selects it before the file is read in its
        // layout; otherwise the selection stays as it is.
        const document::OpenedFile opened = m_document.open(
            toPath(fileName), [this, edition](std::optional<document::Edition> recognised) {
                if (const std::optional<document::Edition> chosen = edition ? edition : recognised)
                    m_editionList->setCurrentIndex(listIndex(*chosen));
                return currentEdition();
            });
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
    return saveKeepingBackup(m_document.fileName(),
                             [this] { m_document.save(document::layoutFor(currentEdition())); });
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
    if (!backupFailure.isEmpty())
        m_messageBoxes.showWarning(this, withFinalPeriod(backupFailure) + QLatin1Char(' ') +
                                             AppTexts::savedWithoutBackup());
    return true;
}

void MainWindow::saveAsFromDialog()
{
    const QString fileName = m_fileDialogs.getSaveFileName(
        this, {{AppTexts::saveFilterKeyFile(), AppTexts::filterAllFiles()},
               AppTexts::defaultFileName(),
               true,
               keyFileFolders(),
               keyFileFolderNames()});
    if (!fileName.isEmpty())
        saveAs(fileName);
}

bool MainWindow::saveAs(const QString& fileName)
{
    if (!confirmMisfitSave())
        return false;
    const std::filesystem::path target = toPath(fileName);
    return saveKeepingBackup(target, [this, &target] {
        m_document.saveAs(target, document::layoutFor(currentEdition()));
    });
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
    // Changing the box counts as a click and so marks the document modified.
    m_rookieModeBox->setChecked(m_document.rookieMode());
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
    m_document.setKeyCode(static_cast<std::size_t>(row), static_cast<std::uint32_t>(code));
    m_model->keyCodeChanged(row);
    m_pane->setSharedKeyText(m_model->sharedKeyText(row));
}

} // namespace tovek::app
