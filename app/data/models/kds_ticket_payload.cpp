/*
 * Writes a sale draft as a kitchen-ticket node and reads such a node back as a ticket. Texts are
 * read leniently through JsonText, so a number is accepted where a text is expected, while flags,
 * quantities, lists and the creation time must have their own JSON type or the read throws. Lines
 * are stored as a map keyed by line id, and the key becomes the item's id again on reading.
 */
#include "data/models/kds_ticket_payload.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>

#include <cmath>

#include "core/utils/clock.h"
#include "data/models/json_text.h"
#include "data/models/row_reader.h"
#include "domain/errors/format_exception.h"

namespace {


// Callers rely on this not returning: they go on to use the value they have just rejected.
[[noreturn]] void fail(const QString& key, const QString& expected) {
    throw FormatException(QStringLiteral("ticket KDS: el campo '%1' debe ser %2").arg(key, expected));
}

// Missing and null both read as false, but a present value must be a real boolean; 1 or "true" is
// rejected.
bool flag(const QJsonObject& obj, const QString& key) {
    const QJsonValue v = obj.value(key);
    if (v.isNull() || v.isUndefined()) return false;
    if (!v.isBool()) fail(key, QStringLiteral("un booleano"));
    return v.toBool();
}

}  // namespace

// Works in two passes: the hash counts each trimmed name and the list keeps the order of first
// appearance, which a QHash would lose. " Queso", "Bacon", "Queso " gives "2x Queso", "Bacon".
// Names are compared with case, so "queso" would be counted apart.
QStringList KdsTicketPayload::opcionesTexto(const QList<QJsonObject>& opciones) {
    QStringList order;
    QHash<QString, int> counts;
    for (const QJsonObject& o : opciones) {
        const QString nombre = JsonText::of(o.value(QStringLiteral("nombre"))).trimmed();
        if (nombre.isEmpty()) continue;
        if (!counts.contains(nombre)) order << nombre;
        ++counts[nombre];
    }
    QStringList out;
    for (const QString& nombre : order) {
        const int n = counts.value(nombre);
        out << (n == 1 ? nombre : QString::number(n) + QStringLiteral("x ") + nombre);
    }
    return out;
}

QJsonObject KdsTicketPayload::fromDraft(const Args& a) {
    QJsonObject node;
    node.insert(QStringLiteral("folio"), a.folio);
    node.insert(QStringLiteral("tipoEntrega"), a.tipoEntrega.toDb());
    node.insert(QStringLiteral("mesa"), JsonText::orNull(a.mesa));
    node.insert(QStringLiteral("nombreCliente"), JsonText::orNull(a.nombreCliente));
    node.insert(QStringLiteral("idUsuario"), JsonText::orNull(a.idUsuario));
    // The epoch count names the same instant whatever the zone of createdAt, so no conversion is
    // needed here.
    node.insert(QStringLiteral("createdAt"), QJsonValue(qint64(a.createdAt.toMSecsSinceEpoch())));
    node.insert(QStringLiteral("prioridad"), a.prioridad);
    node.insert(QStringLiteral("entregado"), false);
    node.insert(QStringLiteral("origenVenta"), a.origenVenta.value_or(QStringLiteral("pos")));
    // These two keys are left out when there is no value, while mesa and the other optional texts
    // are written as null; toTicket reads both forms as none.
    if (a.agendadoPara) node.insert(QStringLiteral("agendadoPara"), RowReader::toIsoUtc(*a.agendadoPara));
    if (a.subTipoEntrega) node.insert(QStringLiteral("subTipoEntrega"), *a.subTipoEntrega);
    QJsonObject items;
    for (const auto& [id, line] : a.items) {
        MetaItem meta;
        // value() gives a default MetaItem for a line without an entry, so both flags are then
        // false, as they are with no metaItems at all.
        if (a.metaItems) meta = a.metaItems->value(id);
        items.insert(id, QJsonObject{
            {QStringLiteral("nombre"), line.nombreProducto},
            {QStringLiteral("variante"), JsonText::orNull(line.nombreVariante)},
            {QStringLiteral("qty"), line.cantidad},
            {QStringLiteral("opciones"), QJsonArray::fromStringList(opcionesTexto(line.opciones))},
            {QStringLiteral("notas"), JsonText::orNull(line.notas)},
            {QStringLiteral("preparado"), meta.preparado},
            {QStringLiteral("esAgregado"), meta.esAgregado},
            {QStringLiteral("idProducto"), line.idProducto},
            {QStringLiteral("idCategoria"), JsonText::orNull(line.idCategoria)},
        });
    }
    node.insert(QStringLiteral("items"), items);
    return node;
}

