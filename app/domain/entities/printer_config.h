#pragma once
// One ticket printer of a business.

#include <QtCore/QString>

#include <optional>

#include "domain/enums/printer_role.h"
#include "domain/enums/printer_type.h"

struct PrinterConfig {
    QString id;
    QString name = QStringLiteral("Impresora");
    PrinterType type = PrinterType::network;
    QString address;
    int port = 9100;
    PrinterRole role = PrinterRole::cajero;
    std::optional<QString> deviceId;
    std::optional<QString> idEmpleadoCocina;
    std::optional<QString> idEmpleadoCajero;
    QString paperWidth = QStringLiteral("80mm");

    // Fields a copy may replace; a field left empty keeps its value (none can be cleared).
    struct Patch {
        std::optional<QString> deviceId{};
        std::optional<QString> idEmpleadoCajero{};
        std::optional<QString> idEmpleadoCocina{};
        std::optional<PrinterRole> role{};
    };
    PrinterConfig copyWith(const Patch& patch) const;

    // "58mm" for Bluetooth, "80mm" for the others.
    static QString defaultPaperWidth(PrinterType type);

    bool operator==(const PrinterConfig&) const = default;
};
