#pragma once
// Paints the rows of the targets tree: a category line (box, name, state
// line, chevron) at the top of its card, then its product lines.

#include <QtWidgets/QStyledItemDelegate>

class ArbolSeleccionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
