/*
 * Abstract interface to a business's money movements and to the groups and categories they are
 * sorted by, including transfers between two groups and turning a cash-register session into
 * movements. The three list reads share a forceRefresh flag that is off unless the caller asks.
 * Two money writes, registrarTransaccion and realizarTransferencia, take an idOperacion that
 * defaults to empty.
 */
#pragma once
// The finance ledger: groups, categories and movements.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// Forward declarations are enough for these signatures; code that calls or implements a method
// using them needs the full type.
struct ErpTransaccion;
struct GrupoNegocio;
struct ErpCategoria;

class ErpRepository {
public:
    virtual ~ErpRepository() = default;

    virtual QCoro::Task<QList<ErpTransaccion>> getTransacciones(QString idNegocio, bool forceRefresh = false) = 0;
    // idOperacion: the id a retry of the same save repeats (empty: a fresh one).
    virtual QCoro::Task<ErpTransaccion> registrarTransaccion(ErpTransaccion transaccion, QString idOperacion = {}) = 0;
    // The destination group comes before the origin, and both are plain QString, so swapped
    // arguments compile and reverse the transfer.
    virtual QCoro::Task<> realizarTransferencia(QString idGrupoDestino, QString idGrupoOrigen, QString idNegocio,
                                                QString idUsuario, QString concepto, double monto,
                                                QString idOperacion = {}) = 0;
    virtual QCoro::Task<QList<GrupoNegocio>> getGrupos(QString idNegocio, bool forceRefresh = false) = 0;
    virtual QCoro::Task<GrupoNegocio> guardarGrupo(GrupoNegocio grupo) = 0;
    virtual QCoro::Task<> eliminarGrupo(QString idGrupo, QString idNegocio) = 0;
    virtual QCoro::Task<QList<ErpCategoria>> getCategorias(QString idNegocio, bool forceRefresh = false) = 0;
    virtual QCoro::Task<ErpCategoria> guardarCategoria(ErpCategoria categoria) = 0;
    virtual QCoro::Task<> eliminarCategoria(QString idCategoria, QString idNegocio) = 0;
    virtual QCoro::Task<ErpCategoria> garantizarCategoriaIngresoPorDefecto(QString idNegocio) = 0;
    virtual QCoro::Task<> inicializarDefaults(QString idNegocio) = 0;
    // The movements created from a closed cash-register session.
    virtual QCoro::Task<QList<ErpTransaccion>> procesarCorteCaja(QString idCorte, QString idNegocio,
                                                                 QString idUsuario) = 0;
};
