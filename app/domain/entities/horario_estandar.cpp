/*
 * Turns a clock text into seconds since midnight, throwing on text it cannot read.
 */
#include "domain/entities/horario_estandar.h"

#include <QtCore/QStringList>

#include "domain/errors/format_exception.h"

int HorarioEstandar::parseTimeToSeconds(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    const auto bad = [&]() { return FormatException(QStringLiteral("Hora inválida: ") + text); };
    if (parts.size() < 2) throw bad();
    bool ok = false;
    const int h = parts.at(0).trimmed().toInt(&ok);
    if (!ok) throw bad();
    const int m = parts.at(1).trimmed().toInt(&ok);
    if (!ok) throw bad();
    int s = 0;
    // Seconds are optional: "09:30" gives 34200 and "09:30:15" gives 34215. Parts after the third
    // are ignored.
    if (parts.size() >= 3) {
        s = parts.at(2).trimmed().toInt(&ok);
        if (!ok) throw bad();
    }
    return h * 3600 + m * 60 + s;
}
