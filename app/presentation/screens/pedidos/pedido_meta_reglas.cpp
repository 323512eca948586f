/*
 * Turns an order into the texts and yes/no answers a detail view needs: who attended it, its type
 * and state labels, its date, a map link and a plain-text summary for the courier. The functions
 * keep no changing state between calls and take the sale, employees or drafts as arguments, so
 * they can be called in any order. Optional texts are mostly trimmed first, so a blank one counts
 * as absent. The courier summary is the longest path: it reuses the map link and payment label
 * rules, then splits what was paid between food and delivery.
 */
#include "presentation/screens/pedidos/pedido_meta_reglas.h"

#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <algorithm>

#include "core/utils/fechas_es.h"
#include "core/utils/whatsapp_helper.h"
#include "presentation/screens/pedidos/pedidos_card.h"
#include "presentation/screens/pedidos/pedidos_card_reglas.h"

using namespace Qt::StringLiterals;

namespace {
QString textoRecortado(const std::optional<QString>& t) { return t.value_or(QString()).trimmed(); }

// Fifteen significant digits keep the position exact enough; the default of six would turn
// 19.432608 into 19.4326 and shift the pin.
QString coordenada(double v) { return QString::number(v, 'g', 15); }

QString money(double v) { return PedidosCard::money(v); }
}  // namespace

// Without a user id the operator name is the answer. With an id, the employee list, the active
// employee and the profile are tried in that order, and an id that none of them resolves gives
// nullopt rather than the operator.
std::optional<QString> PedidoMetaReglas::atendidoPor(const Venta& v, const QList<Empleado>& empleados,
                                                     const std::optional<Empleado>& activo,
                                                     const std::optional<UserProfile>& perfil) {
    auto lleno = [](const QString& s) { return s.trimmed().isEmpty() ? std::nullopt : std::optional(s.trimmed()); };
    const QString id = textoRecortado(v.idUsuario);
    if (id.isEmpty()) return lleno(v.nombreOperador.value_or(QString()));
    // A matching employee with a blank name does not end the search, so the later sources can
    // still supply one.
    for (const Empleado& e : empleados)
        if (e.id == id)
            if (auto n = lleno(e.nombre)) return n;
    if (activo && activo->id == id) return lleno(activo->nombre);
    if (perfil && perfil->id == id) return lleno(perfil->nombre);
    return std::nullopt;
}

bool PedidoMetaReglas::esMandado(const Venta& v) { return v.origenVenta == u"mandado"_s; }

bool PedidoMetaReglas::esAgendado(const Venta& v) {
    return v.tipoEntrega == TipoEntrega::agendar || v.agendadoPara.has_value();
}

bool PedidoMetaReglas::esEntrega(const Venta& v) {
    if (v.tipoEntrega == TipoEntrega::domicilio) return true;
    if (v.tipoEntrega != TipoEntrega::llevar) return false;
    const QString sub = v.subTipoEntrega.value_or(QString());
    if (sub == u"domicilio"_s) return true;
    // A takeaway order without a decisive subtype counts as a delivery if it has an address or a
    // shipping cost; "pasa" overrules both.
    return sub != u"pasa"_s && (!textoRecortado(v.direccionEntregaSnapshot).isEmpty() || v.costoEnvio > 0);
}

QString PedidoMetaReglas::tipoLabel(const Venta& v) {
    if (esMandado(v)) return u"Mandado"_s;
    switch (v.tipoEntrega) {
    case TipoEntrega::local: return u"Local"_s;
    case TipoEntrega::llevar:
        return v.subTipoEntrega == u"domicilio"_s ? u"Para llevar (A domicilio)"_s : u"Para llevar"_s;
    case TipoEntrega::domicilio: return u"Domicilio"_s;
    case TipoEntrega::agendar: return u"Servicio"_s;
    }
    return u"Local"_s;
}

QString PedidoMetaReglas::estadoLabel(const Venta& v) {
    // A cancelled sale wins over whatever stage the order had reached.
    if (v.estadoVenta == EstadoVenta::cancelada) return u"Cancelado"_s;
    switch (v.estadoPedido) {
    case EstadoPedido::recibido: return u"Recibido"_s;
    case EstadoPedido::enPreparacion: return u"Preparando"_s;
    case EstadoPedido::preparado: return u"Listo"_s;
    case EstadoPedido::enCamino: return u"En camino"_s;
    case EstadoPedido::repartidorEnPuerta: return u"En puerta"_s;
    case EstadoPedido::entregado: return u"Entregado"_s;
    case EstadoPedido::cancelado: return u"Cancelado"_s;
    }
    return u"Recibido"_s;
}

QString PedidoMetaReglas::fechaLarga(const QDateTime& t) {
    // The day is taken after converting to local time, because a UTC instant near midnight can
    // fall on another date here.
    const QDate d = t.toLocalTime().date();
    return QString::number(d.day()) + u" de "_s + FechasEs::mes(d.month()) + u" a las "_s +
           PedidosCardReglas::hora(t);
}

QString PedidoMetaReglas::digitosTelefono(const QString& telefono) {
    const QString d = WhatsAppHelper::digitos(telefono);
    // Keeps the last ten digits, which drops any prefix: 5215512345678 becomes 5512345678. Shorter
    // numbers stay as they are.
    return d.size() > 10 ? d.right(10) : d;
}

std::optional<QString> PedidoMetaReglas::enlaceUbicacion(const Venta& v, const QString& mapsBase) {
    // Coordinates take precedence over the saved link, but only when both are present.
    if (v.latitudEntrega && v.longitudEntrega) {
        QString raiz = mapsBase.trimmed();
        while (raiz.endsWith(u'/')) raiz.chop(1);
        return raiz + u"/maps/search/?api=1&query="_s + coordenada(*v.latitudEntrega) + u","_s +
               coordenada(*v.longitudEntrega);
    }
    const QString link = textoRecortado(v.linkDestino);
    if (!link.isEmpty()) return link;
    return std::nullopt;
}

