#pragma once
// Financial reminders on the back end, with the names of their group, supplier and
// customer.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "domain/entities/erp_recordatorio.h"

namespace backendkit {
class BackendClient;
}

class ErpRecordatoriosRemoteDataSource {
public:
    explicit ErpRecordatoriosRemoteDataSource(backendkit::BackendClient& client) : client_(client) {}

    // Every reminder of the business, earliest due first.
    QCoro::Task<QList<ErpRecordatorio>> getRecordatorios(QString idNegocio);
    // Insert when it has no id, else update; the stored row comes back.
    QCoro::Task<ErpRecordatorio> guardarRecordatorio(ErpRecordatorio recordatorio);
    // Writes the new date and "pospuesto" only; the hour stays.
    QCoro::Task<> posponerRecordatorio(QString idRecordatorio, QDateTime nuevaFecha, QString idNegocio);
    QCoro::Task<> marcarCompletado(QString idRecordatorio, QString idNegocio);
    QCoro::Task<> eliminarRecordatorio(QString idRecordatorio, QString idNegocio);

private:
    backendkit::BackendClient& client_;
};
