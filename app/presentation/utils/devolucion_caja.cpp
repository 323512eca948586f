#include "presentation/utils/devolucion_caja.h"

#include <QtCore/QDebug>

#include "core/utils/money.h"
#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;

QString textoDevolucion(const Venta& venta, double monto) {
    return u"Devuelve $"_s + Money::fixed2(monto) + u" en efectivo al cliente (pedido #"_s + venta.folio + u')';
}

QCoro::Task<> registrarDevolucionEnCaja(CajaDevolucion caja, AvisoDevolucion aviso, Venta venta, double monto) {
    std::optional<CorteCaja> corte = caja.cortePropio ? caja.cortePropio() : std::nullopt;
    if (!corte && caja.cortesAbiertos) {
        const QList<CorteCaja> abiertos = caja.cortesAbiertos();
        if (!abiertos.isEmpty()) corte = abiertos.first();
    }
    if (corte && caja.registrarMovimientoCaja) {
        // A refund of a sale of this same session adjusts that sale; the close leaves it out of its cash.
        const bool mismaSesion = venta.idCorte && *venta.idCorte == corte->idCorte;
        try {
            co_await caja.registrarMovimientoCaja(u"Reembolso por cancelación · pedido #"_s + venta.folio,
                                                  TipoMovimientoCaja::reembolso, monto,
                                                  mismaSesion ? std::optional<QString>(u"ajuste_venta"_s)
                                                              : std::nullopt);
        } catch (const std::exception& e) {
            qWarning().noquote() << u"[DevolucionCaja] No se pudo registrar el reembolso: "_s + errorText(e);
        }
    }
    if (aviso) aviso(textoDevolucion(venta, monto), 6000);
}
