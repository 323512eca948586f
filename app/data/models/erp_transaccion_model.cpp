/*
 * Converts finance movements between rows and entities, and holds the date parsing and formatting
 * that the other finance models share. Reading takes most columns in text form with defaults, but
 * refuses an amount that is not a number. The cost split may arrive as a JSON list or as JSON
 * text, and the two differ in how they treat faults. Writing always emits the split as a list, so
 * a text split that was read correctly changes form when saved.
 */
#include "data/models/erp_transaccion_model.h"

#include "core/utils/instante_iso.h"

#include "core/utils/clock.h"
#include "domain/errors/format_exception.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Gives the text of any JSON value, so an id sent as the number 5 reads as "5". Objects and arrays
// become compact JSON, and only null or absent yields none.
std::optional<QString> textOf(const QJsonValue& v) {
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (v.isString()) return v.toString();
    if (v.isBool()) return v.toBool() ? u"true"_s : u"false"_s;
    // 17 significant digits are enough to restore any double exactly; the cost is that 0.1 reads
    // as 0.10000000000000001.
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 17);
    if (v.isArray()) return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

QStringList textList(const QJsonValue& v) {
    QStringList out;
    if (!v.isArray()) return out;
    // A null element becomes the word "null" instead of being dropped, so the list keeps its
    // length and positions.
    for (const QJsonValue& e : v.toArray()) out << textOf(e).value_or(u"null"_s);
    return out;
}

}  // namespace

QList<ProrrateoItem> ErpTransaccionModel::parseDistribucion(const QJsonValue& v) {
    QList<ProrrateoItem> out;
    if (v.isArray()) {
        for (const QJsonValue& e : v.toArray()) {
            // A fault in a real list reaches the caller and stops the whole movement, unlike the
            // text form below.
            if (!e.isObject()) throw FormatException(u"distribucion_prorrateo: cada elemento debe ser un objeto"_s);
            out.append(ProrrateoItem::fromMap(e.toObject()));
        }
        return out;
    }
    if (v.isString() && !v.toString().isEmpty()) {
        // A split kept as text never fails the movement.
        const QJsonDocument doc = QJsonDocument::fromJson(v.toString().toUtf8());
        // Text that is not valid JSON yields a null document, so it leaves here as well.
        if (!doc.isArray()) return {};
        try {
            for (const QJsonValue& e : doc.array()) {
                if (!e.isObject()) return {};
                out.append(ProrrateoItem::fromMap(e.toObject()));
            }
        } catch (const FormatException&) {
            // Returns a fresh empty list instead of the items gathered so far: a partial split
            // would no longer cover the whole amount.
            return {};
        }
    }
    return out;
}


std::optional<QDateTime> ErpTransaccionModel::parseFecha(const QJsonValue& value) {
    if (!value.isString()) return std::nullopt;
    QString text = value.toString().trimmed();
    if (text.isEmpty()) return std::nullopt;
    // The text is tried as it stands first; the rewriting below runs only when that fails.
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid()) {
        // Microseconds or a space separator, as the back end may write them.
        text.replace(u' ', u'T');
        static const QRegularExpression micros(u"(\\.\\d{3})\\d+"_s);
        // Keeps three decimals and drops the rest: "2024-05-10 08:30:00.123456+00:00" becomes
        // "2024-05-10T08:30:00.123+00:00". The zone is untouched because the pattern matches only
        // digits after the point.
        text.replace(micros, u"\\1"_s);
        dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    }
    if (!dt.isValid()) return std::nullopt;
    return dt;
}

QString ErpTransaccionModel::fechaIso(const QDateTime& dt) { return InstanteIso::escribir(dt); }

