#pragma once
// The one text form of every instant the client writes: ISO-8601 with
// milliseconds and the offset of its zone ("2026-06-30T23:30:00.000-06:00",
// "Z" for UTC). A `timestamptz` column keeps the moment; a `timestamp` one the
// wall time the device showed.

#include <QtCore/QDateTime>
#include <QtCore/QString>

class InstanteIso {
public:
    static QString escribir(const QDateTime& instante);
    // The calendar day of the instant in its own zone, "yyyy-MM-dd".
    static QString dia(const QDateTime& instante);
};
