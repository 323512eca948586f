#pragma once
// The device's mirror of each business's catalogue: products, categories and
// modifier groups.

#include <QCoro/QCoroTask>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class LocalStore;
struct Categoria;
struct GrupoPersonalizacion;
struct Producto;

class CatalogoLocalDataSource {
public:
    explicit CatalogoLocalDataSource(LocalStore& db) : db_(db) {}

    // Replace-all of one business: rows of the business missing from the list go,
    // the list is put; other businesses are never touched.
    QCoro::Task<> saveProductos(QString idNegocio, QList<Producto> productos);
    QCoro::Task<QList<Producto>> getProductos(QString idNegocio, bool soloActivos);
    QCoro::Task<> saveCategorias(QString idNegocio, QList<Categoria> categorias);
    QCoro::Task<QList<Categoria>> getCategorias(QString idNegocio);
    QCoro::Task<> saveGruposModificadores(QString idNegocio, QList<GrupoPersonalizacion> grupos);
    QCoro::Task<QList<GrupoPersonalizacion>> getGruposModificadores(QString idNegocio);

    // One mirrored group, active or not; nothing when it is not mirrored.
    QCoro::Task<std::optional<GrupoPersonalizacion>> getGrupoModificador(QString idGrupo);

    QCoro::Task<> saveProducto(Producto producto);
    QCoro::Task<> saveCategoria(Categoria categoria);
    QCoro::Task<> saveGrupoModificador(GrupoPersonalizacion grupo);
    // Marks the mirrored group inactive; nothing when it is not mirrored.
    QCoro::Task<> eliminarGrupoModificador(QString idGrupo);

private:
    LocalStore& db_;
};
