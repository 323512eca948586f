/*
 * Converts one share of a split to and from a JSON object, using the same four keys both ways.
 * Reading is lenient with texts and strict with numbers.
 */
#include "domain/entities/prorrateo_item.h"

#include "domain/errors/format_exception.h"

#include <QtCore/QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// Missing and null become an empty text; arrays and objects become compact JSON.
QString textForm(const QJsonValue& v) {
    if (v.isUndefined() || v.isNull()) return QString();
    if (v.isString()) return v.toString();
    if (v.isBool()) return v.toBool() ? u"true"_s : u"false"_s;
    // 17 significant digits let a double be read back exactly: 5 gives "5", but 0.1 gives
    // "0.10000000000000001".
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 17);
    if (v.isArray()) return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

double numberOf(const QJsonObject& map, const QString& key) {
    const QJsonValue v = map.value(key);
    if (v.isUndefined() || v.isNull()) return 0;
    // A number written as text, such as "50", is rejected too; only a missing or null value counts
    // as 0.
    if (!v.isDouble()) throw FormatException(u"Reparto inválido: \"%1\" debe ser un número"_s.arg(key));
    return v.toDouble();
}

}  // namespace

ProrrateoItem ProrrateoItem::fromMap(const QJsonObject& map) {
    ProrrateoItem item;
    item.idGrupo = textForm(map.value(u"id_grupo"_s));
    item.nombreGrupo = textForm(map.value(u"nombre_grupo"_s));
    item.porcentaje = numberOf(map, u"porcentaje"_s);
    item.monto = numberOf(map, u"monto"_s);
    return item;
}

QJsonObject ProrrateoItem::toMap() const {
    return QJsonObject{{u"id_grupo"_s, idGrupo},
                       {u"nombre_grupo"_s, nombreGrupo},
                       {u"porcentaje"_s, porcentaje},
                       {u"monto"_s, monto}};
}
