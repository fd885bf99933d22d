#include "app/TfrmConfigControl.h"

#include "app/AppTexts.h"
#include "app/BindingListModel.h"
#include "app/FileDialogs.h"
#include "app/KeyEdit.h"
#include "app/MessageBoxes.h"
#include "app/TovekApplication.h"
#include "document/ActionTables.h"
#include "document/FileAccess.h"
#include "document/KeyFileError.h"
#include "keys/KeyNames.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFont>
#include <QHeaderView>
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

TfrmConfigControl::TfrmConfigControl(FileDialogs& fileDialogs, MessageBoxes& messageBoxes,
                                     QWidget* parent)
    : QMainWindow(parent), mFileDialogs(fileDialogs), mMessageBoxes(messageBoxes)
{
    setObjectName(QStringLiteral("frmConfigControl"));
    setWindowTitle(AppTexts::WindowCaption);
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

    FormCreate();

    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &TfrmConfigControl::ApplicationEventsIdle);
    }
    if (auto* application = qobject_cast<TovekApplication*>(qApp)) {
        application->setMessageHook([this](QObject* receiver, QEvent* event) {
            return ApplicationEventsMessage(receiver, event);
        });
    }
#ifndef QT_NO_SESSIONMANAGER
    // Log-off and shutdown ask the same question as a close request; the answer goes
    // back to the system, which ends the program when the session ends.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!FDocument.FModified || !manager.allowsInteraction())
            return;
        const bool canClose = FormCloseQuery();
        manager.release();
        if (!canClose)
            manager.cancel();
    });
#endif
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Only a move to another control of this window commits; another window, a
        // dialog or a popup menu taking the focus hands it back to the field later.
        if (now == nullptr || now->window() != this)
            return;
        // Alt with a menu's letter puts the menu bar in charge of the keyboard, and it
        // takes the focus for that while. The field has not been left yet: the commit
        // waits for where the focus goes from the menu bar.
        if (now == tbrMainMenu) {
            if (old != nullptr && old->window() == this)
                mKeyFieldLentFocus = old == edtNewKey2;
            return;
        }
        const bool leftKeyField = old == edtNewKey2 || (old == tbrMainMenu && mKeyFieldLentFocus);
        mKeyFieldLentFocus = false;
        if (leftKeyField && now != edtNewKey2)
            runHandler([this] { edtNewKey2Exit(); });
    });
}

TfrmConfigControl::~TfrmConfigControl()
{
    if (auto* application = qobject_cast<TovekApplication*>(qApp))
        application->setMessageHook({});
    FormDestroy();
}

void TfrmConfigControl::createActions()
{
    actFileOpen =
        new QAction(QIcon(QStringLiteral(":/icons/open.svg")), QStringLiteral("&Open..."), this);
    actFileOpen->setObjectName(QStringLiteral("actFileOpen"));
    actFileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(actFileOpen, &QAction::triggered, this, &TfrmConfigControl::actFileOpenExecute);

    actFileSave =
        new QAction(QIcon(QStringLiteral(":/icons/save.svg")), QStringLiteral("&Save"), this);
    actFileSave->setObjectName(QStringLiteral("actFileSave"));
    actFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(actFileSave, &QAction::triggered, this, &TfrmConfigControl::onSaveTriggered);

    actFileSaveAs = new QAction(QIcon(QStringLiteral(":/icons/save-as.svg")),
                                QStringLiteral("Save &As..."), this);
    actFileSaveAs->setObjectName(QStringLiteral("actFileSaveAs"));
    connect(actFileSaveAs, &QAction::triggered, this, &TfrmConfigControl::actFileSaveAsExecute);

    actFileExit =
        new QAction(QIcon(QStringLiteral(":/icons/exit.svg")), QStringLiteral("E&xit"), this);
    actFileExit->setObjectName(QStringLiteral("actFileExit"));
    connect(actFileExit, &QAction::triggered, this, &QWidget::close);

    // The shortcuts work wherever the focus is in the window.
    addActions({actFileOpen, actFileSave, actFileSaveAs, actFileExit});
}

