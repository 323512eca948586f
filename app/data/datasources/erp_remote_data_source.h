#pragma once
// The finance ledger on the back end. Groups and categories are rows the
// administrators write; movements, transfers and the income of a closed cash session
// go through the ledger's functions, which move the balances in the same transaction.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "domain/entities/erp_categoria.h"
#include "domain/entities/erp_transaccion.h"
#include "domain/entities/grupo_negocio.h"

namespace backendkit {
class BackendClient;
}

class ErpRemoteDataSource {
public:
    explicit ErpRemoteDataSource(backendkit::BackendClient& client) : client_(client) {}

    // Active groups, ascending `orden`.
    QCoro::Task<QList<GrupoNegocio>> getGrupos(QString idNegocio);
    // Active categories by `orden`, then `nombre` descending.
    QCoro::Task<QList<ErpCategoria>> getCategorias(QString idNegocio);
    // Every movement, newest `fecha` first.
    QCoro::Task<QList<ErpTransaccion>> getTransacciones(QString idNegocio);

    // Insert, or update by id; an update never writes the balance.
    QCoro::Task<GrupoNegocio> guardarGrupo(GrupoNegocio grupo);
    // Its categories then apply to every group (the key clears them).
    QCoro::Task<> eliminarGrupo(QString idGrupo, QString idNegocio);
    QCoro::Task<ErpCategoria> guardarCategoria(ErpCategoria categoria);
    QCoro::Task<> eliminarCategoria(QString idCategoria, QString idNegocio);

    // Insert or update by id, balances moved by the back end. A retry passes the
    // same idOperacion and gets the first answer.
    QCoro::Task<ErpTransaccion> registrarTransaccion(ErpTransaccion transaccion, QString idOperacion = {});
    QCoro::Task<> realizarTransferencia(QString idGrupoDestino, QString idGrupoOrigen, QString idNegocio,
                                        QString idUsuario, QString concepto, double monto,
                                        QString idOperacion = {});
    // The movements created; empty when the session was posted already.
    QCoro::Task<QList<ErpTransaccion>> procesarCorteCajaAvanzado(QString idCorte, QString idNegocio,
                                                                 QString idUsuario);
    QCoro::Task<ErpCategoria> garantizarCategoriaIngresoPorDefecto(QString idNegocio);
    // The starting ledger: three groups (updated by name when present) and thirteen
    // categories (a category already there is kept).
    QCoro::Task<> inicializarDefaults(QString idNegocio);

private:
    backendkit::BackendClient& client_;
};
