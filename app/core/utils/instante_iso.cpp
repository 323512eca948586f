/*
 * Writes the instant's own wall time and appends its offset, without converting zones; an invalid
 * instant gives empty text.
 */
#include "core/utils/instante_iso.h"

#include <QtCore/QTimeZone>

#include <cstdlib>

using namespace Qt::StringLiterals;

QString InstanteIso::escribir(const QDateTime& instante) {
    if (!instante.isValid()) return {};
    const QString base = instante.toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
    // UTC can be expressed as a time spec or as a zone.
    const bool utc = instante.timeSpec() == Qt::UTC ||
                     (instante.timeSpec() == Qt::TimeZone && instante.timeZone() == QTimeZone::utc());
    if (utc) return base + u'Z';
    const int segundos = instante.offsetFromUtc();
    // The sign is written separately: -12600 seconds gives 210 minutes, hence "-03:30".
    const int minutos = std::abs(segundos) / 60;
    return base + (segundos < 0 ? u'-' : u'+') + u"%1:%2"_s.arg(minutos / 60, 2, 10, QChar(u'0')).arg(minutos % 60, 2, 10, QChar(u'0'));
}

QString InstanteIso::dia(const QDateTime& instante) { return instante.date().toString(u"yyyy-MM-dd"_s); }
