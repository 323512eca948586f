#pragma once
// The business's customers over the back-end client: found by phone, created on
// the fly, their debt, points and delivery addresses. Holds nothing but the client.

#include <QtCore/QString>

#include "domain/repositories/clientes_repository.h"

namespace backendkit {
class BackendClient;
}

// The digits 0-9 of a phone, in order; nothing else is cut.
QString normalizarTelefono(const QString& telefono);

class SupabaseClientesRepository : public ClientesRepository {
public:
    explicit SupabaseClientesRepository(backendkit::BackendClient& client) : client_(client) {}

    // None for a phone without digits (no request). A customer named like an
    // administrator whose phone is an administrator's of another business is
    // answered as "Cliente".
    QCoro::Task<std::optional<Cliente>> buscarPorTelefono(QString telefono, std::optional<QString> idNegocio) override;
    // Throws ArgumentException "Teléfono inválido" for a phone without digits.
    QCoro::Task<Cliente> obtenerOCrearCliente(QString nombre, QString telefono) override;
    QCoro::Task<QList<DireccionCliente>> getDirecciones(QString idCliente) override;
    // The customer's first address is stored as the default.
    QCoro::Task<DireccionCliente> crearDireccion(DireccionCliente direccion) override;
    QCoro::Task<DireccionCliente> actualizarDireccion(DireccionCliente direccion) override;
    // Never fails: logs and answers no debt.
    QCoro::Task<ResumenDeudaCliente> getDeudaCliente(std::optional<QString> idCliente, QString idNegocio,
                                                     QString telefono) override;
    // Expires due points first; never fails: logs and answers none.
    QCoro::Task<std::optional<PuntosClienteNegocio>> getPuntosClienteEnNegocio(QString idCliente,
                                                                               QString idNegocio) override;

private:
    QCoro::Task<bool> esAdminDeOtroNegocio(QString digitos, QString idNegocio);

    backendkit::BackendClient& client_;
};
