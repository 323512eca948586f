#pragma once
// Row mapping of erp_transacciones.

#include "domain/entities/erp_transaccion.h"

#include <QtCore/QJsonObject>

class ErpTransaccionModel {
public:
    // Lenient: texts of another kind are taken in their text form, a missing
    // date reads now; a non-numeric monto or a split element that is not an
    // object (in a list) throws FormatException.
    static ErpTransaccion fromMap(const QJsonObject& row);
    static QJsonObject toMap(const ErpTransaccion& t);
    static ErpTransaccion fromEntity(const ErpTransaccion& t) { return t; }

    // ISO-8601 as held: milliseconds, "Z" only for a UTC value.
    static QString fechaIso(const QDateTime& dateTime);
    // A split as a list (an element not an object throws), as JSON text (any
    // fault: empty), or anything else (empty).
    static QList<ProrrateoItem> parseDistribucion(const QJsonValue& value);
    // ISO-8601 with or without zone (none: local time); invalid: none.
    static std::optional<QDateTime> parseFecha(const QJsonValue& value);
};
