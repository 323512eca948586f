/*
 * Reads and writes a printer's settings as camel-case JSON, with the variant-map entry point
 * converted first and then read the same way. Reading goes from the type to the fields that depend
 * on it, so the order of steps matters. Writing puts down every key, with null for an absent
 * optional.
 */
#include "data/models/printer_config_model.h"
#include "data/models/json_text.h"

#include "data/models/row_reader.h"

PrinterConfig PrinterConfigModel::fromJson(const QJsonObject& json) {
    const RowReader r(json, QStringLiteral("PrinterConfig"));
    PrinterConfig p;
    // The type must be settled before the paper width is read at the end, because the default
    // width is chosen from it. A missing type leaves the entity's own default.
    if (const auto t = r.textForm(QStringLiteral("type"))) p.type = PrinterType::fromDb(*t);
    if (const auto t = r.textForm(QStringLiteral("role"))) p.role = PrinterRole::fromDb(*t);

    // The port may be a number or a text. The number 9101.7 is cut to 9101, the text " 9101 " is
    // trimmed to 9101, and "abc" gives 9100. With no port, the entity's default stays.
    const QJsonValue port = json.value(QStringLiteral("port"));
    if (port.isDouble()) {
        p.port = int(port.toDouble());
    } else if (r.has(QStringLiteral("port"))) {
        bool ok = false;
        const int n = r.textForm(QStringLiteral("port")).value_or(QString()).trimmed().toInt(&ok);
        p.port = ok ? n : 9100;
    }

    p.id = r.textForm(QStringLiteral("id")).value_or(QString());
    p.name = r.textForm(QStringLiteral("name")).value_or(QStringLiteral("Impresora"));
    p.address = r.textForm(QStringLiteral("address")).value_or(QString());
    p.deviceId = r.textForm(QStringLiteral("deviceId"));
    p.idEmpleadoCocina = r.textForm(QStringLiteral("idEmpleadoCocina"));
    p.idEmpleadoCajero = r.textForm(QStringLiteral("idEmpleadoCajero"));
    p.paperWidth = r.textForm(QStringLiteral("paperWidth")).value_or(PrinterConfig::defaultPaperWidth(p.type));
    return p;
}

PrinterConfig PrinterConfigModel::fromMap(const QVariantMap& map) {
    return fromJson(QJsonObject::fromVariantMap(map));
}

namespace {
}  // namespace

QJsonObject PrinterConfigModel::toJson(const PrinterConfig& p) {
    QJsonObject o;
    o.insert(QStringLiteral("id"), p.id);
    o.insert(QStringLiteral("name"), p.name);
    // Type and role are written with name() and read with fromDb(), so both must agree on the
    // texts for a printer to survive a round trip.
    o.insert(QStringLiteral("type"), p.type.name());
    o.insert(QStringLiteral("address"), p.address);
    o.insert(QStringLiteral("port"), p.port);
    o.insert(QStringLiteral("role"), p.role.name());
    o.insert(QStringLiteral("deviceId"), JsonText::orNull(p.deviceId));
    o.insert(QStringLiteral("idEmpleadoCocina"), JsonText::orNull(p.idEmpleadoCocina));
    o.insert(QStringLiteral("idEmpleadoCajero"), JsonText::orNull(p.idEmpleadoCajero));
    o.insert(QStringLiteral("paperWidth"), p.paperWidth);
    return o;
}
