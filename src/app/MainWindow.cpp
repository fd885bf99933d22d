#include "app/MainWindow.h"

#include "app/AppTexts.h"
#include "app/BindingListModel.h"
#include "app/BindingListView.h"
#include "app/FileDialogs.h"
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
    setWindowIcon(QIcon(QStringLiteral(":/icons/tovek-keys.svg")));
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
    tbrMainMenu->setFont(barFont);
    tbrStandard->setFont(barFont);
#endif

    setTabOrder(lstScanCodes, edtNewKey2);
    setTabOrder(edtNewKey2, cmbTovekMode);
    setTabOrder(cmbTovekMode, chkRookieMode);
    // The list takes the focus when the window is first activated.
    lstScanCodes->setFocus();
    lblExtended->setText(labelText(AppTexts::ExtendedExplanation));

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
    actFileOpen =
        new QAction(QIcon(QStringLiteral(":/icons/open.svg")), QStringLiteral("&Open..."), this);
    actFileOpen->setObjectName(QStringLiteral("actFileOpen"));
    actFileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(actFileOpen, &QAction::triggered, this, &MainWindow::openFromDialog);

    actFileSave =
        new QAction(QIcon(QStringLiteral(":/icons/save.svg")), QStringLiteral("&Save"), this);
    actFileSave->setObjectName(QStringLiteral("actFileSave"));
    actFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(actFileSave, &QAction::triggered, this, &MainWindow::save);

    actFileSaveAs = new QAction(QIcon(QStringLiteral(":/icons/save-as.svg")),
                                QStringLiteral("Save &As..."), this);
    actFileSaveAs->setObjectName(QStringLiteral("actFileSaveAs"));
    connect(actFileSaveAs, &QAction::triggered, this, &MainWindow::saveAsFromDialog);

    actFileExit =
        new QAction(QIcon(QStringLiteral(":/icons/exit.svg")), QStringLiteral("E&xit"), this);
    actFileExit->setObjectName(QStringLiteral("actFileExit"));
    connect(actFileExit, &QAction::triggered, this, &QWidget::close);

    // The shortcuts work wherever the focus is in the window.
    addActions({actFileOpen, actFileSave, actFileSaveAs, actFileExit});
}

void MainWindow::createBars()
{
    // The band bar: movable bands in two rows above the list.
    ControlBarMenu = makeBand(this, QStringLiteral("ControlBarMenu"));
    tbrMainMenu = new QMenuBar(ControlBarMenu);
    tbrMainMenu->setObjectName(QStringLiteral("tbrMainMenu"));
    tbrMainMenu->setNativeMenuBar(false);
    QMenu* fileMenu = tbrMainMenu->addMenu(QStringLiteral("&File"));
    fileMenu->addAction(actFileOpen);
    fileMenu->addAction(actFileSave);
    fileMenu->addAction(actFileSaveAs);
    fileMenu->addSeparator();
    fileMenu->addAction(actFileExit);
    ControlBarMenu->addWidget(tbrMainMenu);

    ControlBarEdition = makeBand(this, QStringLiteral("ControlBarEdition"));
    cmbTovekMode = new QComboBox(ControlBarEdition);
    cmbTovekMode->setObjectName(QStringLiteral("cmbTovekMode"));
    cmbTovekMode->setAccessibleName(QStringLiteral("Game edition"));
    for (std::u16string_view entry : document::EditionNames)
        cmbTovekMode->addItem(toQString(entry));
    cmbTovekMode->setCurrentIndex(-1);
    cmbTovekMode->setMinimumWidth(99);
    ControlBarEdition->addWidget(cmbTovekMode);
    connect(cmbTovekMode, &QComboBox::activated, this,
            [this](int) { runHandler([this] { showSelectedBinding(); }); });

    ControlBarRookie = makeBand(this, QStringLiteral("ControlBarRookie"));
    chkRookieMode = new QCheckBox(AppTexts::RookieModeCaption, ControlBarRookie);
    chkRookieMode->setObjectName(QStringLiteral("chkRookieMode"));
    chkRookieMode->setAccessibleName(AppTexts::RookieModeCaption);
    chkRookieMode->setAccessibleDescription(AppTexts::RookieModeHint);
    chkRookieMode->setToolTip(AppTexts::RookieModeHint);
    ControlBarRookie->addWidget(chkRookieMode);
    connect(chkRookieMode, &QCheckBox::toggled, this,
            [this](bool checked) { m_document.setRookieMode(checked); });

    addToolBarBreak(Qt::TopToolBarArea);
    tbrStandard = makeBand(this, QStringLiteral("tbrStandard"));
    tbrStandard->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbrStandard->setIconSize(QSize(16, 16));
    tbrStandard->addAction(actFileOpen);
    tbrStandard->addAction(actFileSave);
    tbrStandard->addAction(actFileSaveAs);
    tbrStandard->addSeparator();
    tbrStandard->addAction(actFileExit);
    // The bars are for the mouse and the shortcuts; Tab moves only between the controls.
    for (QWidget* button : tbrStandard->findChildren<QWidget*>())
        button->setFocusPolicy(Qt::NoFocus);
}

