/*
 * Keeps each row's styled width but replaces its height with height_.
 */
#include "fixed_row_delegate.h"

QSize FixedRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(height_);
    return size;
}
