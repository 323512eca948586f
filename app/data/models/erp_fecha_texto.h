#pragma once
// Date and time texts the finance tables are written with.

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace ErpFechaTexto {
// "yyyy-MM-dd" of the held date; the time of day is dropped.
inline QString dia(const QDateTime& dt) { return dt.date().toString(QStringLiteral("yyyy-MM-dd")); }
// The current instant (Clock) in UTC with milliseconds and "Z".
QString ahora();
}  // namespace ErpFechaTexto
