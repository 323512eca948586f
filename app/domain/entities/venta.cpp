/*
 * Makes changed copies of a sale and turns its stored amounts and vehicle snapshot into values to
 * show. The vehicle methods read the snapshot through snapshotText, which flattens a JSON value to
 * text, and they leave out what is blank. They give none instead of an empty string, so a caller
 * needs a single test.
 */
#include "domain/entities/venta.h"

#include "core/utils/money.h"

namespace {

// Numbers are accepted as well as strings, so a plate stored as the number 12345 still reads as
// "12345"; null, missing, array and object values give an empty string.
QString snapshotText(const QJsonObject& snapshot, const QString& key) {
    const QJsonValue v = snapshot.value(key);
    if (v.isNull() || v.isUndefined()) return {};
    if (v.isString()) return v.toString();
    // The default precision of six digits would turn 1234567 into 1.23457e+06.
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 16);
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

QString etiquetaTamano(const QString& tipo) {
    static const QList<QPair<QString, QString>> labels = {
        {QStringLiteral("compacto"), QStringLiteral("Compacto")},
        {QStringLiteral("sedan"), QStringLiteral("Sedán")},
        {QStringLiteral("suv_chica"), QStringLiteral("SUV Chica")},
        {QStringLiteral("suv_grande"), QStringLiteral("SUV Grande")},
        {QStringLiteral("suv_xl"), QStringLiteral("SUV XL")},
        {QStringLiteral("pickup_sencilla"), QStringLiteral("Pick up sencilla")},
        {QStringLiteral("pickup_doble"), QStringLiteral("Pick up doble")},
        {QStringLiteral("van"), QStringLiteral("Van")},
    };
    for (const auto& [key, label] : labels)
        if (key == tipo) return label;
    // An unlisted type is shown as stored, so a new one still appears before it has a label.
    return tipo;
}

}  // namespace

// No amount is recalculated: a patch with a new subtotal but no total leaves the old total, and so
// the total that saldoPendiente reads, unchanged.
Venta Venta::copyWith(const Patch& p) const {
    Venta v = *this;
    if (p.cambio) v.cambio = p.cambio;
    if (p.costoEnvio) v.costoEnvio = *p.costoEnvio;
    if (p.descuento) v.descuento = *p.descuento;
    if (p.descuentoPuntos) v.descuentoPuntos = *p.descuentoPuntos;
    if (p.detalles) v.detalles = *p.detalles;
    if (p.esRedondeoConPuntos) v.esRedondeoConPuntos = *p.esRedondeoConPuntos;
    if (p.estadoPedido) v.estadoPedido = *p.estadoPedido;
    if (p.estadoVenta) v.estadoVenta = *p.estadoVenta;
    if (p.idCorte) v.idCorte = p.idCorte;
    if (p.idCupon) v.idCupon = p.idCupon;
    if (p.metodoPago) v.metodoPago = p.metodoPago;
    if (p.montoPagado) v.montoPagado = *p.montoPagado;
    if (p.montoRecibido) v.montoRecibido = p.montoRecibido;
    if (p.nombreRepartidor) v.nombreRepartidor = p.nombreRepartidor;
    if (p.puntosCanjeados) v.puntosCanjeados = *p.puntosCanjeados;
    if (p.puntosGanados) v.puntosGanados = *p.puntosGanados;
    if (p.redondeo) v.redondeo = *p.redondeo;
    if (p.subtotal) v.subtotal = *p.subtotal;
    if (p.total) v.total = *p.total;
    return v;
}

double Venta::saldoPendiente() const { return Money::clampZero(total - montoPagado); }

std::optional<QString> Venta::vehiculoDescripcion() const {
    if (!vehiculoSnapshot) return std::nullopt;
    const QJsonObject& s = *vehiculoSnapshot;
    QStringList parts;
    // Trimming drops the joining space when either part is missing, and leaves nothing when both
    // are.
    const QString nombre = (snapshotText(s, QStringLiteral("marca_modelo")) + QLatin1Char(' ') +
                            snapshotText(s, QStringLiteral("color"))).trimmed();
    if (!nombre.isEmpty()) parts << nombre;
    const QString tipo = snapshotText(s, QStringLiteral("tipo_tamano"));
    if (!tipo.isEmpty()) parts << QLatin1Char('(') + etiquetaTamano(tipo) + QLatin1Char(')');
    const QString placa = snapshotText(s, QStringLiteral("placa")).trimmed();
    if (!placa.isEmpty()) parts << QStringLiteral("Placa: ") + placa.toUpper();
    // Only non-empty parts are in the list, so no separator is left dangling: type "sedan" and
    // plate "abc123" alone give "(Sedán) · Placa: ABC123".
    const QString line = parts.join(QStringLiteral(" \u00B7 ")).trimmed();
    if (line.isEmpty()) return std::nullopt;
    return line;
}

std::optional<QString> Venta::vehiculoFotoUrl() const {
    if (!vehiculoSnapshot) return std::nullopt;
    const QString url = snapshotText(*vehiculoSnapshot, QStringLiteral("foto_url")).trimmed();
    if (url.isEmpty()) return std::nullopt;
    return url;
}
