/*
 * Converts between QTime and text, padding hours and minutes to two digits.
 */
#include "core/utils/time_utils.h"

#include <QtCore/QStringList>

namespace {
QString dos(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
}  // namespace

QString TimeUtils::format12Hour(const QTime& time) {
    const int h = time.hour();
    // Hour 0 becomes 12 and 13 to 23 lose 12, so 13:45 reads "01:45 p. m.".
    const int h12 = h == 0 ? 12 : (h <= 12 ? h : h - 12);
    return dos(h12) + QLatin1Char(':') + dos(time.minute()) + QLatin1Char(' ')
        + (h < 12 ? QStringLiteral("a. m.") : QStringLiteral("p. m."));
}

QTime TimeUtils::parseTime(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    bool ok = false;
    // split returns at least one part even for empty text, so at(0) exists and toInt fails to
    // 00:00.
    const int h = parts.at(0).toInt(&ok);
    if (!ok) return QTime(0, 0);
    int m = 0;
    if (parts.size() >= 2) {
        m = parts.at(1).toInt(&ok);
        if (!ok) return QTime(0, 0);
    }
    const QTime t(h, m);
    // Catches numbers out of range, such as "25:00".
    return t.isValid() ? t : QTime(0, 0);
}

QString TimeUtils::to24HourString(const QTime& time) {
    return dos(time.hour()) + QLatin1Char(':') + dos(time.minute());
}
