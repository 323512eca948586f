#pragma once
// Waste records on the back end. A record is created and deleted only through the
// back end's functions, which move the stock in the same transaction.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "domain/entities/erp_merma.h"

namespace backendkit {
class BackendClient;
}

class ErpMermasRemoteDataSource {
public:
    explicit ErpMermasRemoteDataSource(backendkit::BackendClient& client) : client_(client) {}

    // Newest first; the group and the reason narrow it when given.
    QCoro::Task<QList<ErpMerma>> getMermas(QString idNegocio, std::optional<QString> idGrupo,
                                           std::optional<ErpMotivoMerma> motivo);
    // descontarStock asks the back end to take the units out of stock. A record that
    // already carries an id sends it as the operation's id: a repeat answers the stored row.
    QCoro::Task<ErpMerma> registrarMerma(ErpMerma merma, bool descontarStock);
    // devolverStock: give back what the stored record took.
    QCoro::Task<> eliminarMerma(QString idMerma, bool devolverStock);

    // The record completed from the function's answer (id, total, stock flag).
    static ErpMerma completar(const ErpMerma& enviada, bool descontarStock, const QJsonValue& respuesta);

private:
    backendkit::BackendClient& client_;
};
