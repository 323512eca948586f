#pragma once
// One employee of one business.

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/printer_config.h"
#include "domain/enums/user_role.h"

struct Empleado {
    QString id;
    QString nombre;
    std::optional<QString> email;
    std::optional<QString> telefono;
    UserRole rol = UserRole::cliente;
    std::optional<QString> pinAcceso;
    std::optional<QString> pinErp;
    bool accesoErp = false;
    std::optional<QString> horaInicio;  // "HH:mm" (seconds may follow)
    std::optional<QString> horaFin;
    bool restringirFueraHorario = false;
    bool estadoAcceso = true;
    QDateTime creadoEn;
    // Cook: "categorias"/"productos" lists; kiosk: "mesaId"/"mesaNombre".
    std::optional<QJsonObject> filtroKds;
    std::optional<PrinterConfig> impresoraCaja;
    std::optional<PrinterConfig> impresoraCocina;
    bool enviarComanda = true;
    bool modoGeneral = false;
    double sueldoBase = 0;
    QString periodoPago = QStringLiteral("semanal");
    std::optional<QString> idGrupo;
    double topeRetencion = 50;

    struct Patch {
        std::optional<bool> accesoErp{};
        std::optional<QString> email{};
        std::optional<bool> estadoAcceso{};
        std::optional<QString> id{};
        std::optional<QString> nombre{};
        std::optional<QString> pinAcceso{};
        std::optional<QString> pinErp{};
        std::optional<QString> telefono{};
    };
    Empleado copyWith(const Patch& patch) const;

    // Whether the employee may work at the local time `ahora`.
    bool estaEnTurno(const QDateTime& ahora, bool hayCajaAbierta) const;

    // The table a self-service account is bound to (from filtroKds).
    std::optional<QString> mesaId() const;
    std::optional<QString> mesaNombre() const;

    bool operator==(const Empleado&) const = default;
};
