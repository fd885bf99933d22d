/*
 * Lists a file's backups in two columns and lets the user pick one. The constructor builds the
 * whole dialog from the list it is given, in one of two shapes: a list with restore and cancel
 * buttons, or, without backups, a hint and a close button. It restores nothing itself: chosen()
 * gives the pick as a position in that same list, whether or not the dialog was accepted.
 */
#include "app/BackupChooser.h"

#include "app/AppTexts.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace tovek::app {

BackupChooser::BackupChooser(const QString& fileName, const QList<BackupChoice>& backups,
                             QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgRestoreBackup"));
    setWindowTitle(AppTexts::restoreTitle());

    auto* hint = new QLabel(backups.isEmpty() ? AppTexts::restoreNone(fileName)
                                              : AppTexts::restoreHint(fileName),
                            this);
    hint->setObjectName(QStringLiteral("lblRestoreHint"));
    hint->setWordWrap(true);
    // A file name may hold characters such as < or &; as plain text they show as they are instead
    // of being taken for markup.
    hint->setTextFormat(Qt::PlainText);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lstBackups"));
    m_list->setAccessibleName(AppTexts::restoreTitle());
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({AppTexts::restoreMadeColumn(), AppTexts::restoreChangesColumn()});
    for (const BackupChoice& backup : backups) {
        // Made with the list as its parent, each item is appended to it, so row n stays
        // backups[n]. chosen() relies on this; sorting the list would break it.
        auto* item = new QTreeWidgetItem(m_list, {backup.made, backup.changes});
        item->setToolTip(0, backup.file);
        item->setToolTip(1, backup.changes);
    }
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(true);
    m_list->setVisible(!backups.isEmpty());
    hint->setBuddy(m_list);

    auto* buttons = new QDialogButtonBox(this);
    if (backups.isEmpty()) {
        buttons->addButton(AppTexts::closeButton(), QDialogButtonBox::RejectRole);
    } else {
        QPushButton* restore =
            buttons->addButton(AppTexts::restoreButton(), QDialogButtonBox::AcceptRole);
        restore->setDefault(true);
        buttons->addButton(AppTexts::cancelButton(), QDialogButtonBox::RejectRole);
        m_list->setCurrentItem(m_list->topLevelItem(0));
        connect(m_list, &QTreeWidget::itemActivated, this, &QDialog::accept);
        connect(m_list, &QTreeWidget::currentItemChanged, restore,
                [restore](QTreeWidgetItem* current) { restore->setEnabled(current != nullptr); });
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    // Room for the longest line of changes beside its time, as far as the screen allows;
    // a longer one shows whole in its tool tip.
    const int em = fontMetrics().averageCharWidth();
    // Applies the list's style and font now, so that the widths measured below are the ones it is
    // shown with.
    m_list->ensurePolished();
    const QAbstractItemView* view = m_list; // where the column hints are public
    const int wanted =
        view->sizeHintForColumn(0) + view->sizeHintForColumn(1) + 2 * m_list->frameWidth() +
        style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list) +
        layout->contentsMargins().left() + layout->contentsMargins().right() + 4 * em;
    const QScreen* shown = parent != nullptr ? parent->screen() : screen();
    const int most = shown != nullptr ? shown->availableGeometry().width() * 9 / 10 : wanted;
    // With em 7 and a screen 1920 wide, the width is kept between 490 and 1728. On a screen 500
    // wide, 9/10 gives 450, so std::max lifts the upper bound to 490, as std::clamp needs its
    // bounds in order. Without backups the height of 0 leaves the choice to sizeHint().
    resize(QSize(std::clamp(wanted, 70 * em, std::max(most, 70 * em)),
                 backups.isEmpty() ? 0 : 16 * fontMetrics().height())
               .expandedTo(sizeHint()));
    m_list->setFocus();
}

int BackupChooser::chosen() const
{
    QTreeWidgetItem* current = m_list->currentItem();
    return current == nullptr ? -1 : m_list->indexOfTopLevelItem(current);
}

} // namespace tovek::app
