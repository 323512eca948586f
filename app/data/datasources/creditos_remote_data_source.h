#pragma once
// The accounts receivable on the back end: the customer portfolio built from unpaid
// credit sales and pending vouchers, one account by phone, the employees' credit
// portfolio, and the credit functions. Holds the client only.

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "domain/repositories/creditos_repository.h"

namespace backendkit {
class BackendClient;
}

class CreditosRemoteDataSource {
public:
    explicit CreditosRemoteDataSource(backendkit::BackendClient& client) : client_(client) {}

    // What the portfolio keeps of a registered customer.
    struct ClienteRegistrado {
        std::optional<QString> nombre{};
        std::optional<QString> telefono{};
        double limiteCredito = 0;
    };

    QCoro::Task<QList<CreditoCliente>> getCarteraClientes(QString idNegocio);
    QCoro::Task<std::optional<CreditoCliente>> getClienteCreditoPorTelefono(QString idNegocio, QString telefono);
    QCoro::Task<QList<EmpleadoCartera>> getCarteraEmpleados(QString idNegocio);

    QCoro::Task<ResultadoAbonoCredito> registrarAbonoGeneralCliente(CreditoCliente cuenta, CreditosRepository::Abono abono);
    QCoro::Task<ResultadoAbonoCredito> registrarAbonoValeCliente(QString concepto, QString idVale,
                                                                 CreditosRepository::Abono abono);
    QCoro::Task<ResultadoAbonoCredito> registrarAbonoCliente(QString idVenta, CreditosRepository::Abono abono);
    QCoro::Task<ValeCliente> crearValeCliente(CreditosRepository::NuevoVale vale);
    QCoro::Task<> actualizarLimiteCreditoCliente(QString idCliente, QString idNegocio, double limite);
    QCoro::Task<CreditoEmpleado> registrarMovimientoEmpleado(CreditosRepository::MovimientoEmpleado movimiento);
    QCoro::Task<> eliminarMovimientoEmpleado(QString idCredito, QString idNegocio);

    // The accounts of the rows the portfolio reads (credit sales oldest first, pending
    // vouchers oldest first), grouped by account key, oldest account first.
    static QList<CreditoCliente> construirCartera(const QJsonArray& ventas, const QJsonArray& vales,
                                                  const QHash<QString, ClienteRegistrado>& clientes);
    // The customer ids the rows name, for the one batched customer lookup.
    static QStringList idsClientes(const QJsonArray& ventas, const QJsonArray& vales);
    // The last 10 digits of a phone; empty when it has none.
    static QString digitosTelefono(const QString& telefono);

    static const QString kSelectVentas;

private:
    backendkit::BackendClient& client_;
};
