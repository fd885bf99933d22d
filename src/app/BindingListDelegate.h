#pragma once

#include <QStyledItemDelegate>

namespace tovek::app {

// Draws the cells of the binding list as a report-style list view does: the focus frame
// belongs to the whole row (the view draws it), never to one cell, and a cell's mark
// sits at its right edge, so that the one-letter texts of a column stay in line.
class BindingListDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace tovek::app
