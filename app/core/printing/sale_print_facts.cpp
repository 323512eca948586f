/*
 * Derives from a sale the facts its printed documents share: whether it is a delivery, which phone
 * to show, and the texts for lines, options and vehicle. The functions only read their arguments
 * and hold no state. Both option summaries are built on the same grouping, so they agree on counts
 * and order. Missing data gives an empty string, an empty optional or a default name.
 */
#include "core/printing/sale_print_facts.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonValue>

#include "core/printing/print_text.h"
#include "data/models/json_text.h"
#include "domain/entities/cliente_vehiculo.h"

using namespace Qt::StringLiterals;

namespace SalePrintFacts {

namespace {

struct Grupo {
    QString nombre;
    int cuenta = 0;
    double extra = 0;
};

// Merges repeated options by exact name in a list, not a map, so that order of first appearance
// survives. Two "Queso" at 10 each become one group with cuenta 2 and extra 20.
QList<Grupo> agrupar(const DetalleVenta& linea) {
    QList<Grupo> grupos;
    for (const QJsonObject& o : linea.opciones) {
        const QString nombre = JsonText::of(o.value(u"nombre"_s));
        // An option without a name is dropped together with its extra price.
        if (nombre.isEmpty()) continue;
        const QJsonValue precio = o.value(u"precioExtra"_s);
        // The price may be stored as a number or as text; a missing or unreadable one counts as 0.
        const double extra = precio.isDouble() ? precio.toDouble() : precio.toString().toDouble();
        auto it = std::find_if(grupos.begin(), grupos.end(), [&](const Grupo& g) { return g.nombre == nombre; });
        if (it == grupos.end()) {
            grupos.append({nombre, 1, extra});
        } else {
            ++it->cuenta;
            it->extra += extra;
        }
    }
    return grupos;
}

}  // namespace

bool hasText(const std::optional<QString>& s) { return s && !s->trimmed().isEmpty(); }

// Unlike hasText this does not trim, so an id made of blanks counts as a table.
bool hasTable(const Venta& v) { return v.idMesa && !v.idMesa->isEmpty(); }

bool isDelivery(const Venta& v) {
    if (v.tipoEntrega == TipoEntrega::domicilio) return true;
    if (v.tipoEntrega != TipoEntrega::llevar) return false;
    // For llevar the subtype decides first. Only when it is neither "domicilio" nor "pasa",
    // compared exactly, does a non-empty address or a fee above 0 make the sale a delivery.
    const QString sub = v.subTipoEntrega.value_or(QString());
    if (sub == u"domicilio") return true;
    if (sub == u"pasa") return false;
    return (v.direccionEntregaSnapshot && !v.direccionEntregaSnapshot->isEmpty()) || v.costoEnvio > 0;
}

std::optional<QString> customerPhone(const Venta& v, const std::optional<QString>& telefonoNegocio) {
    if (!hasText(v.telefonoCliente)) return std::nullopt;
    // Without a business phone isSamePhone answers false, so the customer's phone is kept.
    if (PrintText::isSamePhone(v.telefonoCliente, telefonoNegocio)) return std::nullopt;
    return v.telefonoCliente->trimmed();
}

QString lineName(const DraftsPorDetalle& drafts, const DetalleVenta& linea) {
    const auto it = drafts.constFind(linea.idDetalle);
    if (it == drafts.constEnd()) return u"Producto"_s;
    QString nombre = it->nombreProducto;
    if (it->nombreVariante && !it->nombreVariante->isEmpty()) nombre += u" ("_s + *it->nombreVariante + u')';
    return nombre;
}

QString optionNames(const DetalleVenta& linea) {
    QStringList partes;
    for (const Grupo& g : agrupar(linea))
        partes << (g.cuenta > 1 ? QString::number(g.cuenta) + u"x "_s + g.nombre : g.nombre);
    return partes.join(u", "_s);
}

QString optionsWithExtras(const DetalleVenta& linea) {
    QStringList partes;
    for (const Grupo& g : agrupar(linea)) {
        QString t = g.cuenta >= 2 ? QString::number(g.cuenta) + u"x "_s + g.nombre : g.nombre;
        // The amount is the sum for the group, not the unit price: two at 10 print "2x Queso
        // (+$20.00)". Zero and negative sums are not shown.
        if (g.extra > 0) t += u" (+$"_s + PrintText::fixed2(g.extra) + u')';
        partes << t;
    }
    return partes.join(u", "_s);
}

// A snapshot counts even when it has no fields; the id must hold more than blanks.
bool hasVehicle(const Venta& v) { return v.vehiculoSnapshot.has_value() || hasText(v.idVehiculoCliente); }

QString vehicleSizeAndMats(const Venta& v) {
    QString t;
    if (v.vehiculoSnapshot) {
        QString etiqueta;
        try {
            // fromSnapshot reads the whole vehicle and can throw over one bad field. The handler
            // then reads only the size field, taking "sedan" when that is absent or not text, so
            // the document still prints.
            etiqueta = ClienteVehiculo::fromSnapshot(*v.vehiculoSnapshot).tamanoLegible();
        } catch (const std::exception& e) {
            // A snapshot with a malformed mats count still names its size class.
            qDebug().noquote() << u"[PrintService] Vehículo sin leer: "_s + QString::fromUtf8(e.what());
            etiqueta = ClienteVehiculo::tamanoLegibleDe(
                v.vehiculoSnapshot->value(u"tipo_tamano"_s).toString(u"sedan"_s));
        }
        if (!etiqueta.isEmpty()) t = u"Tipo: "_s + etiqueta;
    }
    if (v.numeroTapetes > 0) {
        if (!t.isEmpty()) t += u" | "_s;
        t += u"Tapetes: "_s + QString::number(v.numeroTapetes);
    }
    return t;
}

std::optional<QString> receptionNotes(const Venta& v) {
    // A blank note on the sale does not hide the one in the snapshot.
    if (hasText(v.observacionesRecepcion)) return v.observacionesRecepcion->trimmed();
    if (v.vehiculoSnapshot) {
        const QString n = JsonText::of(v.vehiculoSnapshot->value(u"notas"_s)).trimmed();
        if (!n.isEmpty()) return n;
    }
    return std::nullopt;
}

}  // namespace SalePrintFacts
