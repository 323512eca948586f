/*
 * Sets the application's default locale, loads Qt's own texts in that language, and hands date and
 * number formatting on to Formato.
 */
#include "core/theme/app_locale.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QTranslator>

#include "core/utils/formato.h"

void AppLocale::install(QCoreApplication& app) {
    QLocale::setDefault(locale());
    auto* translator = new QTranslator(&app);
    // Qt tries the full locale name first and then shorter ones, such as qtbase_es after
    // qtbase_es_MX; the application owns a translator that loads.
    if (translator->load(locale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        delete translator;
}

QString AppLocale::number(double value, int decimals) { return Formato::numero(value, decimals); }

QString AppLocale::date(const QDate& d) { return Formato::fecha(d); }

QString AppLocale::dateTime(const QDateTime& dt) { return Formato::fechaHora(dt); }

QString AppLocale::longDate(const QDate& d) { return Formato::fechaLarga(d); }

QString AppLocale::time12(const QTime& t) { return Formato::hora12(t); }
