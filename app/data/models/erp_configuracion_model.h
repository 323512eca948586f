#pragma once
// Row mapping of erp_configuracion. A missing business, a non-text currency or
// default group, a count that is not a whole number or a non-boolean switch
// throws FormatException; a malformed template never fails (bad members are
// skipped or read as 0).

#include "domain/entities/erp_configuracion.h"

#include <QtCore/QJsonObject>

class ErpConfiguracionModel {
public:
    static ErpConfiguracion fromMap(const QJsonObject& row);
    // The upsert body; all nine keys always present.
    static QJsonObject toMap(const ErpConfiguracion& c);
    static ErpConfiguracion fromEntity(const ErpConfiguracion& c) { return c; }
};
