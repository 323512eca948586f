#pragma once
// Customer credit accounts and vouchers; employee loans.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "domain/entities/credito_cliente.h"
#include "domain/entities/vale_cliente.h"

struct EmpleadoCartera;  // finance console: an employee's loan account
struct CreditoEmpleado;  // finance console: one loan movement

class CreditosRepository {
public:
    virtual ~CreditosRepository() = default;

    // A payment to a customer's account; metodoPago is the stored text.
    struct Abono {
        std::optional<QString> idCorte{};
        std::optional<QString> idGrupo{};
        QString idNegocio{};
        QString idUsuario{};
        double monto = 0;
        QString metodoPago = QStringLiteral("efectivo");
    };

    virtual QCoro::Task<QList<CreditoCliente>> getCarteraClientes(QString idNegocio) = 0;
    virtual QCoro::Task<std::optional<CreditoCliente>> getClienteCreditoPorTelefono(QString idNegocio,
                                                                                    QString telefono) = 0;
    virtual QCoro::Task<> actualizarLimiteCreditoCliente(QString idCliente, double nuevoLimite) = 0;
    virtual QCoro::Task<ValeCliente> crearValeCliente(QString autorizadoPor, QString concepto,
                                                      std::optional<QString> idCliente,
                                                      std::optional<QString> idCorte, std::optional<QString> idGrupo,
                                                      double monto, QString idNegocio, QString idUsuario,
                                                      QString nombreCliente, QString telefonoCliente) = 0;
    // Allocated to the oldest debts first.
    virtual QCoro::Task<> registrarAbonoGeneralCliente(CreditoCliente cuenta, Abono abono) = 0;
    virtual QCoro::Task<> registrarAbonoValeCliente(QString descripcion, std::optional<QString> idCorte,
                                                    std::optional<QString> idGrupo, QString idNegocio,
                                                    QString idUsuario, double monto, QString idVale,
                                                    QString metodoPago) = 0;
    virtual QCoro::Task<QList<EmpleadoCartera>> getCarteraEmpleados(QString idNegocio) = 0;
    virtual QCoro::Task<CreditoEmpleado> registrarMovimientoEmpleado(QString concepto, std::optional<QString> idCorte,
                                                                     QString idEmpleado,
                                                                     std::optional<QString> idGrupo,
                                                                     QString idNegocio, double monto,
                                                                     QString idUsuario, std::optional<QString> notas,
                                                                     std::optional<QString> subtipo,
                                                                     QString tipo) = 0;
    virtual QCoro::Task<> eliminarMovimientoEmpleado(QString idMovimiento, QString idNegocio) = 0;
};