void MainWindow::createListAndPane()
{
    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setHandleWidth(2);
    Splitter->setChildrenCollapsible(false);

    m_model = new BindingListModel(m_document, this);
    lstScanCodes = new BindingListView(Splitter);
    lstScanCodes->setObjectName(QStringLiteral("lstScanCodes"));
    lstScanCodes->setAccessibleName(QStringLiteral("Key bindings"));
    lstScanCodes->setModel(m_model);
    connect(lstScanCodes->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::onSelectionChanged);

    // The pane sits in a host so that hiding it leaves the list's width alone.
    auto* paneHost = new QWidget(Splitter);
    auto* hostLayout = new QVBoxLayout(paneHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    Panel = new QWidget(paneHost);
    Panel->setObjectName(QStringLiteral("Panel"));
    hostLayout->addWidget(Panel);

    lblAction = new QLabel(AppTexts::ActionPlaceholder, Panel);
    lblAction->setObjectName(QStringLiteral("lblAction"));
    lblAction->setWordWrap(true);
    lblAction->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblAction->setTextFormat(Qt::PlainText);

    edtNewKey2 = new KeyCaptureEdit(Panel);
    edtNewKey2->setObjectName(QStringLiteral("edtNewKey2"));
    edtNewKey2->setAccessibleName(QStringLiteral("New key"));
    edtNewKey2->setAccessibleDescription(
        QStringLiteral("Press the new key; it is taken when the focus leaves the field"));

    connect(edtNewKey2, &KeyCaptureEdit::keyCodeCommitted, this,
            [this](std::int32_t code) { runHandler([this, code] { commitKeyCode(code); }); });

    lblNewKey = new QLabel(AppTexts::NewKeyCaption, Panel);
    lblNewKey->setObjectName(QStringLiteral("lblNewKey"));
    lblNewKey->setBuddy(edtNewKey2);

    lblSharedKey = new QLabel(Panel);
    lblSharedKey->setObjectName(QStringLiteral("lblSharedKey"));
    lblSharedKey->setTextFormat(Qt::PlainText);
    lblSharedKey->setWordWrap(true);
    lblSharedKey->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    lblExtended = new QLabel(Panel);
    lblExtended->setObjectName(QStringLiteral("lblExtended"));
    lblExtended->setWordWrap(true);
    lblExtended->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblExtended->setTextFormat(Qt::PlainText);

    Panel->installEventFilter(this);
    layOutPane();

    Splitter->addWidget(lstScanCodes);
    Splitter->addWidget(paneHost);
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({337, 293});
    setCentralWidget(Splitter);
}

void MainWindow::layOutPane()
{
    // Fixed places; the two texts widen with the pane and keep a 4-pixel right margin.
    const int textWidth = std::max(Panel->width() - 12, 0);
    lblAction->setGeometry(8, 6, textWidth, 99);
    lblNewKey->move(8, 112);
    lblNewKey->adjustSize();
    edtNewKey2->setGeometry(8, 128, 121, 21);
    lblSharedKey->setGeometry(135, 124, std::max(textWidth - 127, 0), 29);
    lblExtended->setGeometry(8, 160, textWidth, 233);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Panel && event->type() == QEvent::Resize)
        layOutPane();
    return QMainWindow::eventFilter(watched, event);
}

document::Edition MainWindow::currentEdition() const
{
    return cmbTovekMode->currentIndex();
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
    actFileSave->setEnabled(m_document.isModified() && hasBindings);
    actFileSaveAs->setEnabled(hasBindings);
    const bool showPane = selectedRow() >= 0;
    if (Panel->isVisibleTo(Panel->parentWidget()) != showPane)
        Panel->setVisible(showPane);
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
                cmbTovekMode->setCurrentIndex(*recognised);
            return currentEdition();
        });
        fillList();
    });
}

bool MainWindow::save()
{
    // As the menu and the shortcut: a disabled Save (no bindings) writes nothing.
    if (!actFileSave->isEnabled())
        return true;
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
    lstScanCodes->setUpdatesEnabled(false);
    {
        struct RepaintResume
        {
            QWidget* list;
            ~RepaintResume() { list->setUpdatesEnabled(true); }
        } resume{lstScanCodes};
        m_model->refill(document::ActionTableFor(currentEdition()));
    }
    // Changing the box counts as a click and so marks the document modified.
    chkRookieMode->setChecked(m_document.rookieMode());
}

int MainWindow::selectedRow() const
{
    const QModelIndexList rows = lstScanCodes->selectionModel()->selectedRows();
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
    lblAction->setText(labelText(toQString(document::ActionDescriptionText(
        document::ActionTableFor(currentEdition()), binding.actionIndex))));
    edtNewKey2->setKeyCode(static_cast<std::int32_t>(binding.keyCode));
    lblSharedKey->setText(m_model->sharedKeyText(row));
}

void MainWindow::commitKeyCode(std::int32_t code)
{
    const int row = selectedRow();
    if (row < 0)
        return;
    m_document.setKeyCode(static_cast<std::size_t>(row), static_cast<std::uint32_t>(code));
    m_model->keyCodeChanged(row);
    lblSharedKey->setText(m_model->sharedKeyText(row));
}

} // namespace tovek::app
