#pragma once
// One financial reminder with its due date, priority and state.

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

struct ErpRecordatorio {
    QString idRecordatorio;  // empty: not stored yet
    QString idNegocio;
    std::optional<QString> idGrupo;
    std::optional<QString> idPagoHabitual;
    std::optional<QString> idProveedor;
    std::optional<QString> idCliente;
    std::optional<QString> idUsuario;
    QString titulo;
    std::optional<QString> descripcion;
    QString tipo = QStringLiteral("servicio");
    QString prioridad = QStringLiteral("media");  // "alta", "media", "baja"
    QDateTime fechaLimite;
    std::optional<QString> horaLimite;  // "HH:mm"
    QString estado = QStringLiteral("pendiente");  // "pendiente", "pospuesto", "completado"
    std::optional<double> montoSugerido;
    bool notificarLocal = true;
    std::optional<QDateTime> fechaCompletado;
    std::optional<QDateTime> creadoEn;
    std::optional<QDateTime> actualizadoEn;
    // Display only; never written.
    std::optional<QString> nombreGrupo;
    std::optional<QString> nombreProveedor;
    std::optional<QString> nombreCliente;
    std::optional<QString> nombrePagoHabitual;

    bool esCompletado() const { return estado == QLatin1String("completado"); }
    bool esPendiente() const { return estado == QLatin1String("pendiente") || estado == QLatin1String("pospuesto"); }
    bool esPrioridadAlta() const { return prioridad == QLatin1String("alta"); }
    // Calendar days from today (Clock) to fechaLimite; the hour plays no part.
    int diasParaVencer() const;
    bool venceHoy() const { return esPendiente() && diasParaVencer() == 0; }
    bool estaVencido() const { return esPendiente() && diasParaVencer() < 0; }

    // Postpone ("pospuesto" and a new date) or complete ("completado" and when).
    struct Patch {
        QString estado;
        std::optional<QDateTime> fechaLimite;
        std::optional<QDateTime> fechaCompletado;
    };
    ErpRecordatorio copyWith(const Patch& patch) const;

    bool operator==(const ErpRecordatorio&) const = default;
};
