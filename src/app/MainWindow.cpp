#include "app/MainWindow.h"

#include "app/AppTexts.h"
#include "app/BindingListModel.h"
#include "app/BindingListView.h"
#include "app/FileDialogs.h"
#include "app/Icons.h"
#include "app/KeyCaptureEdit.h"
#include "app/MessageBoxes.h"
#include "app/X11IconName.h"
#include "document/ActionTables.h"
#include "document/KeyFileError.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSessionManager>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>
#include <new>
#include <vector>

namespace tovek::app {
namespace {

QString toQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Multi-line texts keep single carriage returns; a label breaks lines at line feeds.
QString labelText(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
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

QToolBar* makeBand(QMainWindow* window, const QString& name)
{
    auto* band = new QToolBar(name, window);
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
    setWindowTitle(AppTexts::WindowCaption);
    // What task bars and icon boxes show where the system keeps it apart from the
    // caption (the X11 icon name); Windows has no such text and shows the caption.
    setWindowIconText(AppTexts::ApplicationTitle);
    X11IconName::follow(this);
    setWindowIcon(icon(QStringLiteral("tovek-keys")));
    resize(632, 426);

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

    setTabOrder(m_bindingList, m_keyEdit);
    setTabOrder(m_keyEdit, m_editionList);
    setTabOrder(m_editionList, m_rookieModeBox);
    // The list takes the focus when the window is first activated.
    m_bindingList->setFocus();
    m_extendedLabel->setText(labelText(AppTexts::ExtendedExplanation));

    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &MainWindow::updateIdleState);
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
    m_openAction = new QAction(icon(QStringLiteral("open")), QStringLiteral("&Open..."), this);
    m_openAction->setObjectName(QStringLiteral("actFileOpen"));
    m_openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(m_openAction, &QAction::triggered, this, &MainWindow::openFromDialog);

    m_saveAction = new QAction(icon(QStringLiteral("save")), QStringLiteral("&Save"), this);
    m_saveAction->setObjectName(QStringLiteral("actFileSave"));
    m_saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(m_saveAction, &QAction::triggered, this, &MainWindow::save);

    m_saveAsAction =
        new QAction(icon(QStringLiteral("save-as")), QStringLiteral("Save &As..."), this);
    m_saveAsAction->setObjectName(QStringLiteral("actFileSaveAs"));
    connect(m_saveAsAction, &QAction::triggered, this, &MainWindow::saveAsFromDialog);

    m_exitAction = new QAction(icon(QStringLiteral("exit")), QStringLiteral("E&xit"), this);
    m_exitAction->setObjectName(QStringLiteral("actFileExit"));
    connect(m_exitAction, &QAction::triggered, this, &QWidget::close);

    // The shortcuts work wherever the focus is in the window.
    addActions({m_openAction, m_saveAction, m_saveAsAction, m_exitAction});
}

void MainWindow::createBars()
{
    // The band bar: movable bands in two rows above the list.
    m_controlBarMenu = makeBand(this, QStringLiteral("ControlBarMenu"));
    m_mainMenu = new QMenuBar(m_controlBarMenu);
    m_mainMenu->setObjectName(QStringLiteral("tbrMainMenu"));
    m_mainMenu->setNativeMenuBar(false);
    QMenu* fileMenu = m_mainMenu->addMenu(QStringLiteral("&File"));
    fileMenu->addAction(m_openAction);
    fileMenu->addAction(m_saveAction);
    fileMenu->addAction(m_saveAsAction);
    fileMenu->addSeparator();
    fileMenu->addAction(m_exitAction);
    m_controlBarMenu->addWidget(m_mainMenu);

    m_controlBarEdition = makeBand(this, QStringLiteral("ControlBarEdition"));
    m_editionList = new QComboBox(m_controlBarEdition);
    m_editionList->setObjectName(QStringLiteral("cmbTovekMode"));
    m_editionList->setAccessibleName(QStringLiteral("Game edition"));
    for (std::u16string_view entry : document::EditionNames)
        m_editionList->addItem(toQString(entry));
    m_editionList->setCurrentIndex(-1);
    m_editionList->setMinimumWidth(99);
    m_controlBarEdition->addWidget(m_editionList);
    connect(m_editionList, &QComboBox::activated, this,
            [this](int) { runHandler([this] { showSelectedBinding(); }); });

    m_controlBarRookie = makeBand(this, QStringLiteral("ControlBarRookie"));
    m_rookieModeBox = new QCheckBox(AppTexts::RookieModeCaption, m_controlBarRookie);
    m_rookieModeBox->setObjectName(QStringLiteral("chkRookieMode"));
    m_rookieModeBox->setAccessibleName(AppTexts::RookieModeCaption);
    m_rookieModeBox->setAccessibleDescription(AppTexts::RookieModeHint);
    m_rookieModeBox->setToolTip(AppTexts::RookieModeHint);
    m_controlBarRookie->addWidget(m_rookieModeBox);
    connect(m_rookieModeBox, &QCheckBox::toggled, this,
            [this](bool checked) { m_document.setRookieMode(checked); });

    addToolBarBreak(Qt::TopToolBarArea);
    m_standardToolBar = makeBand(this, QStringLiteral("tbrStandard"));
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
    m_bindingList->setAccessibleName(QStringLiteral("Key bindings"));
    m_bindingList->setModel(m_model);
    connect(m_bindingList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::onSelectionChanged);

    // The pane sits in a host so that hiding it leaves the list's width alone.
    auto* paneHost = new QWidget(m_splitter);
    auto* hostLayout = new QVBoxLayout(paneHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    m_pane = new QWidget(paneHost);
    m_pane->setObjectName(QStringLiteral("Panel"));
    hostLayout->addWidget(m_pane);

    m_actionLabel = new QLabel(AppTexts::ActionPlaceholder, m_pane);
    m_actionLabel->setObjectName(QStringLiteral("lblAction"));
    m_actionLabel->setWordWrap(true);
    m_actionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_actionLabel->setTextFormat(Qt::PlainText);

    m_keyEdit = new KeyCaptureEdit(m_pane);
    m_keyEdit->setObjectName(QStringLiteral("edtNewKey2"));
    m_keyEdit->setAccessibleName(QStringLiteral("New key"));
    m_keyEdit->setAccessibleDescription(
        QStringLiteral("Press the new key; it is taken when the focus leaves the field"));

    connect(m_keyEdit, &KeyCaptureEdit::keyCodeCommitted, this,
            [this](std::int32_t code) { runHandler([this, code] { commitKeyCode(code); }); });

    m_newKeyLabel = new QLabel(AppTexts::NewKeyCaption, m_pane);
    m_newKeyLabel->setObjectName(QStringLiteral("lblNewKey"));
    m_newKeyLabel->setBuddy(m_keyEdit);

    m_sharedKeyLabel = new QLabel(m_pane);
    m_sharedKeyLabel->setObjectName(QStringLiteral("lblSharedKey"));
    m_sharedKeyLabel->setTextFormat(Qt::PlainText);
    m_sharedKeyLabel->setWordWrap(true);
    m_sharedKeyLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_extendedLabel = new QLabel(m_pane);
    m_extendedLabel->setObjectName(QStringLiteral("lblExtended"));
    m_extendedLabel->setWordWrap(true);
    m_extendedLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_extendedLabel->setTextFormat(Qt::PlainText);

    m_pane->installEventFilter(this);
    layOutPane();

    m_splitter->addWidget(m_bindingList);
    m_splitter->addWidget(paneHost);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({337, 293});
    setCentralWidget(m_splitter);
}

void MainWindow::layOutPane()
{
    // Fixed places; the two texts widen with the pane and keep a 4-pixel right margin.
    const int textWidth = std::max(m_pane->width() - 12, 0);
    m_actionLabel->setGeometry(8, 6, textWidth, 99);
    m_newKeyLabel->move(8, 112);
    m_newKeyLabel->adjustSize();
    m_keyEdit->setGeometry(8, 128, 121, 21);
    m_sharedKeyLabel->setGeometry(135, 124, std::max(textWidth - 127, 0), 29);
    m_extendedLabel->setGeometry(8, 160, textWidth, 233);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pane && event->type() == QEvent::Resize)
        layOutPane();
    return QMainWindow::eventFilter(watched, event);
}

document::Edition MainWindow::currentEdition() const
{
    return m_editionList->currentIndex();
}

bool MainWindow::runHandler(const std::function<void()>& handler)
{
    QString message;
    try {
        handler();
        return true;
    } catch (const std::bad_alloc&) {
        message = QStringLiteral("Out of memory");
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

void MainWindow::openFromDialog()
{
    const QString fileName = m_fileDialogs.getOpenFileName(
        this, {{AppTexts::OpenFilterKeyFile, AppTexts::FilterAllFiles}, QString(), false});
    if (!fileName.isEmpty())
        open(fileName);
}

bool MainWindow::open(const QString& fileName)
{
    // The rows read the bindings the document is about to let go of.
    m_model->clear();
    return runHandler([this, &fileName] {
        // A folder that names an edition selects it before the file is read in its
        // layout; otherwise the selection stays as it is.
        m_document.open(toPath(fileName), [this](std::optional<document::Edition> recognised) {
            if (recognised)
                m_editionList->setCurrentIndex(*recognised);
            return currentEdition();
        });
        fillList();
    });
}

bool MainWindow::save()
{
    // As the menu and the shortcut: a disabled Save (no bindings) writes nothing.
    if (!m_saveAction->isEnabled())
        return true;
    // Another program (the game itself) may have written the file since: overwriting
    // its changes unasked would lose them.
    if (m_document.changedOnDisk() && !m_messageBoxes.askSaveOverChangedFile(this))
        return false;
    return runHandler([this] { m_document.save(document::layoutFor(currentEdition())); });
}

void MainWindow::saveAsFromDialog()
{
    const QString fileName = m_fileDialogs.getSaveFileName(
        this,
        {{AppTexts::SaveFilterKeyFile, AppTexts::FilterAllFiles}, AppTexts::DefaultFileName, true});
    if (!fileName.isEmpty())
        saveAs(fileName);
}

bool MainWindow::saveAs(const QString& fileName)
{
    return runHandler([this, &fileName] {
        m_document.saveAs(toPath(fileName), document::layoutFor(currentEdition()));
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
    m_actionLabel->setText(labelText(toQString(document::actionDescriptionText(
        document::actionTableFor(currentEdition()), binding.actionIndex))));
    m_keyEdit->setKeyCode(static_cast<std::int32_t>(binding.keyCode));
    m_sharedKeyLabel->setText(m_model->sharedKeyText(row));
}

void MainWindow::commitKeyCode(std::int32_t code)
{
    const int row = selectedRow();
    if (row < 0)
        return;
    m_document.setKeyCode(static_cast<std::size_t>(row), static_cast<std::uint32_t>(code));
    m_model->keyCodeChanged(row);
    m_sharedKeyLabel->setText(m_model->sharedKeyText(row));
}

} // namespace tovek::app