void TfrmConfigControl::createBars()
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
    for (std::u16string_view entry : tovek::document::EditionEntryTexts)
        cmbTovekMode->addItem(toQString(entry));
    cmbTovekMode->setCurrentIndex(-1);
    cmbTovekMode->setMinimumWidth(99);
    ControlBarEdition->addWidget(cmbTovekMode);
    connect(cmbTovekMode, &QComboBox::activated, this,
            [this](int) { runHandler([this] { cmbTovekModeChange(); }); });

    ControlBarRookie = makeBand(this, QStringLiteral("ControlBarRookie"));
    chkRookieMode = new QCheckBox(AppTexts::RookieModeCaption, ControlBarRookie);
    chkRookieMode->setObjectName(QStringLiteral("chkRookieMode"));
    chkRookieMode->setAccessibleName(AppTexts::RookieModeCaption);
    chkRookieMode->setAccessibleDescription(AppTexts::RookieModeHint);
    chkRookieMode->setToolTip(AppTexts::RookieModeHint);
    ControlBarRookie->addWidget(chkRookieMode);
    connect(chkRookieMode, &QCheckBox::toggled, this,
            [this](bool) { runHandler([this] { chkRookieModeClick(); }); });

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

void TfrmConfigControl::createListAndPane()
{
    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setHandleWidth(2);
    Splitter->setChildrenCollapsible(false);

    mModel = new BindingListModel(this);
    lstScanCodes = new QTableView(Splitter);
    lstScanCodes->setObjectName(QStringLiteral("lstScanCodes"));
    lstScanCodes->setAccessibleName(QStringLiteral("Key bindings"));
    lstScanCodes->setModel(mModel);
    lstScanCodes->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstScanCodes->setSelectionMode(QAbstractItemView::SingleSelection);
    lstScanCodes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstScanCodes->setTabKeyNavigation(false);
    lstScanCodes->setShowGrid(false);
    lstScanCodes->setWordWrap(false);
    lstScanCodes->setSortingEnabled(false);
    lstScanCodes->verticalHeader()->hide();
    lstScanCodes->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lstScanCodes->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    lstScanCodes->horizontalHeader()->setHighlightSections(false);
    lstScanCodes->horizontalHeader()->setSectionsClickable(false);
    lstScanCodes->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lstScanCodes->setColumnWidth(BindingListModel::ExtendedColumn, 60);
    lstScanCodes->setColumnWidth(BindingListModel::ActionColumn, 170);
    lstScanCodes->setColumnWidth(BindingListModel::KeyColumn, 55);
    // The selected row stays marked while another control has the focus.
    QPalette palette = lstScanCodes->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    lstScanCodes->setPalette(palette);
    connect(lstScanCodes->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmConfigControl::onSelectionChanged);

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

    edtNewKey2 = new KeyEdit(Panel);
    edtNewKey2->setObjectName(QStringLiteral("edtNewKey2"));
    edtNewKey2->setAccessibleName(QStringLiteral("New key"));
    edtNewKey2->setAccessibleDescription(
        QStringLiteral("Press the new key; it is taken when the focus leaves the field"));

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

void TfrmConfigControl::layOutPane()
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

bool TfrmConfigControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Panel && event->type() == QEvent::Resize)
        layOutPane();
    return QMainWindow::eventFilter(watched, event);
}

void TfrmConfigControl::FormCreate()
{
    FDocument.ClearBindings();
    FDocument.FHeader = tovek::document::DefaultHeader;
    FDocument.FModified = false;
    lblExtended->setText(labelText(AppTexts::ExtendedExplanation));
}

void TfrmConfigControl::FormDestroy()
{
    ClearBindings();
}

void TfrmConfigControl::ClearBindings()
{
    // Rows first: no row may outlive the record it refers to.
    mModel->clear();
    FDocument.ClearBindings();
}

tovek::document::Edition TfrmConfigControl::currentEdition() const
{
    return cmbTovekMode->currentIndex();
}

