#pragma once
// Times of day shown in the 12-hour form ("01:45 p. m.") and stored as "HH:mm".

#include <QtCore/QString>
#include <QtCore/QTime>

class TimeUtils {
public:
    // "12:00 a. m." for midnight, "12:00 p. m." for noon.
    static QString format12Hour(const QTime& time);
    // "HH:mm[:ss]" or "H"; anything unreadable is 00:00.
    static QTime parseTime(const QString& text);
    static QString format12HourFromString(const QString& text) { return format12Hour(parseTime(text)); }
    // "07:05".
    static QString to24HourString(const QTime& time);
};
