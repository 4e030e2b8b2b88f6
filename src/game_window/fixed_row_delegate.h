// An item delegate for list views whose rows all have one height.
#pragma once

#include <QStyledItemDelegate>

// Rows of a fixed height, as the classic list box draws them.
class FixedRowDelegate : public QStyledItemDelegate
{
public:
    FixedRowDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int height_;
};
