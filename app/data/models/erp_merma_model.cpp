/*
 * Builds a stock loss from its row and the product, variant and profile rows embedded in it. Ids
 * and notes are taken in text form, amounts and names are read strictly, and the display names
 * prefer the embedded rows over the flat columns.
 */
#include "data/models/erp_merma_model.h"

#include "core/utils/clock.h"
#include "data/models/erp_strict_reader.h"

using namespace Qt::StringLiterals;

namespace {

// The embed's member when the row embeds an object, else the flat column.
std::optional<QString> nombre(const QJsonObject& row, const ErpStrictReader& r, const QString& embed,
                              const QStringList& members, const QString& flat) {
    const QJsonValue e = row.value(embed);
    if (!e.isObject()) return r.optText(flat);
    // The reader keeps a reference to its row, so this object needs a name and must outlive the
    // reader.
    const QJsonObject obj = e.toObject();
    const ErpStrictReader er(obj, embed);
    for (const QString& m : members)
        if (auto v = er.optText(m)) return v;
    // An embedded object without a usable name ends here with none; the flat column is not
    // consulted.
    return std::nullopt;
}

}  // namespace

ErpMerma ErpMermaModel::fromMap(const QJsonObject& row) {
    const ErpStrictReader r(row, u"erp_mermas"_s);
    // Taken once, so a row lacking both dates gets the same instant in each.
    const QDateTime now = Clock::now();
    ErpMerma m;
    m.idMerma = r.textForm(u"id_merma"_s).value_or(QString());
    m.idNegocio = r.textForm(u"id_negocio"_s).value_or(QString());
    m.idGrupo = r.textForm(u"id_grupo"_s);
    m.idProducto = r.textForm(u"id_producto"_s).value_or(QString());
    m.nombreProducto = nombre(row, r, u"productos"_s, {u"nombre"_s}, u"nombre_producto"_s);
    m.idVariante = r.textForm(u"id_variante"_s);
    m.nombreVariante = nombre(row, r, u"producto_variantes"_s, {u"nombre_variante"_s}, u"nombre_variante"_s);
    m.cantidad = r.real(u"cantidad"_s);
    m.costoUnitario = r.real(u"costo_unitario"_s);
    // A stored total wins, even 0. Without one, 3 units at 12.5 give 37.5.
    m.totalPerdida = r.optReal(u"total_perdida"_s).value_or(m.cantidad * m.costoUnitario);
    m.motivo = ErpMotivoMerma::fromString(r.textForm(u"motivo"_s));
    m.notas = r.textForm(u"notas"_s);
    m.descontoStock = r.boolean(u"desconto_stock"_s, true);
    m.idUsuario = r.textForm(u"id_usuario"_s);
    m.nombreUsuario = nombre(row, r, u"profiles"_s, {u"display_name"_s, u"nombre"_s}, u"nombre_usuario"_s);
    m.fecha = r.lenientDateTime(u"fecha"_s).value_or(now);
    m.creadoEn = r.lenientDateTime(u"creado_en"_s).value_or(now);
    return m;
}
