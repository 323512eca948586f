/*
 * Turns a sale into labelled amounts and item texts, without touching a widget. markupPedido
 * decides whether the order carries a markup, and both item and lineas rely on it. lineas appends
 * the parts in display order and leaves out the optional ones that do not apply, while conSaldo
 * and lineasSaldo derive the debt with the same formula. The functions are static and keep no
 * state, so the caller passes the sale each time.
 */
#include "presentation/screens/pedidos/pedido_totales_reglas.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>

#include "core/utils/money.h"
#include "presentation/screens/caja/corte_caja_formato.h"

using namespace Qt::StringLiterals;

double PedidoTotalesReglas::markupPedido(const Venta& v) {
    // A stored gain wins. Without one, a subtotal of 120 over a totalPos of 100 gives 20.
    if (v.gananciaMarkup > 0) return v.gananciaMarkup;
    if (v.totalPos && v.subtotal > *v.totalPos) return v.subtotal - *v.totalPos;
    return 0;
}

PedidoTotalesReglas::Item PedidoTotalesReglas::item(const Venta& v, const DetalleVenta& d, const Drafts& drafts) {
    Item it;
    const auto draft = drafts.constFind(d.idDetalle);
    const bool conDraft = draft != drafts.constEnd();
    it.nombre = conDraft && !draft->nombreProducto.isEmpty() ? draft->nombreProducto : u"(producto)"_s;
    if (conDraft && draft->nombreVariante && !draft->nombreVariante->isEmpty())
        it.nombre += u" ("_s + *draft->nombreVariante + u")"_s;
    QStringList nombres;
    for (const QJsonObject& o : d.opciones) {
        // A missing or non-text "nombre" reads as an empty string and is skipped, so the join
        // leaves no stray separators.
        const QString n = o.value(u"nombre"_s).toString();
        if (!n.isEmpty()) nombres.append(n);
    }
    it.opciones = nombres.join(u" · "_s);
    it.nota = d.notasCocina.value_or(QString());
    // The draft's cost at point-of-sale prices, else the line's own.
    std::optional<double> costo = conDraft ? draft->costoOriginal : std::nullopt;
    if (!costo) costo = d.subtotalPos;
    const double markup = markupPedido(v);
    // With a single line the order's cost can stand for the line's; with several, nothing here
    // tells how it splits between them.
    if (!costo && v.detalles.size() == 1 && markup > 0) costo = v.totalPos.value_or(v.subtotal);
    // Both fields are set together or stay empty. A line of 60 that cost 50 gets a markup of 10; a
    // cost of 0, above 60 or within kEpsilon of it gives none.
    if (costo && *costo > 0 && *costo < d.subtotal - Money::kEpsilon) {
        it.costoOriginal = *costo;
        it.markup = d.subtotal - *costo;
    }
    return it;
}

QList<PedidoTotalesReglas::Linea> PedidoTotalesReglas::lineas(const Venta& v, const std::optional<QString>& atendio) {
    QList<Linea> out;
    const double markup = markupPedido(v);
    if (markup > 0) {
        out.append({u"Costo original"_s, v.totalPos.value_or(v.subtotal)});
        out.append({u"Markup"_s, markup});
    } else {
        out.append({u"Subtotal"_s, v.subtotal});
    }
    if (v.descuento > 0) out.append({u"Descuento"_s, v.descuento, true, false, false, Tono::verde});
    if (v.descuentoPuntos > 0) out.append({u"Puntos canjeados"_s, v.descuentoPuntos, true, false, false, Tono::verde});
    if (v.costoEnvio > 0) out.append({u"Envío"_s, v.costoEnvio});
    if (v.cargoExtra > 0) {
        const QString concepto = v.cargoExtraConcepto.value_or(QString()).trimmed();
        // A blank concept falls back to the percentage as a whole number: 12.5 reads "Cargo extra
        // (13%)".
        const QString etiqueta =
            !concepto.isEmpty() ? concepto
            : v.cargoExtraPorcentaje > 0
                ? u"Cargo extra ("_s + QString::number(std::llround(v.cargoExtraPorcentaje)) + u"%)"_s
                : u"Cargo extra"_s;
        out.append({etiqueta, v.cargoExtra});
    }
    if (v.propina > 0)
        out.append({atendio ? u"Propina ("_s + *atendio + u")"_s : u"Propina"_s, v.propina, false, false, false,
                    Tono::azul});
    // Rounding can go either way, hence the absolute value; the amount keeps its own sign and
    // negativo stays false.
    if (std::fabs(v.redondeo) > Money::kEpsilon) out.append({u"Redondeo"_s, v.redondeo});
    out.append({u"Total"_s, v.total, false, true, false, Tono::normal, false});
    if (v.cambio && *v.cambio > 0) out.append({u"Cambio"_s, *v.cambio, false, false, true, Tono::normal, false});
    return out;
}

bool PedidoTotalesReglas::conSaldo(const Venta& v, const QList<MovimientoCaja>& abonos) {
    // Paying 120 on a total of 100 clamps to 0, so an overpayment is not shown as a debt.
    return !abonos.isEmpty() || std::max(v.total - v.montoPagado, 0.0) > 0;
}

QList<PedidoTotalesReglas::Linea> PedidoTotalesReglas::lineasSaldo(const Venta& v, const QList<MovimientoCaja>& abonos) {
    QList<Linea> out;
    for (const MovimientoCaja& a : abonos)
        out.append({etiquetaAbono(a.creadoEn), a.monto, true, false, true, Tono::verde, false});
    // Taken from montoPagado and not from the sum of abonos.
    const double restante = std::max(v.total - v.montoPagado, 0.0);
    out.append({u"Restante"_s, restante, false, true, false, restante > 0 ? Tono::rojo : Tono::verde, false});
    return out;
}

QString PedidoTotalesReglas::etiquetaAbono(const QDateTime& t) {
    static const char* const kMeses[] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun",
                                         "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};
    const QDateTime local = t.toLocalTime();
    // An invalid date has month 0; the clamp keeps the index inside the table. March gives 3 - 1 =
    // 2, "Mar".
    return u"Abono ("_s + QString::number(local.date().day()) + u" "_s +
           QString::fromLatin1(kMeses[std::clamp(local.date().month(), 1, 12) - 1]) + u" "_s +
           CorteCajaFormato::hora(t) + u")"_s;
}