TicketKds KdsTicketPayload::toTicket(const QString& key, const QJsonObject& node) {
    TicketKds t;
    t.id = key;
    const QJsonValue itemsValue = node.value(QStringLiteral("items"));
    // A node without items, or with null there, gives a ticket with no lines.
    if (!itemsValue.isNull() && !itemsValue.isUndefined()) {
        if (!itemsValue.isObject()) fail(QStringLiteral("items"), QStringLiteral("un mapa"));
        const QJsonObject items = itemsValue.toObject();
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (!it.value().isObject()) fail(QStringLiteral("items.") + it.key(), QStringLiteral("un mapa"));
            const QJsonObject o = it.value().toObject();
            ItemKds item;
            item.id = it.key();
            item.nombre = JsonText::of(o.value(QStringLiteral("nombre")));
            item.variante = JsonText::opt(o.value(QStringLiteral("variante")));
            const QJsonValue qty = o.value(QStringLiteral("qty"));
            if (!qty.isNull() && !qty.isUndefined()) {
                if (!qty.isDouble()) fail(QStringLiteral("qty"), QStringLiteral("un número"));
                // Decimals are cut towards zero, so 2.9 becomes 2. A missing qty keeps the default
                // of ItemKds.
                item.qty = int(std::trunc(qty.toDouble()));
            }
            const QJsonValue opciones = o.value(QStringLiteral("opciones"));
            if (!opciones.isNull() && !opciones.isUndefined()) {
                if (!opciones.isArray()) fail(QStringLiteral("opciones"), QStringLiteral("una lista"));
                // Options come back as finished texts: "2x Queso" stays one entry and is not split
                // into a count and a name.
                for (const QJsonValue& op : opciones.toArray()) item.opciones << JsonText::of(op);
            }
            item.notas = JsonText::opt(o.value(QStringLiteral("notas")));
            item.preparado = flag(o, QStringLiteral("preparado"));
            item.esAgregado = flag(o, QStringLiteral("esAgregado"));
            item.idProducto = JsonText::opt(o.value(QStringLiteral("idProducto")));
            item.idCategoria = JsonText::opt(o.value(QStringLiteral("idCategoria")));
            t.items.append(item);
        }
    }
    t.folio = JsonText::of(node.value(QStringLiteral("folio")));
    // A missing modality leaves the ticket's default in place; only a present one reaches fromDb,
    // which may throw.
    if (const auto tipo = JsonText::opt(node.value(QStringLiteral("tipoEntrega"))))
        t.tipoEntrega = TipoEntrega::fromDb(*tipo);
    t.mesa = JsonText::opt(node.value(QStringLiteral("mesa")));
    t.nombreCliente = JsonText::opt(node.value(QStringLiteral("nombreCliente")));
    t.idUsuario = JsonText::opt(node.value(QStringLiteral("idUsuario")));
    t.origenVenta = JsonText::opt(node.value(QStringLiteral("origenVenta")));
    t.subTipoEntrega = JsonText::opt(node.value(QStringLiteral("subTipoEntrega")));
    const QJsonValue created = node.value(QStringLiteral("createdAt"));
    if (created.isNull() || created.isUndefined()) {
        // With no creation time the moment of reading stands in, so reading the same node twice
        // can give different times.
        t.createdAt = Clock::now();
    } else {
        if (!created.isDouble()) fail(QStringLiteral("createdAt"), QStringLiteral("un número"));
        const double ms = created.toDouble();
        // Beyond ±8.64e15 ms no date can be represented.
        if (!std::isfinite(ms) || std::fabs(ms) > 8.64e15) fail(QStringLiteral("createdAt"), QStringLiteral("una fecha válida"));
        t.createdAt = QDateTime::fromMSecsSinceEpoch(qint64(ms)).toLocalTime();
    }
    t.prioridad = flag(node, QStringLiteral("prioridad"));
    t.entregado = flag(node, QStringLiteral("entregado"));
    if (const auto agenda = JsonText::opt(node.value(QStringLiteral("agendadoPara"))))
        t.agendadoPara = RowReader::parseIsoLocal(*agenda);
    return t;
}
