/*
 * Maps coupons between rows and the domain entity. Reading is strict about identity, texts, stock
 * limit and creation date, which fail when absent, and fills defaults for the rest. Writing builds
 * one map for both insert and update.
 */
#include "data/models/cupon_model.h"

#include "data/models/row_reader.h"

namespace {
// Turns an absent text into a failure that names the column; the dereference relies on fail not
// returning.
QString text(const RowReader& r, const char* key) {
    const auto t = r.optText(QString::fromLatin1(key));
    if (!t) r.fail(QString::fromLatin1(key), QStringLiteral("un texto"));
    return *t;
}
}  // namespace

Cupon CuponModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("cupones"));
    Cupon c;
    c.idCupon = r.requiredText(QStringLiteral("id_cupon"));
    c.idNegocio = text(r, "id_negocio");
    c.nombre = text(r, "nombre");
    c.codigo = text(r, "codigo");
    c.tipoDescuento = text(r, "tipo_descuento");
    c.valor = r.lenientNumber(QStringLiteral("valor")).value_or(0);
    c.compraMinima = r.lenientNumber(QStringLiteral("compra_minima")).value_or(0);
    c.fechaLimite = r.optLocalDateTime(QStringLiteral("fecha_limite"));
    // The stock limit has no default, unlike stock_usado, which starts at 0 when absent.
    const auto stock = r.optWholeNumber(QStringLiteral("stock_maximo"));
    if (!stock) r.fail(QStringLiteral("stock_maximo"), QStringLiteral("un número entero"));
    c.stockMaximo = *stock;
    c.stockUsado = r.optWholeNumber(QStringLiteral("stock_usado")).value_or(0);
    c.publicadoB2c = r.optBool(QStringLiteral("publicado_b2c")).value_or(false);
    // An absent activo means active, while an absent publicado_b2c means not published.
    c.activo = r.optBool(QStringLiteral("activo")).value_or(true);
    c.idCliente = r.optText(QStringLiteral("id_cliente"));
    const auto creado = r.optLocalDateTime(QStringLiteral("creado_en"));
    if (!creado) r.fail(QStringLiteral("creado_en"), QStringLiteral("una fecha ISO-8601"));
    c.creadoEn = *creado;
    return c;
}

QJsonObject CuponModel::toJson(const Cupon& c) {
    QJsonObject o;
    // A new coupon has an empty id, so the key is left out instead of sending an empty text.
    if (!c.idCupon.isEmpty()) o.insert(QStringLiteral("id_cupon"), c.idCupon);
    o.insert(QStringLiteral("id_negocio"), c.idNegocio);
    o.insert(QStringLiteral("nombre"), c.nombre);
    o.insert(QStringLiteral("codigo"), c.codigo);
    o.insert(QStringLiteral("tipo_descuento"), c.tipoDescuento);
    o.insert(QStringLiteral("valor"), c.valor);
    o.insert(QStringLiteral("compra_minima"), c.compraMinima);
    // The deadline is read as local time and written in UTC; none is sent as an explicit null, as
    // is id_cliente.
    o.insert(QStringLiteral("fecha_limite"),
             c.fechaLimite ? QJsonValue(RowReader::toIsoUtc(*c.fechaLimite)) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("stock_maximo"), c.stockMaximo);
    o.insert(QStringLiteral("stock_usado"), c.stockUsado);
    o.insert(QStringLiteral("publicado_b2c"), c.publicadoB2c);
    o.insert(QStringLiteral("activo"), c.activo);
    o.insert(QStringLiteral("id_cliente"), c.idCliente ? QJsonValue(*c.idCliente) : QJsonValue(QJsonValue::Null));
    return o;
}
