#pragma once
// Paints one product row of the catalogue list: thumbnail, name, category and
// stock line, base price and the inactive mark. The thumbnail shows the
// product's stored picture once the device holds its copy; a missing copy is
// fetched in the background and the list repainted.

#include <QtWidgets/QStyledItemDelegate>

class ProductoListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    enum Rol { nombre = Qt::UserRole + 1, categoria, stock, bajo, precio, activo, fisico, idProducto, imagenUrl };

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
