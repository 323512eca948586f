#pragma once
// A recurring payment (or recurring income) of the business, with the values
// derived from its next due date.

#include "domain/entities/prorrateo_item.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct PagoHabitual {
    QString idPagoHabitual;  // empty: not stored yet
    QString idNegocio;
    std::optional<QString> idGrupo;
    std::optional<QString> idCategoriaErp;
    std::optional<QString> idProveedor;
    std::optional<QString> idUsuario;
    QString nombre;
    QString tipo = QStringLiteral("gasto");  // "gasto", "ingreso"
    double montoEstimado = 0;
    QString frecuencia = QStringLiteral("mensual");
    int diaPago = 1;
    QString metodoPago = QStringLiteral("transferencia");
    bool esProrrateado = false;
    QList<ProrrateoItem> distribucionProrrateo;
    QDateTime proximaFecha;
    std::optional<QDateTime> ultimaFechaPago;
    std::optional<double> ultimoMontoPagado;
    int recordatorioDiasAntes = 3;
    bool activo = true;
    std::optional<QString> notas;
    std::optional<QDateTime> creadoEn;
    std::optional<QDateTime> actualizadoEn;
    // Joined for display only; never written.
    std::optional<QString> nombreCategoria;
    std::optional<QString> iconoCategoria;
    std::optional<QString> colorCategoria;
    std::optional<QString> nombreProveedor;
    std::optional<QString> nombreGrupo;

    // Calendar days from today (Clock) to proximaFecha; negative when overdue.
    int diasParaVencer() const;
    bool estaVencido() const { return activo && diasParaVencer() < 0; }
    bool venceHoy() const { return activo && diasParaVencer() == 0; }
    bool porVencer() const;
    bool alDia() const { return activo && diasParaVencer() > recordatorioDiasAntes; }
    // montoEstimado as a monthly amount by its frequency (exact texts).
    double compromisoMensualNormalizado() const;

    // Label of a frequency for the forms; unknown: the text itself.
    static QString etiquetaFrecuencia(const QString& frecuencia);

    // Pause and resume.
    struct Patch {
        std::optional<bool> activo;
    };
    PagoHabitual copyWith(const Patch& patch) const;

    bool operator==(const PagoHabitual&) const = default;
};
