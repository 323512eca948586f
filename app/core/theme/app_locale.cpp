#include "core/theme/app_locale.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QTranslator>

void AppLocale::install(QCoreApplication& app) {
    QLocale::setDefault(locale());
    auto* translator = new QTranslator(&app);
    if (translator->load(locale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        delete translator;
}

QString AppLocale::number(double value, int decimals) {
    return locale().toString(value, 'f', decimals);
}

QString AppLocale::date(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

QString AppLocale::dateTime(const QDateTime& dt) { return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm")); }

QString AppLocale::longDate(const QDate& d) {
    return locale().toString(d, QStringLiteral("dddd, d 'de' MMMM 'de' yyyy"));
}

QString AppLocale::time12(const QTime& t) {
    const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1:%2 %3").arg(h).arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QStringLiteral("a. m.") : QStringLiteral("p. m."));
}
