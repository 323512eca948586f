/*
 * Declares a dialog around the category and product selector, and the pair of lists its show
 * coroutine yields. The optional is empty when the dialog is not accepted, so callers must test it
 * before reading the lists.
 */
#pragma once
// "Filtro Avanzado de Categorías y Productos": edits copies of the report's
// two lists and gives them back only through "Aplicar Filtros".

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/categoria.h"
#include "domain/entities/producto.h"

class SelectorFiltroProductosWidget;

struct SelectorFiltroDialogResult {
    QStringList categorias;
    QStringList excluidos;
};

class SelectorFiltroDialog : public QDialog {
    Q_OBJECT
public:
    SelectorFiltroDialog(QList<Categoria> categorias, QStringList categoriasSeleccionadas, QStringList productosExcluidos,
                         QList<Producto> productos, QWidget* parent = nullptr);

    static QCoro::Task<std::optional<SelectorFiltroDialogResult>> show(QWidget* context, QList<Categoria> categorias,
                                                                        QStringList categoriasSeleccionadas,
                                                                        QStringList productosExcluidos,
                                                                        QList<Producto> productos);

    // Returns copies of the lists as they stand now, accepted or not; the check for acceptance is
    // made in show.
    SelectorFiltroDialogResult resultado() const { return {categorias_, excluidos_}; }
    SelectorFiltroProductosWidget* selector() const { return selector_; }

private:
    // hospedar receives the addresses of these two, so they must stay members and not become
    // locals of the constructor.
    QStringList categorias_, excluidos_;
    SelectorFiltroProductosWidget* selector_ = nullptr;
};
