/*
 * Lets code written against CreditosRepository work with a CreditosRemoteDataSource without
 * knowing of it.
 */
#pragma once
// The credit repository over its remote data source; forwards every call unchanged.

#include "domain/repositories/creditos_repository.h"

// A forward declaration is enough because the class only holds a reference; the source file that
// makes the calls includes the full type.
class CreditosRemoteDataSource;

class CreditosRepositoryImpl : public CreditosRepository {
public:
    explicit CreditosRepositoryImpl(CreditosRemoteDataSource& remote) : remote_(remote) {}

    QCoro::Task<QList<CreditoCliente>> getCarteraClientes(QString idNegocio) override;
    QCoro::Task<std::optional<CreditoCliente>> getClienteCreditoPorTelefono(QString idNegocio,
                                                                            QString telefono) override;
    QCoro::Task<QList<EmpleadoCartera>> getCarteraEmpleados(QString idNegocio) override;
    QCoro::Task<ResultadoAbonoCredito> registrarAbonoGeneralCliente(CreditoCliente cuenta, Abono abono) override;
    QCoro::Task<ResultadoAbonoCredito> registrarAbonoValeCliente(QString concepto, QString idVale,
                                                                 Abono abono) override;
    QCoro::Task<ResultadoAbonoCredito> registrarAbonoCliente(QString idVenta, Abono abono) override;
    QCoro::Task<ValeCliente> crearValeCliente(NuevoVale vale) override;
    QCoro::Task<> actualizarLimiteCreditoCliente(QString idCliente, QString idNegocio, double limite) override;
    QCoro::Task<CreditoEmpleado> registrarMovimientoEmpleado(MovimientoEmpleado movimiento) override;
    QCoro::Task<> eliminarMovimientoEmpleado(QString idCredito, QString idNegocio) override;

private:
    // Not owned. The data source must outlive this object, and this object must outlive its
    // running tasks, since the coroutines reach remote_ through it. A reference member also rules
    // out assigning one repository to another.
    CreditosRemoteDataSource& remote_;
};
