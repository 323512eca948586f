#pragma once
// Paints one product row of the catalogue list: thumbnail, name, category and
// stock line, base price and the inactive mark.

#include <QtWidgets/QStyledItemDelegate>

class ProductoListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    enum Rol { nombre = Qt::UserRole + 1, categoria, stock, bajo, precio, activo, fisico, idProducto };

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
