#pragma once
// Mexican Spanish for numbers, dates and the toolkit's own texts.

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QString>

class QCoreApplication;

class AppLocale {
public:
    // es_MX as the default locale; the toolkit's Spanish texts when installed.
    static void install(QCoreApplication& app);
    static QLocale locale() { return QLocale(QLocale::Spanish, QLocale::Mexico); }

    // 1234.5 -> "1,234.50" (grouped, two decimals).
    static QString number(double value, int decimals = 2);
    // "15/12/2026".
    static QString date(const QDate& date);
    // "15/12/2026 14:05".
    static QString dateTime(const QDateTime& dateTime);
    // "martes, 15 de diciembre de 2026".
    static QString longDate(const QDate& date);
    // "2:05 p. m.".
    static QString time12(const QTime& time);
};
