/*
 * Narrows the two inbox lists by a typed text. Both searches trim and lower the query once, then
 * keep, in their given order, the items where at least one field contains it. The order search
 * also reads each order's expanded copy from the provider and compares phones by their digits
 * alone; the request search needs only the request itself.
 */
#include "presentation/screens/notificaciones/pos_notifications_filter.h"

#include "presentation/providers/notificaciones/notifications_provider.h"

using namespace Qt::StringLiterals;

namespace {

// Keeps only ASCII 0 to 9, so "55 12-34" becomes "551234".
QString soloDigitos(const QString& s) {
    QString out;
    for (QChar c : s)
        if (c >= u'0' && c <= u'9') out += c;
    return out;
}

// The cached full copy's value when it has one, else the listed order's.
QString campo(const std::optional<QString>& expandido, const std::optional<QString>& listado) {
    // An empty string in the copy counts as absent, so it can't hide a value the listed order has.
    if (expandido && !expandido->isEmpty()) return *expandido;
    return listado.value_or(QString());
}

}  // namespace

QList<Venta> PosNotificationsFilter::filterVentas(const QList<Venta>& ventas, const QString& query,
                                                  const NotificationsProvider& provider) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) return ventas;
    const QString digitos = soloDigitos(q);
    const QString sinGato = QString(q).remove(u'#').trimmed();
    QList<Venta> out;
    for (const Venta& v : ventas) {
        const Venta e = provider.getVentaExpandida(v);
        const QString folio = v.folio.toLower();
        const QString telefono = campo(e.telefonoCliente, v.telefonoCliente);
        const QString telefonoDest = campo(e.telefonoDestinatario, v.telefonoDestinatario);
        const QStringList textos{campo(e.nombreClienteMostrador, v.nombreClienteMostrador),
                                 campo(e.nombreDestinatario, v.nombreDestinatario), campo(e.nombreMesa, v.nombreMesa),
                                 telefono, telefonoDest};
        // Through sinGato the query "#12" also finds folio "a-12". contains("") is true for every
        // string, so without the isEmpty test a lone "#" would keep every order.
        bool coincide = folio.contains(q) || (!sinGato.isEmpty() && folio.contains(sinGato));
        for (const QString& t : textos) coincide = coincide || t.toLower().contains(q);
        // A query without digits must skip this step for the same reason. "55-12" gives "5512",
        // which is found in "33 5512 0099".
        coincide = coincide || (!digitos.isEmpty() && (soloDigitos(telefono).contains(digitos) ||
                                                       soloDigitos(telefonoDest).contains(digitos)));
        // The listed order goes out, not the expanded copy used for matching.
        if (coincide) out.append(v);
    }
    return out;
}

QList<SolicitudCancelacion> PosNotificationsFilter::filterSolicitudes(const QList<SolicitudCancelacion>& solicitudes,
                                                                      const QString& query) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) return solicitudes;
    const QString sinGato = QString(q).remove(u'#').trimmed();
    QList<SolicitudCancelacion> out;
    for (const SolicitudCancelacion& s : solicitudes) {
        const QString folio = s.folio.toLower();
        // A null nombreMesa becomes empty text, which can't contain the non-empty q.
        if (folio.contains(q) || (!sinGato.isEmpty() && folio.contains(sinGato)) ||
            s.solicitadoPor.toLower().contains(q) || s.nombreMesa.value_or(QString()).toLower().contains(q) ||
            s.motivo.toLower().contains(q))
            out.append(s);
    }
    return out;
}
