#pragma once
// Row mapping of erp_pagos_habituales with its embedded category, supplier and
// group. Dates and a split kept as text never fail the row; a non-numeric
// amount or count, a non-boolean activo, or a split list holding a
// non-object throws FormatException.

#include "domain/entities/pago_habitual.h"

#include <QtCore/QJsonObject>

class PagoHabitualModel {
public:
    static PagoHabitual fromMap(const QJsonObject& row);
    // For insert and update: empty optionals written as null; the identifier,
    // the last payment and its amount only when set.
    static QJsonObject toMap(const PagoHabitual& p);
    static PagoHabitual fromEntity(const PagoHabitual& p) { return p; }
};
