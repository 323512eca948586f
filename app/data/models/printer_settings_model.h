#pragma once
// Camel-case JSON of the ticket layout switches.

#include <QtCore/QJsonObject>

#include "domain/entities/printer_settings.h"

class PrinterSettingsModel {
public:
    // A missing or null flag reads on.
    static PrinterSettings fromJson(const QJsonObject& json);
    static QJsonObject toJson(const PrinterSettings& settings);
};
