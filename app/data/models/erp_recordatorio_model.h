#pragma once
// Row mapping of erp_recordatorios with its embedded group, supplier, customer
// and recurring payment. A non-numeric monto_sugerido or a non-boolean
// notificar_local throws FormatException; dates never fail.

#include "domain/entities/erp_recordatorio.h"

#include <QtCore/QJsonObject>

class ErpRecordatorioModel {
public:
    static ErpRecordatorio fromMap(const QJsonObject& row);
    // For insert and update: empty optionals written as null; the identifier
    // and the completion time only when set.
    static QJsonObject toMap(const ErpRecordatorio& r);
    static ErpRecordatorio fromEntity(const ErpRecordatorio& r) { return r; }
};
