#include "app/KeyFileStartPage.h"

#include "app/AppTexts.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace tovek::app {
KeyFileStartPage::KeyFileStartPage(QAbstractScrollArea* list)
    : QWidget(list->parentWidget()), m_list(list)
{
    setObjectName(QStringLiteral("pnlStartPage"));
    // The list's own empty background, so that the page reads as the list's content.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    m_hint = new QLabel(AppTexts::startHint(), this);
    m_hint->setObjectName(QStringLiteral("lblStartHint"));
    m_hint->setWordWrap(true);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("lstFoundKeyFiles"));
    m_files->setAccessibleName(AppTexts::foundKeyFilesName());
    m_files->setFrameShape(QFrame::NoFrame);
    m_files->setSelectionMode(QAbstractItemView::SingleSelection);
    // Long folders wrap within the list's width rather than scroll out of sight.
    m_files->setWordWrap(true);
    m_files->setResizeMode(QListView::Adjust);
    m_files->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_files->hide();
    m_hint->setBuddy(m_files);
    // Enter, and a double click where the style does not open items with one click.
    connect(m_files, &QListWidget::activated, this, &KeyFileStartPage::choose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_hint);
    layout->addWidget(m_files, 1);
    layout->addStretch(0);

    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    cover();
}

void KeyFileStartPage::setEntries(const QList<Entry>& entries)
{
    // Row by row, as files keep coming while the player may already be choosing: the
    // rows there are keep their place, and the current one stays current.
    while (m_files->count() > entries.size())
        delete m_files->takeItem(m_files->count() - 1);
    for (qsizetype row = 0; row < entries.size(); ++row) {
        QListWidgetItem* item = row < m_files->count() ? m_files->item(static_cast<int>(row))
                                                       : new QListWidgetItem(m_files);
        const Entry& entry = entries.at(row);
        if (item->text() != entry.text)
            item->setText(entry.text);
        item->setData(Qt::UserRole, entry.fileName);
        item->setToolTip(entry.fileName);
    }
    m_hint->setText(entries.isEmpty() ? AppTexts::startHint() : AppTexts::startHintWithFiles());
    m_files->setVisible(!entries.isEmpty());
    if (!entries.isEmpty() && m_files->currentRow() < 0)
        m_files->setCurrentRow(0);
}

bool KeyFileStartPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        cover();
    return QWidget::eventFilter(watched, event);
}

void KeyFileStartPage::cover()
{
    // The rows' area, in the coordinates the list and the page share.
    const QWidget* viewport = m_list->viewport();
    setGeometry(QRect(viewport->mapTo(parentWidget(), QPoint(0, 0)), viewport->size()));
    raise();
}

void KeyFileStartPage::choose(const QModelIndex& index)
{
    const QString fileName = index.data(Qt::UserRole).toString();
    if (!fileName.isEmpty())
        Q_EMIT fileChosen(fileName);
}

} // namespace tovek::app
