/*
 * Converts the ticket layout switches to and from JSON, using the same keys in both directions.
 * Each call works on its own local entity or object, so nothing is carried from one conversion to
 * the next.
 */
#include "data/models/printer_settings_model.h"

#include "data/models/row_reader.h"

PrinterSettings PrinterSettingsModel::fromJson(const QJsonObject& json) {
    const RowReader r(json, QStringLiteral("PrinterSettings"));
    PrinterSettings s;
    // All seven switches pass true as the fallback, so settings saved before a switch existed
    // still show that part of the ticket.
    s.showProducts = r.boolean(QStringLiteral("showProducts"), true);
    s.showQuantity = r.boolean(QStringLiteral("showQuantity"), true);
    s.showTotal = r.boolean(QStringLiteral("showTotal"), true);
    s.showShipping = r.boolean(QStringLiteral("showShipping"), true);
    s.showServer = r.boolean(QStringLiteral("showServer"), true);
    s.showLogo = r.boolean(QStringLiteral("showLogo"), true);
    s.showMapsQr = r.boolean(QStringLiteral("showMapsQr"), true);
    s.logoLocalPath = r.optString(QStringLiteral("logoLocalPath"));
    return s;
}

QJsonObject PrinterSettingsModel::toJson(const PrinterSettings& s) {
    QJsonObject o;
    o.insert(QStringLiteral("showProducts"), s.showProducts);
    o.insert(QStringLiteral("showQuantity"), s.showQuantity);
    o.insert(QStringLiteral("showTotal"), s.showTotal);
    o.insert(QStringLiteral("showShipping"), s.showShipping);
    o.insert(QStringLiteral("showServer"), s.showServer);
    o.insert(QStringLiteral("showLogo"), s.showLogo);
    o.insert(QStringLiteral("showMapsQr"), s.showMapsQr);
    // A default QJsonValue is null, so the key is present even when no logo path is set.
    o.insert(QStringLiteral("logoLocalPath"), s.logoLocalPath ? QJsonValue(*s.logoLocalPath) : QJsonValue());
    return o;
}
