/*
 * Turns amounts, quantities, counts, dates and phone numbers into display text, holding no state
 * beyond constant word lists. Amounts of money are rounded by Money before their sign or decimals
 * are judged, except in pesosEnteros, which truncates. Counts run from conteo through entero and
 * plural to pluralDe, which hands one word to pluralPalabra. Long dates are built in layers:
 * fechaLarga adds the weekday to fechaMedia, which adds the year to diaYMes.
 */
#include "core/utils/formato.h"

#include <QtCore/QStringList>

#include <cmath>

#include "core/utils/money.h"

namespace {

// The figure with at most `decimales` and no trailing zeros, grouped.
QString sinCerosFinales(double valor, int decimales) {
    QString s = Formato::locale().toString(valor, 'f', decimales);
    // Without this test a figure with no decimals would lose real zeros: "100" would become "1".
    // With decimals, "1,500.000" shrinks to "1,500." and then to "1,500".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    // A tiny negative such as -0.0004 at three decimals is trimmed down to "-0".
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

// Returns other characters unchanged, so callers test for an accent by comparing the result with
// the input.
QChar sinAcento(QChar c) {
    switch (c.unicode()) {
    case u'á': return u'a';
    case u'é': return u'e';
    case u'í': return u'i';
    case u'ó': return u'o';
    case u'ú': return u'u';
    default: return c;
    }
}

bool esVocal(QChar c) { return QStringLiteral("aeiouAEIOU").contains(c); }

// The last letter picks the ending, and its case picks the case of an added "es" or "ces". The
// branches run from vowels to z, then s and x, and leave the other consonants for the end.
QString pluralPalabra(const QString& w) {
    if (w.isEmpty()) return w;
    const QChar u = w.back();
    const QChar ul = u.toLower();
    if (esVocal(u) || ul == u'á' || ul == u'é' || ul == u'ó') return w + QLatin1Char('s');
    if (ul == u'í' || ul == u'ú') return w + QStringLiteral("es");
    // The z is replaced, not kept, and earlier accents stay: "lápiz" gives "lápices".
    if (ul == u'z') return w.left(w.size() - 1) + (u.isUpper() ? QStringLiteral("CES") : QStringLiteral("ces"));
    if (ul == u's' || ul == u'x') {
        // Stressed last syllable (autobús, país): the accent goes and "es" follows.
        if (w.size() >= 2) {
            // Only the letter just before the final one is checked: in "autobús" it is ú, giving
            // "autobuses", while in "lunes" it is a plain e and the word stays.
            const QChar p = w.at(w.size() - 2);
            if (sinAcento(p) != p) return w.left(w.size() - 2) + sinAcento(p) + u + QStringLiteral("es");
        }
        return w;  // lunes, crisis, tórax
    }
    // Other consonants: "es", the accent of a stressed last syllable goes (camión -> camiones).
    QString base = w;
    if (w.size() >= 2) {
        const QChar p = w.at(w.size() - 2);
        if (sinAcento(p) != p) base = w.left(w.size() - 2) + sinAcento(p) + u;
    }
    return base + (u.isUpper() ? QStringLiteral("ES") : QStringLiteral("es"));
}

// Built on first use; enero sits at index 0, so callers subtract one from the month number.
const QStringList& meses() {
    static const QStringList m{QStringLiteral("enero"),   QStringLiteral("febrero"), QStringLiteral("marzo"),
                               QStringLiteral("abril"),   QStringLiteral("mayo"),    QStringLiteral("junio"),
                               QStringLiteral("julio"),   QStringLiteral("agosto"),  QStringLiteral("septiembre"),
                               QStringLiteral("octubre"), QStringLiteral("noviembre"), QStringLiteral("diciembre")};
    return m;
}

}  // namespace

QString Formato::dinero(double pesos) { return Money::formatGrouped(pesos); }

QString Formato::dineroCompacto(double pesos) {
    const double r = Money::roundCents(pesos);
    // After rounding to centavos, a real fraction is at least 0.01 away from a whole number, so
    // this tolerance absorbs only binary noise. 999.999 rounds to 1000 and gives "$1,000".
    if (std::fabs(r - std::round(r)) < 0.0005) {
        const qint64 entero = static_cast<qint64>(std::llround(r));
        // The class name is needed because the local entero hides the method. The minus goes
        // before the "$", so the digits are written from the positive value.
        return (entero < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + Formato::entero(entero < 0 ? -entero : entero);
    }
    return dinero(r);
}

QString Formato::dineroConSigno(double pesos) {
    const double r = Money::roundCents(pesos);
    // The sign is judged after rounding: 0.004 becomes 0 and reads "$0.00", without a plus.
    if (r > 0) return QStringLiteral("+") + dinero(r);
    return dinero(r);
}

QString Formato::dineroSinSeparador(double pesos) { return Money::format(pesos); }

QString Formato::pesosEnteros(double pesos) {
    // Truncation goes toward zero: -149.90 gives "-$149", and -0.50 gives "$0" with no minus.
    const qint64 entero = static_cast<qint64>(std::trunc(pesos));
    return (entero < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + QString::number(entero < 0 ? -entero : entero);
}

QString Formato::importe(double pesos) {
    const double r = Money::roundCents(pesos);
    // Rounding -0.001 leaves a negative zero, which would print a minus; a plain 0.0 replaces it.
    return locale().toString(std::fabs(r) < 0.0005 ? 0.0 : r, 'f', 2);
}

QString Formato::importeEditable(double pesos, bool sinCentavosSiEntero) {
    const double r = Money::roundCents(pesos);
    // The test uses the rounded value, so 1500.004 also counts as whole and gives "1500".
    if (sinCentavosSiEntero && r == std::trunc(r)) return QString::number(static_cast<qint64>(r));
    return Money::fixed2(r);
}

QString Formato::decimalSimple(double valor) {
    QString s = Money::fixed2(valor);
    // At most one zero goes, which leaves at least one decimal: "150.00" becomes "150.0".
    if (s.endsWith(QLatin1Char('0'))) s.chop(1);
    return s;
}

QString Formato::numero(double valor, int decimales) {
    // The minus can be judged only on the finished text, since the number of decimals decides
    // whether a digit survives: -0.001 gives "-0.00" at two decimals but keeps its 1 at three.
    const QString s = locale().toString(valor, 'f', decimales);
    // No "-0.00".
    bool todoCero = true;
    for (QChar c : s)
        if (c.isDigit() && c != u'0') todoCero = false;
    return todoCero && s.startsWith(QLatin1Char('-')) ? s.mid(1) : s;
}

QString Formato::entero(qint64 valor) { return locale().toString(valor); }

QString Formato::cifra(double valor) {
    // The tolerance lets a computed 2.9999999999 read "3" rather than "3.00".
    const bool entero = std::abs(valor - std::round(valor)) < 1e-9;
    return numero(entero ? std::round(valor) : valor, entero ? 0 : 2);
}

QString Formato::cantidad(double valor, const QString& unidad) {
    const QString n = sinCerosFinales(valor, 3);
    return unidad.isEmpty() ? n : n + QLatin1Char(' ') + unidad;
}

QString Formato::porcentaje(double valor, int decimales) { return sinCerosFinales(valor, decimales) + QLatin1Char('%'); }

QString Formato::pluralDe(const QString& singular) {
    const qsizetype espacio = singular.indexOf(QLatin1Char(' '));
    if (espacio < 0) return pluralPalabra(singular);
    // Only the first word changes and the rest is appended with its space: "corte de caja" gives
    // "cortes de caja".
    return pluralPalabra(singular.left(espacio)) + singular.mid(espacio);
}

// Minus one counts as singular too, while zero takes the plural.
QString Formato::plural(qint64 n, const QString& singular) { return n == 1 || n == -1 ? singular : pluralDe(singular); }

QString Formato::plural(qint64 n, const QString& singular, const QString& plural) {
    return n == 1 || n == -1 ? singular : plural;
}

QString Formato::conteo(qint64 n, const QString& singular) { return entero(n) + QLatin1Char(' ') + plural(n, singular); }

QString Formato::conteo(qint64 n, const QString& singular, const QString& plural) {
    // The class name is required here because the parameter plural hides the method.
    return entero(n) + QLatin1Char(' ') + Formato::plural(n, singular, plural);
}

QString Formato::fecha(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

QString Formato::fechaHora(const QDateTime& dt) { return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm")); }

QString Formato::fechaLarga(const QDate& d) {
    if (!d.isValid()) return {};
    return dia(d.dayOfWeek()) + QStringLiteral(", ") + fechaMedia(d);
}

QString Formato::fechaMedia(const QDate& d) {
    // An invalid date gives empty text rather than a phrase with missing pieces.
    if (!d.isValid()) return {};
    return diaYMes(d) + QStringLiteral(" de ") + QString::number(d.year());
}

QString Formato::fechaCorta(const QDate& d) {
    if (!d.isValid()) return {};
    return QString::number(d.day()) + QLatin1Char(' ') + mesCorto(d.month());
}

QString Formato::diaYMes(const QDate& d) {
    if (!d.isValid()) return {};
    return QString::number(d.day()) + QStringLiteral(" de ") + mes(d.month());
}

QString Formato::hora(const QTime& t) { return t.toString(QStringLiteral("HH:mm")); }

QString Formato::hora12(const QTime& t) {
    // Hours 0 and 12 both show as 12: 00:05 is "12:05 a. m." and 12:30 is "12:30 p. m.".
    const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h)
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QStringLiteral("a. m.") : QStringLiteral("p. m."));
}


QString Formato::diaRelativo(const QDate& d, const QDate& hoy) {
    // Counts calendar days, not spans of 24 hours: 23:59 last night is already "Ayer". The near
    // days are tested before the year, so 31 December seen from 1 January is "Ayer" too.
    const qint64 dias = hoy.daysTo(d);
    if (dias == 0) return QStringLiteral("Hoy");
    if (dias == -1) return QStringLiteral("Ayer");
    if (dias == 1) return QStringLiteral("Mañana");
    if (d.year() != hoy.year()) return fechaCorta(d) + QLatin1Char(' ') + QString::number(d.year());
    return fechaCorta(d);
}

QString Formato::momentoRelativo(const QDateTime& dt, const QDateTime& ahora) {
    // Each date is read in its own value's zone without conversion, so both arguments should share
    // one zone.
    return diaRelativo(dt.date(), ahora.date()) + QStringLiteral(", ") + hora(dt.time());
}

QString Formato::hace(const QDateTime& dt, const QDateTime& ahora) {
    const qint64 seg = dt.secsTo(ahora);
    // A moment later than ahora gives a negative difference and lands here as well.
    if (seg < 60) return QStringLiteral("hace un momento");
    // Divisions drop the remainder: 7199 seconds reads "hace 1 h", and six days and 23 hours reads
    // "hace 6 días".
    if (seg < 3600) return QStringLiteral("hace %1 min").arg(seg / 60);
    if (seg < 86400) return QStringLiteral("hace %1 h").arg(seg / 3600);
    const qint64 dias = seg / 86400;
    if (dias < 7) return QStringLiteral("hace ") + conteo(dias, QStringLiteral("día"));
    return fechaCorta(dt.date());
}

QString Formato::duracion(qint64 minutos) {
    if (minutos < 60) return QStringLiteral("%1 min").arg(minutos);
    // For example, 80 minutes gives h = 1 and m = 20; a zero remainder is left out.
    const qint64 h = minutos / 60, m = minutos % 60;
    return m == 0 ? QStringLiteral("%1 h").arg(h) : QStringLiteral("%1 h %2 min").arg(h).arg(m);
}

// value() returns an empty string for an index outside the list, so month 0 or 13 gives no text.
QString Formato::mes(int m) { return meses().value(m - 1); }

QString Formato::mesCorto(int m) { return mes(m).left(3); }

QString Formato::dia(int d) {
    static const QStringList kDias{QStringLiteral("lunes"),  QStringLiteral("martes"), QStringLiteral("miércoles"),
                                   QStringLiteral("jueves"), QStringLiteral("viernes"), QStringLiteral("sábado"),
                                   QStringLiteral("domingo")};
    // Monday is 1, matching QDate::dayOfWeek().
    return kDias.value(d - 1);
}

QString Formato::capital(const QString& texto) {
    if (texto.isEmpty()) return texto;
    return texto.left(1).toUpper() + texto.mid(1);
}

QString Formato::telefono(const QString& numero) {
    QString digitos;
    for (QChar c : numero)
        if (c.isDigit()) digitos += c;
    QString pais;
    // The country code is removed first so that the area code leads the ten digits grouped below.
    // Ten digits that start with 52 keep them.
    if (digitos.size() == 12 && digitos.startsWith(QStringLiteral("52"))) {
        pais = QStringLiteral("+52 ");
        digitos = digitos.mid(2);
    } else if (digitos.size() != 10) {
        // Other lengths are returned as typed, with their punctuation, not as bare digits.
        return numero.trimmed();
    }
    static const QStringList kLadasCortas{QStringLiteral("55"), QStringLiteral("56"), QStringLiteral("33"), QStringLiteral("81")};
    // These two-digit area codes group as 2-4-4; others group as 3-3-4, so 2221234567 becomes "222
    // 123 4567".
    if (kLadasCortas.contains(digitos.left(2)))
        return pais + digitos.left(2) + QLatin1Char(' ') + digitos.mid(2, 4) + QLatin1Char(' ') + digitos.mid(6);
    return pais + digitos.left(3) + QLatin1Char(' ') + digitos.mid(3, 3) + QLatin1Char(' ') + digitos.mid(6);
}
