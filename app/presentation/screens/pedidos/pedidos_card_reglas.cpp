/*
 * Turns an order's states and fields into the texts, colours, glyphs and action chips that its
 * card displays. The functions keep no state and read only their arguments, so they can be called
 * in whatever order. Cancellation is tested first both for the status pill and for the actions,
 * where it leaves nothing to offer. The pick-up test is shared by the glyph and the actions, which
 * treat such orders differently from other take-away ones.
 */
#include "presentation/screens/pedidos/pedidos_card_reglas.h"

#include "core/theme/app_glyphs.h"
#include "core/theme/pedidos_palette.h"
#include "core/utils/formato.h"
#include "presentation/providers/pedidos/pedidos_tab.h"

using namespace Qt::StringLiterals;

namespace {
// Text made only of spaces counts as missing.
bool lleno(const std::optional<QString>& s) { return s && !s->trimmed().isEmpty(); }
}  // namespace

// Both the take-away type and the subtype must match; an absent subtype reads as empty and fails.
bool PedidosCardReglas::esRecoger(const Venta& v) {
    return v.tipoEntrega == TipoEntrega::llevar && v.subTipoEntrega.value_or(QString()) == u"pasa"_s;
}

// Either state is enough, since the sale and the order each carry their own cancelled value.
bool PedidosCardReglas::cancelado(const Venta& v) {
    return v.estadoVenta == EstadoVenta::cancelada || v.estadoPedido == EstadoPedido::cancelado;
}

PedidosCardReglas::Pill PedidosCardReglas::estado(const Venta& v) {
    using namespace PedidosPalette;
    // The sale's cancellation outranks the order's progress: a cancelled sale still marked
    // enCamino shows "Cancelado".
    if (v.estadoVenta == EstadoVenta::cancelada) return {u"Cancelado"_s, rojo()};
    switch (v.estadoPedido) {
    case EstadoPedido::recibido: return {u"Recibido"_s, gris()};
    case EstadoPedido::enPreparacion: return {u"Preparando"_s, ambar()};
    case EstadoPedido::preparado: return {u"Listo"_s, verde()};
    case EstadoPedido::enCamino: return {u"En camino"_s, violeta()};
    case EstadoPedido::repartidorEnPuerta: return {u"En puerta"_s, azul()};
    case EstadoPedido::entregado: return {u"Entregado"_s, verde()};
    case EstadoPedido::cancelado: return {u"Cancelado"_s, rojo()};
    }
    // Reached only by a value outside the enumerators, which falls back to the first state's pill.
    return {u"Recibido"_s, gris()};
}

QString PedidosCardReglas::modalidad(const Venta& v) {
    switch (v.tipoEntrega) {
    case TipoEntrega::local: return u"Local"_s;
    case TipoEntrega::llevar: {
        const QString sub = v.subTipoEntrega.value_or(QString());
        if (sub == u"domicilio"_s) return u"Para llevar (Envío)"_s;
        if (sub == u"pasa"_s) return u"Para recoger"_s;
        return u"Para llevar"_s;
    }
    case TipoEntrega::domicilio: return u"Domicilio"_s;
    case TipoEntrega::agendar: return u"Agenda"_s;
    }
    return u"Local"_s;
}

QColor PedidosCardReglas::colorModalidad(const Venta& v) {
    using namespace PedidosPalette;
    switch (v.tipoEntrega) {
    case TipoEntrega::local: return cian();
    case TipoEntrega::llevar: return naranja();
    case TipoEntrega::domicilio: return violeta();
    case TipoEntrega::agendar: return ambar();
    }
    return cian();
}

QString PedidosCardReglas::iconoModalidad(const Venta& v) {
    // Tested before the switch, where a pick-up would otherwise get the package glyph of its
    // take-away type.
    if (esRecoger(v)) return AppGlyphs::store();
    switch (v.tipoEntrega) {
    case TipoEntrega::local: return AppGlyphs::utensils();
    case TipoEntrega::llevar: return AppGlyphs::package();
    case TipoEntrega::domicilio: return AppGlyphs::truck();
    case TipoEntrega::agendar: return AppGlyphs::calendar();
    }
    return AppGlyphs::utensils();
}