bool TfrmConfigControl::runHandler(const std::function<void()>& handler)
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
    mMessageBoxes.showError(this, withFinalPeriod(message));
    return false;
}

void TfrmConfigControl::ApplicationEventsIdle()
{
    const bool hasRecords = !FDocument.FBindings.empty();
    actFileSave->setEnabled(FDocument.FModified && hasRecords);
    actFileSaveAs->setEnabled(hasRecords);
    const bool showPane = selectedRow() >= 0;
    if (Panel->isVisibleTo(Panel->parentWidget()) != showPane)
        Panel->setVisible(showPane);
}

void TfrmConfigControl::actFileOpenExecute()
{
    const QString fileName = mFileDialogs.getOpenFileName(
        this, {{AppTexts::OpenFilterKeyFile, AppTexts::FilterAllFiles}, QString(), false});
    if (fileName.isEmpty())
        return;
    runHandler([this, &fileName] { actFileOpenAccept(fileName); });
}

void TfrmConfigControl::actFileOpenAccept(const QString& fileName)
{
    ClearBindings();
    FDocument.FFileName = toPath(fileName);
    {
        const std::vector<std::byte> bytes = tovek::document::LoadWholeFile(FDocument.FFileName);
#ifdef Q_OS_WIN
        const QString folderPath = QDir::toNativeSeparators(fileName);
#else
        const QString& folderPath = fileName;
#endif
        if (const auto edition = tovek::document::RecognizeEdition(folderPath.toStdU16String()))
            cmbTovekMode->setCurrentIndex(*edition);
        FDocument.ReadBindings(bytes, tovek::document::layoutFor(currentEdition()));
    }
    FillList();
}

void TfrmConfigControl::onSaveTriggered()
{
    mSaveFailed = !runHandler([this] { actFileSaveExecute(); });
}

void TfrmConfigControl::actFileSaveExecute()
{
    FDocument.SaveToFile(FDocument.FFileName, tovek::document::layoutFor(currentEdition()));
    FDocument.FModified = false;
}

void TfrmConfigControl::actFileSaveAsExecute()
{
    const QString fileName = mFileDialogs.getSaveFileName(
        this,
        {{AppTexts::SaveFilterKeyFile, AppTexts::FilterAllFiles}, AppTexts::DefaultFileName, true});
    if (fileName.isEmpty())
        return;
    runHandler([this, &fileName] { actFileSaveAsAccept(fileName); });
}

void TfrmConfigControl::actFileSaveAsAccept(const QString& fileName)
{
    FDocument.FFileName = toPath(fileName);
    actFileSaveExecute();
}

