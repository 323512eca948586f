#pragma once
// Row mapping of erp_nominas with its embedded employee and group. A missing
// date reads now; an embed that is not an object, a display value that is not
// a text, a date that is not ISO-8601 text, or a non-numeric amount throws
// FormatException.

#include "domain/entities/nomina.h"

#include <QtCore/QJsonObject>

class NominaModel {
public:
    static Nomina fromMap(const QJsonObject& row);
    // For insertion; the identifier, group and ledger movement only when set.
    static QJsonObject toMap(const Nomina& n);
};
