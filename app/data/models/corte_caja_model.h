#pragma once
// Row mappings of cash-register sessions and their movements. Date-times are
// kept as written: a text with a zone reads as UTC, one without as local time.

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>

#include "domain/entities/corte_caja.h"

class CorteCajaModel {
public:
    static CorteCaja fromJson(const QJsonObject& row);
    // Also the cached copy of the open session kept in the device preferences.
    static QJsonObject toJson(const CorteCaja& corte);

    // ISO-8601 "as held": UTC with "Z", local without zone.
    static QString isoAsHeld(const QDateTime& dateTime);
    // Parses as written (zone: UTC; none: local); invalid: none.
    static std::optional<QDateTime> parseAsWritten(const QString& text);
};
