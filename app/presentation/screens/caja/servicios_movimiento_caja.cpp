/*
 * Wraps the container's supplier provider in three callbacks that hold it through a QPointer, so
 * they can outlive it: they then give an empty list, an empty connection or no supplier.
 */
#include "presentation/screens/caja/servicios_movimiento_caja.h"

#include <QtCore/QPointer>

#include "core/di/app_container.h"
#include "presentation/providers/erp/proveedores_provider.h"

ServiciosMovimientoCaja ServiciosMovimientoCaja::de(AppContainer& c) {
    ServiciosMovimientoCaja s;
    // Without the provider the callbacks stay unset, and calling an empty std::function throws, so
    // callers must test them first.
    if (!c.has<ProveedoresProvider>()) return s;
    QPointer<ProveedoresProvider> guard(&c.get<ProveedoresProvider>());
    s.proveedores = [guard] {
        QList<Proveedor> out;
        if (guard)
            for (const ::Proveedor& p : guard->proveedores()) out.append({p.idProveedor, p.nombre});
        return out;
    };
    s.observarProveedores = [guard](QObject* receptor, std::function<void()> accion) {
        if (!guard) return QMetaObject::Connection();
        return QObject::connect(guard.data(), &ProveedoresProvider::changed, receptor, std::move(accion));
    };
    // Here `Proveedor` is the nested id-and-name struct and `::Proveedor` the full entity it is
    // reduced from.
    s.crearProveedor = [guard](QString idNegocio, QString nombre,
                               std::optional<QString> telefono) -> QCoro::Task<std::optional<Proveedor>> {
        if (!guard) co_return std::nullopt;
        const std::optional<::Proveedor> p = co_await guard->crear(idNegocio, nombre, telefono);
        if (!p) co_return std::nullopt;
        co_return Proveedor{p->idProveedor, p->nombre};
    };
    return s;
}
