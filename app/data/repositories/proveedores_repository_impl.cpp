/*
 * Stores suppliers in `proveedores` and keeps a matching row of type gasto in `erp_categorias`,
 * linked by id_proveedor. The helpers at the top turn entities into JSON rows; the methods send
 * them and build their result from the row the server returns, so callers get the stored values
 * and not their own input. On create and update the supplier is written first, because the mirror
 * needs its id; on delete the mirror goes first. Trouble with the mirror is only logged, while a
 * failed supplier write reaches the caller.
 */
#include "data/repositories/proveedores_repository_impl.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include "backendkit/backend_client.h"
#include "data/datasources/remote/row_stream_source.h"
#include "data/models/proveedor_model.h"
#include "domain/entities/proveedor.h"
#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;

namespace {

// A missing text becomes an explicit JSON null, so the column is sent and not just left out of the
// request. Text that is present but empty stays empty text.
QJsonValue oNulo(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }

// The full mirror row for an insert. Later updates and deletes find it by id_proveedor, so p must
// already carry the id given by the server.
QJsonObject categoriaEspejo(const Proveedor& p) {
    return QJsonObject{{u"id_negocio"_s, p.idNegocio}, {u"nombre"_s, p.nombre},   {u"tipo"_s, u"gasto"_s},
                       {u"icono"_s, p.icono},          {u"color"_s, p.color},     {u"id_proveedor"_s, p.idProveedor},
                       {u"activo"_s, p.activo}};
}

// No id is sent: crearProveedor takes it from the row that comes back. A missing color or icon is
// filled in here, so a supplier without a choice is stored with #0EA5E9 and truck.
QJsonObject filaNueva(const ProveedoresRepository::NuevoProveedor& n) {
    return QJsonObject{{u"id_negocio"_s, n.idNegocio},
                       {u"nombre"_s, n.nombre},
                       {u"contacto_nombre"_s, oNulo(n.contactoNombre)},
                       {u"telefono"_s, oNulo(n.telefono)},
                       {u"email"_s, oNulo(n.email)},
                       {u"direccion"_s, oNulo(n.direccion)},
                       {u"rfc"_s, oNulo(n.rfc)},
                       {u"dias_credito"_s, n.diasCredito},
                       {u"notas"_s, oNulo(n.notas)},
                       {u"activo"_s, true},
                       {u"color"_s, n.color.value_or(u"#0EA5E9"_s)},
                       {u"icono"_s, n.icono.value_or(u"truck"_s)}};
}

// Every column of the record; an emptied field clears the stored value.
QJsonObject filaActualizada(const Proveedor& p) {
    QJsonObject fila = ProveedorModel::toJson(p);
    // Inserting under an existing key replaces its value, so these lines settle how a missing text
    // is sent, whatever toJson did with it.
    fila.insert(u"contacto_nombre"_s, oNulo(p.contactoNombre));
    fila.insert(u"telefono"_s, oNulo(p.telefono));
    fila.insert(u"email"_s, oNulo(p.email));
    fila.insert(u"direccion"_s, oNulo(p.direccion));
    fila.insert(u"rfc"_s, oNulo(p.rfc));
    fila.insert(u"notas"_s, oNulo(p.notas));
    // The id picks the row in the filter of the update and the creation time must not change, so
    // neither is sent as a column to write.
    fila.remove(u"id_proveedor"_s);
    fila.remove(u"creado_en"_s);
    return fila;
}

// Only what a supplier edit can change; the business, the type and the link to the supplier stay
// as they were inserted.
QJsonObject espejoActualizado(const Proveedor& p) {
    return QJsonObject{{u"nombre"_s, p.nombre}, {u"icono"_s, p.icono}, {u"color"_s, p.color}, {u"activo"_s, p.activo}};
}

}  // namespace

ProveedoresRepositoryImpl::ProveedoresRepositoryImpl(backendkit::BackendClient& client) : client_(client) {}

Stream<QList<Proveedor>> ProveedoresRepositoryImpl::streamProveedores(QString idNegocio) {
    // The lambda captures the client and not this, so opening the stream does not depend on the
    // repository still existing. The client itself must outlive the stream.
    backendkit::BackendClient* client = &client_;
    return streamDeFilas<QList<Proveedor>>(
        [client, idNegocio] {
            return client->from(u"proveedores"_s).stream({u"id_proveedor"_s}).eq(u"id_negocio"_s, idNegocio).listen();
        },
        [](const QJsonArray& rows) {
            QList<Proveedor> out;
            out.reserve(rows.size());
            for (const QJsonValue& v : rows) out.append(ProveedorModel::fromJson(v.toObject()));
            return out;
        });
}

QCoro::Task<> ProveedoresRepositoryImpl::crearCategoriaEspejo(Proveedor p) {
    co_await client_.from(u"erp_categorias"_s).insert(categoriaEspejo(p));
}

QCoro::Task<Proveedor> ProveedoresRepositoryImpl::crearProveedor(NuevoProveedor n) {
    const QJsonObject fila = filaNueva(n);
    const QJsonObject guardada = co_await client_.from(u"proveedores"_s).insert(fila).select(u"*"_s).single();
    const Proveedor p = ProveedorModel::fromJson(guardada);
    // Without its category the supplier still stands; the next edit creates it.
    try {
        co_await crearCategoriaEspejo(p);
    } catch (const std::exception& e) {
        qDebug().noquote() << u"[ProveedoresRepositoryImpl] Categoría espejo pendiente: "_s + errorText(e);
    }
    co_return p;
}

QCoro::Task<Proveedor> ProveedoresRepositoryImpl::actualizarProveedor(Proveedor proveedor) {
    const QJsonObject fila = filaActualizada(proveedor);
    const QJsonObject guardada = co_await client_.from(u"proveedores"_s)
                                     .update(fila)
                                     .eq(u"id_proveedor"_s, proveedor.idProveedor)
                                     .select(u"*"_s)
                                     .single();
    const Proveedor p = ProveedorModel::fromJson(guardada);
    try {
        // A supplier whose category failed on creation has no mirror, and an update filtered by
        // its id would match nothing. So one row is looked up first: an empty answer leads to an
        // insert, one row to an update.
        const QJsonArray espejo = co_await client_.from(u"erp_categorias"_s)
                                      .select(u"id_categoria_erp"_s)
                                      .eq(u"id_proveedor"_s, p.idProveedor)
                                      .limit(1);
        if (espejo.isEmpty()) {
            co_await crearCategoriaEspejo(p);
        } else {
            co_await client_.from(u"erp_categorias"_s)
                .update(espejoActualizado(p))
                .eq(u"id_proveedor"_s, p.idProveedor);
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << u"[ProveedoresRepositoryImpl] Categoría espejo pendiente: "_s + errorText(e);
    }
    co_return p;
}

QCoro::Task<> ProveedoresRepositoryImpl::eliminarProveedor(QString idProveedor) {
    try {
        // Removed while the supplier it points to still exists. If this fails, the supplier delete
        // below is tried all the same, and its outcome is what the caller sees.
        co_await client_.from(u"erp_categorias"_s).delete_().eq(u"id_proveedor"_s, idProveedor);
    } catch (const std::exception& e) {
        qDebug().noquote() << u"[ProveedoresRepositoryImpl] Categoría espejo no borrada: "_s + errorText(e);
    }
    co_await client_.from(u"proveedores"_s).delete_().eq(u"id_proveedor"_s, idProveedor);
}
