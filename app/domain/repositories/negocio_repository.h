/*
 * Abstract interface to a business's record, with reads by id, by profile or across businesses,
 * and writes made through narrow updates. Each write takes the business id and at most a few
 * related values, so a caller need not send back a whole Negocio. The deposit settings can be
 * written through DatosTransferencia or through their own two methods.
 */
#pragma once
// The business record.

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "domain/entities/negocio.h"

class NegocioRepository {
public:
    virtual ~NegocioRepository() = default;

    struct DatosTransferencia {
        bool transferenciaActiva = false;
        QString banco{};
        QString cuentaClabe{};
        QString beneficiario{};
        std::optional<QString> instrucciones{};
        // Whole percent. A default-built struct carries 50, so fill in the current value before
        // saving, or that default goes along with the rest.
        int porcentajeAnticipoReserva = 50;
        bool anticipoReservaObligatorio = false;
    };

    virtual QCoro::Task<std::optional<Negocio>> getNegocio(QString idNegocio) = 0;
    virtual QCoro::Task<QList<Negocio>> getNegociosPorPerfil(QString idProfile) = 0;
    // Every business, for the platform's support role.
    virtual QCoro::Task<QList<Negocio>> getTodosLosNegociosSoporte() = 0;
    virtual QCoro::Task<> marcarOnboardingCompletado(QString idNegocio) = 0;
    // Logo and cover are written only when given.
    virtual QCoro::Task<> updatePerfilNegocio(QString idNegocio, QString nombre, std::optional<QString> urlLogo,
                                              std::optional<QString> urlPortada) = 0;
    virtual QCoro::Task<> updateTarifaEnvioLlevar(QString idNegocio, double tarifa) = 0;
    virtual QCoro::Task<> setB2cHabilitado(QString idNegocio, bool habilitado) = 0;
    virtual QCoro::Task<> updateAnticipoReservaObligatorio(QString idNegocio, bool obligatorio) = 0;
    virtual QCoro::Task<> updatePorcentajeAnticipoReserva(QString idNegocio, int porcentaje) = 0;
    virtual QCoro::Task<> updateDatosTransferencia(QString idNegocio, DatosTransferencia datos) = 0;
    // The four numbers convert implicitly between double and int, so a wrong order compiles; 0.5
    // landing in vencimientoMeses becomes 0.
    virtual QCoro::Task<> updateConfiguracionFidelidad(QString idNegocio, bool activa, double porcentajeAcumulacion,
                                                       double valorPunto, int vencimientoMeses,
                                                       int minimoPuntosCanje) = 0;
    virtual QCoro::Task<> actualizarDemandaActual(QString idNegocio, QString demanda) = 0;
    // One map per period; never fails.
    virtual QCoro::Task<QList<QJsonObject>> getEstadisticasDemandaHistorica(QString idNegocio) = 0;
};