void TfrmConfigControl::closeEvent(QCloseEvent* event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool TfrmConfigControl::FormCloseQuery()
{
    if (!FDocument.FModified)
        return true;
    switch (mMessageBoxes.askSaveChanges(this)) {
    case MessageBoxes::Answer::Cancel:
        return false;
    case MessageBoxes::Answer::Yes:
        // As the menu would: a disabled Save (no records) writes nothing and closes.
        mSaveFailed = false;
        actFileSave->trigger();
        return !mSaveFailed;
    case MessageBoxes::Answer::No:
        break;
    }
    return true;
}

void TfrmConfigControl::chkRookieModeClick()
{
    FDocument.FRookieMode = chkRookieMode->isChecked();
    FDocument.FModified = true;
}

void TfrmConfigControl::FillList()
{
    lstScanCodes->setUpdatesEnabled(false);
    {
        struct RepaintResume
        {
            QWidget* list;
            ~RepaintResume() { list->setUpdatesEnabled(true); }
        } resume{lstScanCodes};
        mModel->appendRows(FDocument.FBindings, tovek::document::ActionTableFor(currentEdition()));
    }
    // Changing the box counts as a click and so marks the document modified.
    chkRookieMode->setChecked(FDocument.FRookieMode);
}

int TfrmConfigControl::selectedRow() const
{
    const QModelIndexList rows = lstScanCodes->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void TfrmConfigControl::onSelectionChanged(const QItemSelection& selected,
                                           const QItemSelection& deselected)
{
    for (const QModelIndex& index : deselected.indexes()) {
        if (index.column() == 0)
            lstScanCodesSelectItem(index.row(), false);
    }
    for (const QModelIndex& index : selected.indexes()) {
        if (index.column() == 0)
            runHandler([this, &index] { lstScanCodesSelectItem(index.row(), true); });
    }
}

void TfrmConfigControl::lstScanCodesSelectItem(int /*row*/, bool selected)
{
    if (!selected)
        return;
    const int row = selectedRow();
    if (row < 0)
        return;
    const tovek::document::TKeyBinding* record = mModel->record(row);
    lblAction->setText(labelText(toQString(tovek::document::ActionDescriptionText(
        tovek::document::ActionTableFor(currentEdition()), record->ActionIndex))));
    edtNewKey2->Tag = static_cast<std::int32_t>(record->ScanCode);
    edtNewKey2->setText(toQString(tovek::keys::ScanCodeToText(edtNewKey2->Tag)));
    showSharedKey(row);
}

void TfrmConfigControl::showSharedKey(int row)
{
    lblSharedKey->setText(mModel->sharedKeyText(row));
}

void TfrmConfigControl::cmbTovekModeChange()
{
    const int row = selectedRow();
    if (row >= 0)
        lstScanCodesSelectItem(row, true);
}

void TfrmConfigControl::edtNewKey2Exit()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    mModel->commitKey(row, static_cast<std::uint32_t>(edtNewKey2->Tag));
    FDocument.FModified = true;
    showSharedKey(row);
}

bool TfrmConfigControl::isAimedAtKeyField(QObject* receiver) const
{
    if (receiver == edtNewKey2)
        return true;
    // A key event from the window system reaches the window before the focused
    // control; catching it there keeps application filters from seeing it first.
    // While a popup menu is open, what reaches the window goes on to the menu.
    return receiver == static_cast<const QObject*>(windowHandle()) &&
           QApplication::focusWidget() == edtNewKey2 &&
           QApplication::activePopupWidget() == nullptr;
}

bool TfrmConfigControl::ApplicationEventsMessage(QObject* receiver, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ContextMenu) {
        // The menu key asks for the field's context menu with its press. It is a key to
        // capture like any other, so the menu stays shut; the mouse still opens it.
        return static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard &&
               isAimedAtKeyField(receiver);
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    if (!isAimedAtKeyField(receiver))
        return false;

    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyRelease) {
        // A held key repeats as release/press pairs; only its last release counts.
        if (!key->isAutoRepeat()) {
            mLastRelease = CapturedRelease{key->nativeScanCode(), key->timestamp(), edtNewKey2->Tag,
                                           edtNewKey2->text()};
            edtNewKey2->Tag =
                tovek::keys::KeyCodeFromNativeScanCode(key->nativeScanCode(), mNativeKeySource);
            edtNewKey2->setText(toQString(tovek::keys::ScanCodeToText(edtNewKey2->Tag)));
        }
        return true;
    }

    // Qt marks a repeat pair only when the press has already arrived as it reads the
    // release; otherwise the pair shows itself now, by the release's timestamp.
    if (mLastRelease && mLastRelease->nativeScanCode == key->nativeScanCode() &&
        mLastRelease->timestamp == key->timestamp()) {
        edtNewKey2->Tag = mLastRelease->previousTag;
        edtNewKey2->setText(mLastRelease->previousText);
    }
    mLastRelease.reset();

    const bool systemKey = key->key() == Qt::Key_Alt || key->key() == Qt::Key_AltGr ||
                           key->key() == Qt::Key_F10 || key->modifiers().testFlag(Qt::AltModifier);
    if (systemKey)
        return false;
    // Accepting the override keeps Ctrl+O and the like from running their command.
    if (type == QEvent::ShortcutOverride)
        key->accept();
    return true;
}