// An unpaid sale shows "Por cobrar" whatever its method; without a method there is no pill at all.
std::optional<PedidosCardReglas::Pill> PedidosCardReglas::pago(const Venta& v) {
    using namespace PedidosPalette;
    if (v.estadoVenta == EstadoVenta::pendientePago) return Pill{u"Por cobrar"_s, textoPorCobrar()};
    if (!v.metodoPago) return std::nullopt;
    // A debt of a cent or less counts as settled, which absorbs rounding in the doubles: 500 with
    // 499.995 paid is "Crédito Liquidado", while 500 with 300 paid is "Pagado (En Crédito)".
    // Overpayment is clamped to zero.
    if (*v.metodoPago == MetodoPago::credito)
        return Pill{std::max(v.total - v.montoPagado, 0.0) > 0.01 ? u"Pagado (En Crédito)"_s : u"Crédito Liquidado"_s,
                    textoCredito()};
    return Pill{v.metodoPago->toDb(), textoSuave()};
}

QString PedidosCardReglas::subtitulo(const Venta& v, const std::optional<QString>& responsable) {
    QStringList partes{modalidad(v)};
    const bool conMesa = v.idMesa && !v.idMesa->isEmpty();
    // A blank table name falls back to the id, so table 4 reads "Local · Mesa 4".
    if (conMesa) partes.append(lleno(v.nombreMesa) ? *v.nombreMesa : u"Mesa "_s + *v.idMesa);
    if (v.nombreClienteMostrador && !v.nombreClienteMostrador->isEmpty()) partes.append(*v.nombreClienteMostrador);
    // The responsible person is named only for an order with a table or a tip.
    if (responsable && (conMesa || v.propina > 0)) partes.append(*responsable);
    return partes.join(u" · "_s);
}

QString PedidosCardReglas::hora(const QDateTime& t) {
    const QTime h = t.toLocalTime().time();
    // Hours 0 and 12 both read 12: 00:05 gives "12:05 AM" and 13:45 gives "01:45 PM".
    const int h12 = h.hour() % 12 == 0 ? 12 : h.hour() % 12;
    return u"%1:%2 %3"_s.arg(h12, 2, 10, QLatin1Char('0'))
        .arg(h.minute(), 2, 10, QLatin1Char('0'))
        .arg(h.hour() < 12 ? u"AM"_s : u"PM"_s);
}

QString PedidosCardReglas::articulos(const Venta& v) {
    return Formato::conteo(v.detalles.size(), u"art."_s, u"arts."_s);
}

// The order of the appends is the order of the chips, with charging first and cancelling last.
QList<PedidosCardReglas::Chip> PedidosCardReglas::acciones(const Venta& v, const std::optional<UserRole>& rol) {
    using namespace PedidosPalette;
    QList<Chip> out;
    if (cancelado(v)) return out;
    const bool porCobrar = v.estadoVenta == EstadoVenta::pendientePago;
    const bool pagado = v.estadoVenta == EstadoVenta::pagada;
    // An unknown role is not staff, so it is offered neither editing nor cancelling.
    const bool personal = rol && (rol->esAdministrador() || *rol == UserRole::cajero);
    // Only the waiter is barred from charging; an unknown role still gets the chip.
    if (porCobrar && !(rol && *rol == UserRole::mesero)) out.append({Accion::cobrar, u"Cobrar"_s, verde()});
    if (porCobrar) out.append({Accion::precuenta, u"Precuenta"_s, pizarra()});
    // A pick-up moves from notifying to handing over by its order state alone, paid or not. Other
    // orders must be paid first, and those with a vehicle get no delivery chip here.
    if (esRecoger(v)) {
        if (v.estadoPedido == EstadoPedido::preparado)
            out.append({Accion::entregarAlCliente, u"Entregar al cliente"_s, cielo()});
        else if (v.estadoPedido != EstadoPedido::entregado)
            out.append({Accion::notificarPreparado, u"Notificar preparado"_s, morado()});
    } else if (pagado && v.estadoPedido != EstadoPedido::entregado && !PedidosTabX::tieneVehiculo(v)) {
        if (PedidosTabX::esEnvio(v)) out.append({Accion::entregarARepartidor, u"Entregar a Repartidor"_s, cielo()});
        else out.append({Accion::entregar, u"Entregar"_s, cielo()});
    }
    // Needs a phone number but depends on neither role nor payment.
    if (lleno(v.telefonoCliente)) out.append({Accion::whatsapp, u"WhatsApp"_s, verde()});
    if (personal) {
        out.append({Accion::editar, u"Editar"_s, pizarra()});
        out.append({Accion::cancelar, u"Cancelar"_s, rojo()});
    }
    return out;
}
