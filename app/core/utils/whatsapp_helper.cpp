/*
 * Builds the order message and the links for it, then tries to open the chat.
 * enviarNotificacionPedido drives the rest: it reduces the phone to digits, loads product names if
 * needed, has formatearMensaje write the text and enlaceChat wrap it in a link. If the chat does
 * not open, the same text is handed to the copy callback instead. The surroundings are reached
 * through callbacks in the context, which are tested before use.
 */
#include "core/utils/whatsapp_helper.h"

#include <QtCore/QLocale>
#include <QtCore/QStringList>

#include <algorithm>

#include "core/utils/money.h"
#include "domain/repositories/ventas_repository.h"

using namespace Qt::StringLiterals;

namespace {

QString etiquetaEstado(EstadoPedido estado) {
    switch (estado) {
    case EstadoPedido::recibido: return u"Recibido"_s;
    case EstadoPedido::enPreparacion: return u"En preparación"_s;
    case EstadoPedido::preparado: return u"Listo para entrega / recoger"_s;
    case EstadoPedido::enCamino: return u"En camino"_s;
    case EstadoPedido::repartidorEnPuerta: return u"Repartidor en puerta"_s;
    case EstadoPedido::entregado: return u"Entregado"_s;
    case EstadoPedido::cancelado: return u"Cancelado"_s;
    }
    // Reached only by a value outside the enum, which is then shown as a newly received order.
    return u"Recibido"_s;
}

QString etiquetaMetodo(const std::optional<MetodoPago>& metodo) {
    // Without a recorded method the text stays general rather than naming one.
    if (!metodo) return u"Transferencia / Tarjeta"_s;
    switch (*metodo) {
    case MetodoPago::efectivo: return u"Efectivo"_s;
    case MetodoPago::tarjeta: return u"Tarjeta"_s;
    case MetodoPago::transferencia: return u"Transferencia"_s;
    case MetodoPago::credito: return u"Crédito"_s;
    }
    return u"Transferencia / Tarjeta"_s;
}

// Writes the fewest digits that read back as the same double, with a point as decimal sign in any
// locale. The default six digits would cut 19.432608 to 19.4326 and shift the place on the map.
QString numero(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

}  // namespace

// Keeps ASCII digits only, so "+52 (55) 1234-5678" becomes "525512345678". Text without digits
// gives an empty string, which the sender treats as no phone.
QString WhatsAppHelper::digitos(const QString& telefono) {
    QString out;
    for (const QChar c : telefono.trimmed())
        if (c >= u'0' && c <= u'9') out += c;
    return out;
}

// Only a ten-digit number gets the prefix: "5512345678" becomes "525512345678". Other lengths,
// including one that already has it, pass unchanged.
QString WhatsAppHelper::conLada(const QString& d) { return d.size() == 10 ? u"52"_s + d : d; }

QString WhatsAppHelper::mensajeMandado(const QString& pin) {
    return u"¡Hola! Tu mandado ha sido registrado en Cobalu y el repartidor va por él. Tu código de entrega es: *"_s + pin +
           u"*. Cuando el repartidor vaya en camino hacia tu domicilio, podrás rastrear el viaje en tiempo real desde tu "
           u"app de Cobalu."_s;
}

QString WhatsAppHelper::componenteUri(const QString& texto) {
    // The listed characters stay as they are, so the asterisks around bold text are not encoded,
    // while "&" and line breaks are and cannot split the query. The encoded result is plain ASCII,
    // so Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(texto, QByteArrayLiteral("!*'()")));
}

QUrl WhatsAppHelper::enlaceChat(const QString& base, const QString& d, const QString& mensaje) {
    QString raiz = base.trimmed();
    while (raiz.endsWith(u'/')) raiz.chop(1);
    // The message is already percent-encoded; strict parsing takes it as it stands instead of
    // trying to correct it. Slashes at the end of the base were cut above, so exactly one stands
    // before the number.
    return QUrl(raiz + u'/' + d + u"?text="_s + componenteUri(mensaje), QUrl::StrictMode);
}

std::optional<QString> WhatsAppHelper::enlaceComoLlegar(const QString& mapsBase, const Negocio& negocio) {
    QString consulta;
    const QString direccion = negocio.direccion.value_or(QString()).trimmed();
    // Coordinates win over the address, but only as a pair; with just one of them the address is
    // used. With neither there is no link.
    if (negocio.latitud && negocio.longitud)
        consulta = numero(*negocio.latitud) + u',' + numero(*negocio.longitud);
    else if (!direccion.isEmpty())
        consulta = componenteUri(direccion);
    else
        return std::nullopt;
    QString raiz = mapsBase.trimmed();
    while (raiz.endsWith(u'/')) raiz.chop(1);
    return raiz + u"/maps/search/?api=1&query="_s + consulta;
}

// Collects lines and joins them at the end; an empty string in the list becomes the blank line
// between sections. The greeting and status come first, then products, payment, location and
// closing.
QString WhatsAppHelper::formatearMensaje(const std::optional<Drafts>& drafts, bool listo,
                                         const std::optional<Negocio>& negocio, const Venta& venta,
                                         const QString& mapsBase) {
    const QString nombre = venta.nombreClienteMostrador.value_or(QString()).trimmed();
    const QString nombreNegocio =
        negocio && !negocio->nombre.trimmed().isEmpty() ? negocio->nombre : u"nuestro negocio"_s;
    // Either a stored vehicle or a vehicle id makes this a car-wash sale, which together with
    // `listo` picks one of four openings.
    const bool autolavado = venta.vehiculoSnapshot.has_value() || venta.idVehiculoCliente.has_value();
    const QString vehiculo = venta.vehiculoDescripcion().value_or(u"Vehículo"_s);
    const QString folio = venta.folio;

    QStringList l;
    l << (nombre.isEmpty() ? u"👋 ¡Hola!"_s : u"👋 ¡Hola *"_s + nombre + u"*!"_s);

    if (!autolavado && listo) {
        l << u"🎉 ¡Tu pedido *#"_s + folio + u"* en *"_s + nombreNegocio +
                 u"* ya está *LISTO PARA RECOGER* en mostrador!"_s;
    } else if (!autolavado) {
        l << u"📋 Te compartimos el estado de tu pedido *#"_s + folio + u"* en *"_s + nombreNegocio + u"*:"_s;
        l << u"📌 *Estado:* "_s + etiquetaEstado(venta.estadoPedido);
    } else if (listo) {
        l << u"🎉🚗 ¡Tu auto *"_s + vehiculo + u"* ya está *LISTO Y RELUCIENTE* en *"_s + nombreNegocio +
                 u"*! 🫧✨"_s;
        if (venta.numeroTapetes > 0) l << u"🧼 Tapetes colocados: *"_s + QString::number(venta.numeroTapetes) + u'*';
    } else {
        l << u"🚗 Auto: *"_s + vehiculo + u"* (Folio #"_s + folio + u')';
        l << u"📌 *Estado:* "_s + etiquetaEstado(venta.estadoPedido);
        if (venta.numeroTapetes > 0)
            l << u"🧼 Tapetes registrados: *"_s + QString::number(venta.numeroTapetes) + u'*';
    }
    l << QString();

    if (!venta.detalles.isEmpty()) {
        l << u"\U0001F6CD\uFE0F *Detalles del pedido:*"_s;
        for (const DetalleVenta& d : venta.detalles) {
            // The sale's lines are named through the drafts, by line id. Without a draft or a name
            // the line still shows its quantity, as in "• 2x Producto"; with both names it reads
            // "• 2x Café (Grande)".
            QString producto = u"Producto"_s;
            QString variante;
            if (drafts) {
                const auto it = drafts->constFind(d.idDetalle);
                if (it != drafts->cend()) {
                    if (!it->nombreProducto.isEmpty()) producto = it->nombreProducto;
                    if (it->nombreVariante && !it->nombreVariante->isEmpty())
                        variante = u" ("_s + *it->nombreVariante + u')';
                }
            }
            l << u"• "_s + QString::number(d.cantidad) + u"x "_s + producto + variante;
        }
        l << QString();
    }

    if (venta.estadoVenta == EstadoVenta::pagada) {
        l << u"✅ *Pago:* ¡Tu pedido ya está pagado por "_s + etiquetaMetodo(venta.metodoPago) + u"! ($"_s +
                 Money::fixed2(venta.total) + u')';
    } else {
        // Only what is left to pay is shown: 150 with 50 paid gives 100.00. The floor at zero
        // keeps a payment above the total from showing a negative amount.
        l << u"💰 *Total a pagar al recoger en mostrador:* $"_s +
                 Money::fixed2(std::max(venta.total - venta.montoPagado, 0.0)) + u" en efectivo."_s;
    }
    l << QString();

    if (negocio) {
        l << u"📍 *Ubicación para recoger:*"_s;
        const QString direccion = negocio->direccion.value_or(QString()).trimmed();
        if (!direccion.isEmpty()) l << direccion;
        // A business with neither coordinates nor address gets the heading without a link.
        if (const std::optional<QString> enlace = enlaceComoLlegar(mapsBase, *negocio))
            l << u"\U0001F5FA\uFE0F Cómo llegar: "_s + *enlace;
        l << QString();
    }

    l << u"¡Te esperamos con gusto!"_s;
    return l.join(u'\n');
}

// Takes its arguments by value because it suspends: references to the caller's objects could be
// gone when it resumes.
QCoro::Task<> WhatsAppHelper::enviarNotificacionPedido(WhatsAppContexto contexto, bool listo,
                                                       std::optional<Negocio> negocio, Venta venta,
                                                       std::optional<Drafts> drafts) {
    const QString d = digitos(venta.telefonoCliente.value_or(QString()));
    if (d.isEmpty()) {
        if (contexto.aviso) contexto.aviso(kSinTelefono, 4000);
        co_return;
    }
    // Loads the names only if the caller gave none and there are lines to name. A failed load is
    // swallowed, and the message goes out with the general product name.
    if (!drafts && !venta.detalles.isEmpty() && contexto.ventas) {
        try {
            drafts = (co_await contexto.ventas->getVentaParaEditar(venta.idVenta)).drafts;
        } catch (...) {
            drafts.reset();
        }
    }
    const QString mensaje = formatearMensaje(drafts, listo, negocio, venta, contexto.mapsBase);
    const QUrl enlace = enlaceChat(contexto.chatBase, conLada(d), mensaje);
    bool abierto = false;
    try {
        // Both callbacks are needed to try the link. A missing one, a refusal or an exception all
        // lead to the copy below.
        if (contexto.puedeAbrir && contexto.abrir) {
            const bool puede = co_await contexto.puedeAbrir(enlace);
            if (puede) abierto = co_await contexto.abrir(enlace);
        }
    } catch (...) {
        abierto = false;
    }
    if (abierto) co_return;
    if (contexto.copiar) contexto.copiar(mensaje);
    // Visibility is asked only now, after the waits, since the view may have gone meanwhile;
    // without a `visible` callback the notice is shown. The copy above does not depend on it.
    if (contexto.exito && (!contexto.visible || contexto.visible())) contexto.exito(kCopiado, 4000);
}
