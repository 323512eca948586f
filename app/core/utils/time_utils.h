#pragma once

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;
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
    // Opens the time picker in 12-hour display at the initial time; none when
    // it is dismissed. Defined with the widgets (presentation/widgets).
    static QCoro::Task<std::optional<QTime>> pickTime12Hour(QWidget* context, QTime initial);
};
