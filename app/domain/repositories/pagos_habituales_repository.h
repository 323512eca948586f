#pragma once
// Recurring payments of the finance console.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "domain/entities/pago_habitual.h"

class PagosHabitualesRepository {
public:
    virtual ~PagosHabitualesRepository() = default;

    // One occurrence settled: the template as the device showed it (its due date is
    // checked again), what was paid, by whom, from which group.
    struct PagoRealizado {
        PagoHabitual pago{};
        double monto = 0;
        QDateTime fecha{};
        QString metodoPago{};
        std::optional<QString> idGrupo{};
        std::optional<QString> idUsuario{};
        std::optional<QString> notas{};
        QString idOperacion{};  // one per confirmation, kept across retries
    };

    virtual QCoro::Task<QList<PagoHabitual>> getPagosHabituales(QString idNegocio) = 0;
    // The stored template with its joined names.
    virtual QCoro::Task<PagoHabitual> guardarPagoHabitual(PagoHabitual pago) = 0;
    virtual QCoro::Task<> cambiarEstadoActivo(QString idPagoHabitual, bool activo, QString idNegocio) = 0;
    virtual QCoro::Task<> eliminarPagoHabitual(QString idPagoHabitual, QString idNegocio) = 0;
    virtual QCoro::Task<> registrarPagoRealizado(PagoRealizado pago) = 0;
};