// Requires a web scheme and a host, so a bare domain or a mailto address is rejected.
bool PedidoMetaReglas::esEnlaceWeb(const QString& texto) {
    const QUrl url(texto.trimmed(), QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    return url.isValid() && (esquema == u"http"_s || esquema == u"https"_s) && !url.host().isEmpty();
}

QString PedidoMetaReglas::metodoMayusculas(MetodoPago m) { return m.toDb().toUpper(); }

QString PedidoMetaReglas::mensajeRepartidor(const Venta& v, const Drafts& drafts, const QString& telefono,
                                            const QString& mapsBase) {
    static const QString regla(32, u'-');
    QString t;
    auto linea = [&t](const QString& l) { t += l + u"\n"_s; };
    linea(u"📦 *PEDIDO #"_s + v.folio + u"*"_s);
    linea(regla);
    if (const QString cliente = textoRecortado(v.nombreClienteMostrador); !cliente.isEmpty())
        linea(u"👤 *Cliente:* "_s + cliente);
    if (!telefono.trimmed().isEmpty()) linea(u"📞 *Teléfono:* "_s + telefono.trimmed());
    if (const QString recibe = textoRecortado(v.nombreDestinatario); !recibe.isEmpty()) {
        const QString tel = textoRecortado(v.telefonoDestinatario);
        linea(u"👤 *Recibe:* "_s + recibe + (tel.isEmpty() ? QString() : u" ("_s + tel + u")"_s));
    }
    if (const QString dir = textoRecortado(v.direccionEntregaSnapshot); !dir.isEmpty()) linea(u"📍 *Dirección:* "_s + dir);
    if (const std::optional<QString> link = enlaceUbicacion(v, mapsBase))
        linea(u"🗺️ *Ubicación Maps:* "_s + *link);
    if (!drafts.isEmpty() && !v.detalles.isEmpty()) {
        linea(QString());
        linea(u"🛒 *Productos:*"_s);
        for (const DetalleVenta& d : v.detalles) {
            // A line with no draft is still listed, under the generic product name.
            const auto it = drafts.constFind(d.idDetalle);
            QString nombre = u"Producto"_s;
            QString variante;
            if (it != drafts.constEnd()) {
                if (!it->nombreProducto.isEmpty()) nombre = it->nombreProducto;
                variante = it->nombreVariante.value_or(QString());
            }
            linea(u"• "_s + QString::number(d.cantidad) + u"x "_s + nombre +
                  (variante.isEmpty() ? QString() : u" ("_s + variante + u")"_s));
        }
    }
    linea(regla);

    const double envio = v.costoEnvio;
    const double comida = std::max(v.total - envio, 0.0);
    double pagado = v.montoPagado;
    // A sale marked as paid may carry no paid amount; the received amount, or else the full total,
    // then stands in for it.
    if (v.estadoVenta == EstadoVenta::pagada && v.montoPagado == 0) pagado = v.montoRecibido.value_or(v.total);
    const double comidaDebe = std::max(comida - pagado, 0.0);
    // Payments cover the food first and only the surplus goes to delivery. With a total of 250,
    // shipping of 50 and 220 paid, food is 200 and owes 0, 20 of the shipping is paid and 30 is
    // still due. The inner max keeps the upper bound from dropping below the lower one, which
    // std::clamp does not allow.
    const double envioPagado = std::clamp(pagado - comida, 0.0, std::max(envio, 0.0));
    const double envioDebe = std::max(envio - envioPagado, 0.0);

    // The check on the total keeps a zero-value order from being labelled as paid.
    if (pagado >= v.total && v.total > 0)
        linea(u"💵 *Total:* "_s + money(v.total) + u" ("_s +
              (v.metodoPago ? metodoMayusculas(*v.metodoPago) : u"PAGADO"_s) + u")"_s);
    else if (pagado > 0)
        linea(u"💵 *Total:* "_s + money(v.total) + u" (Anticipo: "_s + money(pagado) + u")"_s);
    else
        linea(u"💵 *Total:* "_s + money(v.total));
    if (comidaDebe > 0) {
        linea(u"🏪 *Pagar en el negocio:* "_s + money(comidaDebe));
    } else {
        linea(u"🏪 *Pagar en el negocio:* $0 (Comida pagada)"_s);
        // Shipping money already paid is shown as an amount for the courier to collect at the
        // business, 20 in the example above.
        if (envioPagado > 0) linea(u"💵 *Cobrar en negocio (Caja):* "_s + money(envioPagado) + u" (Envío transferido)"_s);
    }
    if (comidaDebe + envioDebe > 0) {
        QString sufijo;
        if (envio > 0) {
            // The suffix explains what the sum consists of, and is left out when the order has no
            // shipping cost.
            if (comidaDebe > 0 && envioDebe > 0)
                sufijo = u" ("_s + money(comidaDebe) + u" comida + "_s + money(envioDebe) + u" envío)"_s;
            else if (comidaDebe > 0)
                sufijo = u" (Comida restante)"_s;
            else
                sufijo = envioPagado > 0 ? u" (Restante de envío)"_s : u" (Tarifa de envío)"_s;
        }
        linea(u"🛵 *Cobrar al entregar:* "_s + money(comidaDebe + envioDebe) + sufijo);
    } else {
        linea(u"🛵 *Cobrar al entregar:* $0 (Pedido pagado)"_s);
    }
    // Trimming removes the newline that the last added line leaves behind.
    return t.trimmed();
}
