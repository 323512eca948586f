/*
 * Abstract interface to a business's suppliers: the list comes as a Stream, while creating,
 * updating and deleting are awaited tasks. Creation takes NuevoProveedor, which carries no
 * supplier id, and updating takes a full Proveedor.
 */
#pragma once
// Suppliers.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/utils/stream.h"

struct Proveedor;

class ProveedoresRepository {
public:
    virtual ~ProveedoresRepository() = default;

    struct NuevoProveedor {
        QString idNegocio{};
        QString nombre{};
        // In the optional fields nullopt marks a detail not given, distinct from an empty string;
        // diasCredito has no such state and starts at 0.
        std::optional<QString> telefono{};
        std::optional<QString> contactoNombre{};
        std::optional<QString> email{};
        std::optional<QString> direccion{};
        std::optional<QString> rfc{};
        int diasCredito = 0;
        std::optional<QString> notas{};
        std::optional<QString> color{};
        std::optional<QString> icono{};
    };

    virtual Stream<QList<Proveedor>> streamProveedores(QString idNegocio) = 0;
    virtual QCoro::Task<Proveedor> crearProveedor(NuevoProveedor proveedor) = 0;
    virtual QCoro::Task<Proveedor> actualizarProveedor(Proveedor proveedor) = 0;
    virtual QCoro::Task<> eliminarProveedor(QString idProveedor) = 0;
};
