/*
 * Abstract, awaited operations to list, save, complete, postpone and delete a business's
 * reminders. The last three take the reminder id together with idNegocio, while saving takes the
 * whole entity.
 */
#pragma once
// Reminders of the finance console.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

struct ErpRecordatorio;

class ErpRecordatoriosRepository {
public:
    virtual ~ErpRecordatoriosRepository() = default;

    virtual QCoro::Task<QList<ErpRecordatorio>> getRecordatorios(QString idNegocio) = 0;
    virtual QCoro::Task<ErpRecordatorio> guardarRecordatorio(ErpRecordatorio recordatorio) = 0;
    virtual QCoro::Task<> marcarCompletado(QString idRecordatorio, QString idNegocio) = 0;
    virtual QCoro::Task<> posponerRecordatorio(QString idRecordatorio, QDateTime nuevaFecha, QString idNegocio) = 0;
    virtual QCoro::Task<> eliminarRecordatorio(QString idRecordatorio, QString idNegocio) = 0;
};
