/*
 * Adjusts each cell's style option after the base class has filled it, so that painting and size
 * hints both use the result.
 */
#include "app/BindingListDelegate.h"

namespace tovek::app {

void BindingListDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_HasFocus;
    option->decorationPosition = QStyleOptionViewItem::Right;
}

} // namespace tovek::app
