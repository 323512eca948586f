#pragma once
// Customer credit accounts and vouchers; employees' credit movements. Every write is
// one back-end function; the acting user is the token's.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "domain/entities/credito_cliente.h"
#include "domain/entities/credito_empleado.h"
#include "domain/entities/empleado_cartera.h"
#include "domain/entities/resultado_abono_credito.h"
#include "domain/entities/vale_cliente.h"

class CreditosRepository {
public:
    virtual ~CreditosRepository() = default;

    // A payment to a customer's account; metodoPago is the stored text. idOperacion is
    // kept by the caller across retries of one confirmation (a new one when empty).
    struct Abono {
        std::optional<QString> idCorte{};
        std::optional<QString> idGrupo{};
        QString idNegocio{};
        double monto = 0;
        QString metodoPago = QStringLiteral("efectivo");
        QString idOperacion{};
        // A voucher's payment: the account its activity entry names (else the voucher's own).
        QString cuentaNombre{};
        std::optional<QString> cuentaTelefono{};
    };

    struct NuevoVale {
        QString autorizadoPor{};
        QString concepto{};
        std::optional<QString> idCliente{};
        std::optional<QString> idCorte{};
        std::optional<QString> idGrupo{};
        double monto = 0;
        QString idNegocio{};
        QString nombreCliente{};
        QString telefonoCliente{};
        QString idOperacion{};
    };

    struct MovimientoEmpleado {
        QString concepto{};
        std::optional<QString> idCorte{};
        QString idEmpleado{};
        std::optional<QString> idGrupo{};
        QString idNegocio{};
        double monto = 0;
        std::optional<QString> notas{};
        QString subtipo{};
        QString tipo{};
        QString idOperacion{};
    };

    virtual QCoro::Task<QList<CreditoCliente>> getCarteraClientes(QString idNegocio) = 0;
    // Never raises: a failure answers none.
    virtual QCoro::Task<std::optional<CreditoCliente>> getClienteCreditoPorTelefono(QString idNegocio,
                                                                                    QString telefono) = 0;
    virtual QCoro::Task<QList<EmpleadoCartera>> getCarteraEmpleados(QString idNegocio) = 0;

    // Allocated to the oldest debts of the account as shown, re-read under lock.
    virtual QCoro::Task<ResultadoAbonoCredito> registrarAbonoGeneralCliente(CreditoCliente cuenta, Abono abono) = 0;
    virtual QCoro::Task<ResultadoAbonoCredito> registrarAbonoValeCliente(QString concepto, QString idVale,
                                                                         Abono abono) = 0;
    // One credit sale (the orders centre's payment on account).
    virtual QCoro::Task<ResultadoAbonoCredito> registrarAbonoCliente(QString idVenta, Abono abono) = 0;
    virtual QCoro::Task<ValeCliente> crearValeCliente(NuevoVale vale) = 0;
    virtual QCoro::Task<> actualizarLimiteCreditoCliente(QString idCliente, QString idNegocio, double limite) = 0;
    virtual QCoro::Task<CreditoEmpleado> registrarMovimientoEmpleado(MovimientoEmpleado movimiento) = 0;
    virtual QCoro::Task<> eliminarMovimientoEmpleado(QString idCredito, QString idNegocio) = 0;
};
