/*
 * Stores a queued charge as compact JSON text and rebuilds it. toText wraps toJson and fromText
 * wraps fromJson, so the key names must stay the same on both sides or queued texts stop reading.
 * The method and the three cash amounts are mandatory, while later keys are read leniently.
 */
#include "data/models/cobro_encolado_model.h"
#include "data/models/json_text.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include "domain/errors/format_exception.h"

using namespace Qt::StringLiterals;

namespace {


// A missing key yields an undefined value, which is not a double, so it throws just like a numeric
// text such as "12.5".
double requerido(const QJsonObject& m, const QString& key) {
    const QJsonValue v = m.value(key);
    if (!v.isDouble()) throw FormatException(u"cobro encolado: '"_s + key + u"' debe ser un número"_s);
    return v.toDouble();
}

// Missing and null both read as none; any other kind that is not text throws.
std::optional<QString> texto(const QJsonObject& m, const QString& key) {
    const QJsonValue v = m.value(key);
    if (v.isNull() || v.isUndefined()) return std::nullopt;
    if (!v.isString()) throw FormatException(u"cobro encolado: '"_s + key + u"' debe ser texto"_s);
    return v.toString();
}

}  // namespace

QJsonObject CobroEncoladoModel::toJson(const CobroEncolado& c) {
    QJsonObject m{{u"metodoPago"_s, c.metodoPago.toDb()}, {u"montoRecibido"_s, c.montoRecibido},
                  {u"redondeo"_s, c.redondeo},           {u"cambio"_s, c.cambio},
                  {u"idCorte"_s, JsonText::orNull(c.idCorte)},      {u"idCupon"_s, JsonText::orNull(c.idCupon)},
                  {u"descuento"_s, c.descuento}};
    // Unset optionals and empty collections from here on leave their key out, whereas idCorte and
    // idCupon are in every map.
    if (c.total) m.insert(u"total"_s, *c.total);
    if (c.idCobro) m.insert(u"idCobro"_s, *c.idCobro);
    if (!c.precios.isEmpty()) {
        QJsonObject precios;
        for (auto it = c.precios.cbegin(); it != c.precios.cend(); ++it) precios.insert(it.key(), it.value());
        m.insert(u"precios"_s, precios);
    }
    if (!c.idsVentasAdicionales.isEmpty())
        m.insert(u"idsVentasAdicionales"_s, QJsonArray::fromStringList(c.idsVentasAdicionales));
    return m;
}

CobroEncolado CobroEncoladoModel::fromJson(const QJsonObject& m) {
    CobroEncolado c;
    const auto metodo = texto(m, u"metodoPago"_s);
    if (!metodo) throw FormatException(u"cobro encolado: falta 'metodoPago'"_s);
    try {
        // Only a method text that fromDb rejects falls back to cash; a missing one has already
        // thrown outside this try.
        c.metodoPago = MetodoPago::fromDb(*metodo);
    } catch (const std::exception&) {
        c.metodoPago = MetodoPago::efectivo;
    }
    c.montoRecibido = requerido(m, u"montoRecibido"_s);
    c.redondeo = requerido(m, u"redondeo"_s);
    c.cambio = requerido(m, u"cambio"_s);
    c.idCorte = texto(m, u"idCorte"_s);
    c.idCupon = texto(m, u"idCupon"_s);
    const QJsonValue d = m.value(u"descuento"_s);
    // An absent or non-numeric discount reads 0 instead of throwing.
    c.descuento = d.isDouble() ? d.toDouble() : 0;
    const QJsonValue t = m.value(u"total"_s);
    if (t.isDouble()) c.total = t.toDouble();
    c.idCobro = texto(m, u"idCobro"_s);
    // toObject gives an empty object for a missing or wrong-typed value, so the loop simply does
    // not run; entries that are not numbers are skipped.
    const QJsonObject precios = m.value(u"precios"_s).toObject();
    for (auto it = precios.constBegin(); it != precios.constEnd(); ++it)
        if (it.value().isDouble()) c.precios.insert(it.key(), it.value().toDouble());
    for (const QJsonValue& id : m.value(u"idsVentasAdicionales"_s).toArray())
        if (id.isString()) c.idsVentasAdicionales.append(id.toString());
    return c;
}

QString CobroEncoladoModel::toText(const CobroEncolado& c) {
    return QString::fromUtf8(QJsonDocument(toJson(c)).toJson(QJsonDocument::Compact));
}

CobroEncolado CobroEncoladoModel::fromText(const QString& text) {
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    // Malformed text parses to a null document, so it fails here together with valid JSON whose
    // root is an array.
    if (!doc.isObject()) throw FormatException(u"cobro encolado ilegible"_s);
    return fromJson(doc.object());
}
