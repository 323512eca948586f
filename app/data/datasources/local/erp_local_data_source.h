#pragma once
// The finance console's mirror of each business's ledger: groups, categories
// and movements.

#include <QCoro/QCoroTask>
#include <QtCore/QList>
#include <QtCore/QString>

class LocalStore;
struct ErpCategoria;
struct ErpTransaccion;
struct GrupoNegocio;

class ErpLocalDataSource {
public:
    explicit ErpLocalDataSource(LocalStore& db) : db_(db) {}

    // Active groups of the business by orden.
    QCoro::Task<QList<GrupoNegocio>> getGrupos(QString idNegocio);
    // Mirror: the business's stored groups become exactly the list.
    QCoro::Task<> saveGrupos(QString idNegocio, QList<GrupoNegocio> grupos);
    QCoro::Task<> saveGrupo(GrupoNegocio grupo);
    QCoro::Task<> deleteGrupo(QString idGrupo);

    // Active categories of the business by orden, then nombre.
    QCoro::Task<QList<ErpCategoria>> getCategorias(QString idNegocio);
    QCoro::Task<> saveCategorias(QString idNegocio, QList<ErpCategoria> categorias);
    QCoro::Task<> saveCategoria(ErpCategoria categoria);
    QCoro::Task<> deleteCategoria(QString idCategoriaErp);

    // Every stored movement of the business, newest fecha first.
    QCoro::Task<QList<ErpTransaccion>> getTransacciones(QString idNegocio);
    // Inserts or replaces each movement; nothing is removed.
    QCoro::Task<> saveTransacciones(QList<ErpTransaccion> transacciones);
    // The business's whole ledger as the back end holds it: movements it no longer has leave the device.
    QCoro::Task<> reemplazarTransacciones(QString idNegocio, QList<ErpTransaccion> transacciones);
    QCoro::Task<> saveTransaccion(ErpTransaccion transaccion);

private:
    LocalStore& db_;
};
