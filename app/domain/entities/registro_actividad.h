#pragma once
// One entry of the business's audit log (a registro_actividad row).

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

struct RegistroActividad {
    QString idRegistro{};  // empty until stored
    QString idNegocio{};
    QString tipoEvento = QStringLiteral("salida_caja");
    QString titulo = QStringLiteral("Actividad");
    std::optional<QString> descripcion{};
    double monto = 0;
    std::optional<QString> folio{};
    std::optional<QString> idVenta{};  // may be a pseudo-id "salida_…"/"cierre_…", never stored
    std::optional<QString> idCorte{};
    std::optional<QString> idUsuarioSolicitante{};
    std::optional<QString> nombreSolicitante{};
    std::optional<QString> rolSolicitante{};
    std::optional<QString> idAdminAutorizador{};
    std::optional<QString> nombreAdminAutorizador{};
    std::optional<QString> metodoAutorizacion{};  // "pin", "pin_cajero", "remoto", "admin_directo", "sistema"
    QString estado = QStringLiteral("aprobado");
    QJsonObject detallesJson{};
    QDateTime creadoEn{};

    bool esAprobado() const { return estado == QStringLiteral("aprobado"); }
    bool esPendiente() const { return estado == QStringLiteral("pendiente"); }
    bool esRechazado() const { return estado == QStringLiteral("rechazado"); }
    bool esCancelacion() const {
        return tipoEvento == QStringLiteral("cancelacion_pedido") || tipoEvento == QStringLiteral("cancelacion_parcial");
    }
    bool esDevolucion() const { return tipoEvento == QStringLiteral("devolucion_reembolso"); }
    bool esSalidaCaja() const { return tipoEvento == QStringLiteral("salida_caja"); }

    // The label of metodoAutorizacion shown in the log.
    QString metodoAutorizacionLegible() const;

    bool operator==(const RegistroActividad&) const = default;
};
