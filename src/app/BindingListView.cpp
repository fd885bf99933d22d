#include "app/BindingListView.h"

#include "app/BindingListDelegate.h"
#include "app/BindingListModel.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <cmath>

namespace tovek::app {

BindingListView::BindingListView(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new BindingListDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setSortingEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The selected row stays marked while another control has the focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight,
                     colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);
    // The columns' widths are the list's least width.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { updateGeometry(); });
}

QSize BindingListView::minimumSizeHint() const
{
    const QSize least = QTableView::minimumSizeHint();
    int columns = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < horizontalHeader()->count(); ++column)
        columns += columnWidth(column);
    return {std::max(least.width(), columns), least.height()};
}

void BindingListView::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    fitToFont();
}

QModelIndex BindingListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (model() == nullptr)
        return {};
    const int rows = model()->rowCount(rootIndex());
    if ((action == MoveHome || action == MoveEnd) && rows > 0)
        return model()->index(action == MoveHome ? 0 : rows - 1, 0, rootIndex());
    // Rows, not cells, are current: left and right have nowhere to go.
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    return next.isValid() ? next.siblingAtColumn(0) : next;
}

void BindingListView::keyboardSearch(const QString& search)
{
    // Rows are found by their first column alone, which holds one letter: each letter
    // typed looks from the row after the current one on, wrapping at the end, so that
    // typing it again goes on to the next row with that letter.
    if (search.isEmpty() || model() == nullptr)
        return;
    const int rows = model()->rowCount(rootIndex());
    const QModelIndex current = currentIndex();
    const int start = current.isValid() ? current.row() + 1 : 0;
    for (int step = 0; step < rows; ++step) {
        const QModelIndex candidate = model()->index((start + step) % rows, 0, rootIndex());
        if (candidate.data().toString().startsWith(search, Qt::CaseInsensitive)) {
            setCurrentIndex(candidate);
            return;
        }
    }
}

void BindingListView::focusInEvent(QFocusEvent* event)
{
    const bool hadCurrent = currentIndex().isValid();
    QTableView::focusInEvent(event);
    // The table makes its first cell current when it gets the focus without one; a list
    // view has no focused row until the user picks one, and the first Down then goes to
    // the first row rather than past it.
    if (!hadCurrent && selectionModel() != nullptr && !selectionModel()->hasSelection())
        selectionModel()->clearCurrentIndex();
}

QRect BindingListView::focusFrameRect() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return viewport()->rect();
    const int lastColumn = model()->columnCount(rootIndex()) - 1;
    return visualRect(current.siblingAtColumn(0))
        .united(visualRect(current.siblingAtColumn(lastColumn)));
}

void BindingListView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (!hasFocus())
        return;
    const QRect frame = focusFrameRect();
    if (frame.isEmpty())
        return;
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = frame;
    const bool selected = currentIndex().isValid() &&
                          selectionModel()->isRowSelected(currentIndex().row(), rootIndex());
    option.backgroundColor = palette().color(selected ? QPalette::Highlight : QPalette::Base);
    QPainter painter(viewport());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void BindingListView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitToFont();
}

void BindingListView::fitKeyNames()
{
    const int needed = neededWidth(BindingListModel::KeyColumn);
    if (columnWidth(BindingListModel::KeyColumn) < needed)
        setColumnWidth(BindingListModel::KeyColumn, needed);
}

int BindingListView::neededWidth(int column) const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString& text :
         BindingListModel::columnTexts(static_cast<BindingListModel::Column>(column)))
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // The item view's text margin on either side, as the style lays out a cell.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    int width = widest + 2 * margin;
    if (column == BindingListModel::ExtendedColumn) {
        // The shared-key mark beside the text, with its own margins.
        const int icon = iconSize().isValid()
                             ? iconSize().width()
                             : style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        width += icon + 2 * margin;
    }
    return std::max(width, horizontalHeader()->sectionSizeHint(column));
}

void BindingListView::fitToFont()
{
    const double scale = static_cast<double>(QFontInfo(font()).pixelSize()) / DesignFontPixels;
    for (int column = 0; column < BindingListModel::ColumnCount; ++column) {
        const int designed = static_cast<int>(std::lround(DesignWidths[column] * scale));
        setColumnWidth(column, std::max(designed, neededWidth(column)));
    }
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

} // namespace tovek::app
