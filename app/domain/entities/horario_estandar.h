#pragma once
// One weekly opening row (`horarios`).

#include <QtCore/QString>

struct HorarioEstandar {
    int diaSemana = 1;        // 1 = Monday … 7 = Sunday
    QString horaApertura;     // "HH:mm:ss" (or "HH:mm")
    QString horaCierre;

    // hours × 3600 + minutes × 60 (+ seconds when given); throws FormatException
    // on fewer than two parts or a part that is not a number.
    static int parseTimeToSeconds(const QString& text);

    bool operator==(const HorarioEstandar&) const = default;
};
