/*
 * Turns sale values into the short strings that go on printed paper: labels, amounts, quantities,
 * percentages and dates. The functions keep no state and can be called in any order. Labels may
 * carry accents, as in "CRÉDITO", so text meant for accent-free output has to go through normalize
 * afterwards. Date functions convert to local time first.
 */
#include "core/printing/print_text.h"

#include <cmath>

#include "core/utils/money.h"

namespace PrintText {

QString normalize(const QString& text) {
    static const struct { const char16_t* from; char16_t to; } kMap[] = {
        {u"áàäâ", u'a'}, {u"éèëê", u'e'}, {u"íìïî", u'i'}, {u"óòöô", u'o'}, {u"úùüû", u'u'},
        {u"ÁÀÄÂ", u'A'}, {u"ÉÈËÊ", u'E'}, {u"ÍÌÏÎ", u'I'}, {u"ÓÒÖÔ", u'O'}, {u"ÚÙÜÛ", u'U'},
        {u"ñ", u'n'},    {u"Ñ", u'N'},
    };
    QString out = text;
    // The replacement is one character for one, so the length never changes. The break leaves just
    // the innermost loop; the remaining groups are still tried, but a bare letter is in none of
    // them. Only single-character accented letters match, not a letter followed by a combining
    // accent.
    for (QChar& ch : out) {
        for (const auto& m : kMap) {
            for (const char16_t* p = m.from; *p; ++p) {
                if (ch.unicode() == *p) {
                    ch = QChar(m.to);
                    break;
                }
            }
        }
    }
    return out;
}

QString pagoLabel(MetodoPago metodo) {
    switch (metodo) {
    case MetodoPago::efectivo: return QStringLiteral("EFECTIVO");
    case MetodoPago::tarjeta: return QStringLiteral("TARJETA");
    case MetodoPago::transferencia: return QStringLiteral("TRANSFERENCIA");
    case MetodoPago::credito: return QStringLiteral("CRÉDITO");
    }
    // Reached only by a value outside the enumeration.
    return QStringLiteral("EFECTIVO");
}

QString pagoStringLabel(const QString& metodo) {
    const QString m = metodo.trimmed().toLower();
    if (m == u"efectivo") return QStringLiteral("Efectivo");
    if (m == u"tarjeta" || m == u"terminal") return QStringLiteral("Tarjeta");
    if (m == u"transferencia") return QStringLiteral("Transferencia");
    if (m == u"credito") return QStringLiteral("Crédito");
    // The fallback uses the text as received, not the trimmed copy: " vale " gives " VALE ".
    return metodo.toUpper();
}

QString tipoLabel(TipoEntrega tipo) {
    switch (tipo) {
    case TipoEntrega::local: return QStringLiteral("LOCAL");
    case TipoEntrega::llevar: return QStringLiteral("PARA LLEVAR");
    case TipoEntrega::domicilio: return QStringLiteral("DOMICILIO");
    case TipoEntrega::agendar: return QStringLiteral("AGENDA");
    }
    return QStringLiteral("LOCAL");
}

bool isSamePhone(const std::optional<QString>& a, const std::optional<QString>& b) {
    if (!a || !b) return false;
    auto digits = [](const QString& s) {
        QString d;
        for (const QChar c : s)
            if (c >= u'0' && c <= u'9') d += c;
        // Drops a country prefix: "+52 000 123 4567" becomes 520001234567 and then 0001234567,
        // equal to "000-123-4567". Numbers of ten digits or fewer are compared whole.
        return d.size() > 10 ? d.right(10) : d;
    };
    const QString da = digits(*a);
    const QString db = digits(*b);
    if (da.isEmpty() || db.isEmpty()) return false;
    return da == db;
}

QString fixed2(double amount) { return Money::fixed2(amount); }

QString money(double amount) { return QStringLiteral("$") + Money::fixed2(amount); }

QString quantity(double value) {
    // 2.0 prints "2" and 2.5 prints "2.50"; 2.999 is not whole, so it is rounded to "3.00".
    if (std::floor(value) == value) return QString::number(qint64(value));
    return QString::number(value, 'f', 2);
}

// Halves go towards the larger number, also below zero: -2.5 + 0.5 floors to -2.
QString percent(double value) { return QString::number(qint64(std::floor(value + 0.5))); }

QString hora12(const QDateTime& dt) {
    const QTime t = dt.toLocalTime().time();
    // Hours 0 and 12 both show as 12; 13 shows as 1.
    const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h)
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString fecha(const QDateTime& dt) { return dt.toLocalTime().date().toString(QStringLiteral("dd/MM/yyyy")); }

QString fechaHora12(const QDateTime& dt) {
    const QDateTime l = dt.toLocalTime();
    const int h = l.time().hour() % 12 == 0 ? 12 : l.time().hour() % 12;
    return fecha(l) + QStringLiteral(" %1:%2 %3")
                          .arg(h, 2, 10, QLatin1Char('0'))
                          .arg(l.time().minute(), 2, 10, QLatin1Char('0'))
                          .arg(l.time().hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString fechaHora24(const QDateTime& dt) {
    return dt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

}  // namespace PrintText
