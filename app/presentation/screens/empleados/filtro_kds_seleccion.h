#pragma once
// What a cook prepares: the chosen category ids and product ids, edited over the
// catalogue (a product brings its category; a category all its products).

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <optional>

#include "domain/entities/categoria.h"
#include "domain/entities/empleado.h"
#include "domain/entities/producto.h"

struct FiltroKdsSeleccion {
    QStringList categorias;
    QStringList productos;

    // The "categorias" and "productos" lists of a stored filter.
    static FiltroKdsSeleccion de(const std::optional<QJsonObject>& filtro);
    QJsonObject aJson() const;

    // On when the catalogue has products and every one is chosen.
    bool todoElMenu(const QList<Producto>& productos) const;
    void ponerTodoElMenu(bool on, const QList<Categoria>& categorias, const QList<Producto>& productos);
    // On when the category has products and one of them is chosen.
    bool categoriaActiva(const QString& idCategoria, const QList<Producto>& productos) const;
    int elegidosDe(const QString& idCategoria, const QList<Producto>& productos) const;
    void ponerCategoria(const QString& idCategoria, bool on, const QList<Producto>& productos);
    void ponerProducto(const Producto& producto, bool on, const QList<Producto>& productos);

    // The chosen ids by their catalogue names (an id not in the catalogue stands for itself).
    QStringList nombresCategorias(const QList<Categoria>& categorias) const;
    QStringList nombresProductos(const QList<Producto>& productos) const;

    // The other cooks (in list order) that also prepare the product.
    static QStringList otrasCocinas(const Producto& producto, const QList<Empleado>& empleados,
                                    const std::optional<QString>& idEditado);
};