ErpTransaccion ErpTransaccionModel::fromMap(const QJsonObject& row) {
    ErpTransaccion t;
    t.idTransaccion = textOf(row.value(u"id_transaccion"_s)).value_or(QString());
    t.idNegocio = textOf(row.value(u"id_negocio"_s)).value_or(QString());
    t.idGrupo = textOf(row.value(u"id_grupo"_s));
    t.idCategoriaErp = textOf(row.value(u"id_categoria_erp"_s));
    t.idSubcategoriaErp = textOf(row.value(u"id_subcategoria_erp"_s));
    t.idProveedor = textOf(row.value(u"id_proveedor"_s));
    t.idUsuario = textOf(row.value(u"id_usuario"_s));
    t.descripcion = textOf(row.value(u"descripcion"_s));
    t.tipo = textOf(row.value(u"tipo"_s)).value_or(u"gasto"_s);
    t.metodoPago = textOf(row.value(u"metodo_pago"_s)).value_or(u"efectivo"_s);
    t.tipoAsignacion = textOf(row.value(u"tipo_asignacion"_s)).value_or(u"especifico"_s);
    const QJsonValue monto = row.value(u"monto"_s);
    // Null and absent are let through and become 0 below. A numeric text such as "12.50" is
    // refused, not converted.
    if (!monto.isUndefined() && !monto.isNull() && !monto.isDouble()) {
        throw FormatException(u"erp_transacciones: \"monto\" debe ser un número"_s);
    }
    t.monto = monto.toDouble(0);
    // The movement's date is mandatory in the entity, so it falls back to now, while the two
    // timestamps stay unset.
    t.fecha = parseFecha(row.value(u"fecha"_s)).value_or(Clock::now());
    t.creadoEn = parseFecha(row.value(u"creado_en"_s));
    t.actualizadoEn = parseFecha(row.value(u"actualizado_en"_s));
    t.comprobantes = textList(row.value(u"comprobantes"_s));
    t.etiquetas = textList(row.value(u"etiquetas"_s));
    t.distribucionProrrateo = parseDistribucion(row.value(u"distribucion_prorrateo"_s));
    return t;
}

QJsonObject ErpTransaccionModel::toMap(const ErpTransaccion& t) {
    auto orNull = [](const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); };
    QJsonObject m;
    if (!t.idTransaccion.isEmpty()) m.insert(u"id_transaccion"_s, t.idTransaccion);
    m.insert(u"id_negocio"_s, t.idNegocio);
    m.insert(u"id_grupo"_s, orNull(t.idGrupo));
    m.insert(u"id_categoria_erp"_s, orNull(t.idCategoriaErp));
    // Subcategory and supplier are omitted when unset, whereas group, category and user are
    // written as null. A body without these keys does not say that they were cleared.
    if (t.idSubcategoriaErp) m.insert(u"id_subcategoria_erp"_s, *t.idSubcategoriaErp);
    if (t.idProveedor) m.insert(u"id_proveedor"_s, *t.idProveedor);
    m.insert(u"id_usuario"_s, orNull(t.idUsuario));
    m.insert(u"tipo"_s, t.tipo);
    m.insert(u"monto"_s, t.monto);
    m.insert(u"fecha"_s, fechaIso(t.fecha));
    m.insert(u"descripcion"_s, orNull(t.descripcion));
    m.insert(u"metodo_pago"_s, t.metodoPago);
    m.insert(u"tipo_asignacion"_s, t.tipoAsignacion);
    QJsonArray split;
    for (const ProrrateoItem& p : t.distribucionProrrateo) split.append(p.toMap());
    m.insert(u"distribucion_prorrateo"_s, split);
    m.insert(u"comprobantes"_s, QJsonArray::fromStringList(t.comprobantes));
    m.insert(u"etiquetas"_s, QJsonArray::fromStringList(t.etiquetas));
    // The timestamps are sent only if the entity holds them, and as held: saving does not refresh
    // actualizado_en here.
    if (t.creadoEn) m.insert(u"creado_en"_s, fechaIso(*t.creadoEn));
    if (t.actualizadoEn) m.insert(u"actualizado_en"_s, fechaIso(*t.actualizadoEn));
    return m;
}
