/*
 * Pure virtual contract for finding or creating a customer, keeping their addresses, and reading
 * what they owe and the points they hold with a business. Calls are awaited; a lookup that may
 * come up empty answers an optional, so callers must test it before use.
 */
#pragma once
// Customers and their addresses.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "domain/entities/cliente.h"
#include "domain/entities/direccion_cliente.h"
#include "domain/entities/puntos_cliente_negocio.h"
#include "domain/entities/resumen_deuda_cliente.h"

class ClientesRepository {
public:
    virtual ~ClientesRepository() = default;

    virtual QCoro::Task<std::optional<Cliente>> buscarPorTelefono(QString telefono,
                                                                  std::optional<QString> idNegocio) = 0;
    virtual QCoro::Task<Cliente> obtenerOCrearCliente(QString nombre, QString telefono) = 0;
    virtual QCoro::Task<QList<DireccionCliente>> getDirecciones(QString idCliente) = 0;
    virtual QCoro::Task<DireccionCliente> crearDireccion(DireccionCliente direccion) = 0;
    virtual QCoro::Task<DireccionCliente> actualizarDireccion(DireccionCliente direccion) = 0;
    // idCliente may be absent while telefono is required, so a debt can be asked for without a
    // customer id.
    virtual QCoro::Task<ResumenDeudaCliente> getDeudaCliente(std::optional<QString> idCliente, QString idNegocio,
                                                             QString telefono) = 0;
    virtual QCoro::Task<std::optional<PuntosClienteNegocio>> getPuntosClienteEnNegocio(QString idCliente,
                                                                                       QString idNegocio) = 0;
};
