#pragma once
// Camel-case JSON of a printer (device preferences, realtime nodes, employee rows).

#include <QtCore/QJsonObject>
#include <QtCore/QVariantMap>

#include "domain/entities/printer_config.h"

class PrinterConfigModel {
public:
    // Lenient: every key has a fallback, unknown type or role texts fall back too.
    static PrinterConfig fromJson(const QJsonObject& json);
    static PrinterConfig fromMap(const QVariantMap& map);
    static QJsonObject toJson(const PrinterConfig& printer);
};
