/*
 * Finds and creates customers, keeps their addresses, and works out what they owe and which points
 * they hold at one business, all by direct calls to the back end without a local cache. Phones are
 * first reduced to digits, so lookup, creation and debt compare the same form. Failures go two
 * ways: customer and address calls let them through, while the admin check, debt and points turn
 * them into a neutral answer.
 */
#include "data/repositories/supabase_clientes_repository.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include "backendkit/backend_client.h"
#include "data/models/cliente_dto.h"
#include "data/models/direccion_cliente_dto.h"
#include "data/models/puntos_cliente_negocio_model.h"
#include "domain/entities/deuda_item.h"
#include "domain/errors/argument_exception.h"
#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;

namespace {
const QString kColumnasDeuda =
    u"id_venta, folio, total, monto_pagado, estado_venta, metodo_pago, creado_en, id_cliente, telefono_cliente, "
    u"nombre_cliente_mostrador"_s;
}

// Keeps the ASCII digits alone; QChar::isDigit would also accept digits of other scripts. A
// country code stays in: "+1 (555) 010-99" gives 155501099, which does not equal the same number
// typed without the 1. Text without digits gives an empty string, which callers treat as no phone.
QString normalizarTelefono(const QString& telefono) {
    QString out;
    for (const QChar c : telefono)
        if (c >= u'0' && c <= u'9') out += c;
    return out;
}

QCoro::Task<bool> SupabaseClientesRepository::esAdminDeOtroNegocio(QString digitos, QString idNegocio) {
    try {
        QJsonObject args;
        args.insert(u"p_telefono"_s, digitos);
        args.insert(u"p_id_negocio"_s, idNegocio);
        const QJsonValue r = co_await client_.rpc(u"fn_telefono_admin_otro_negocio"_s, args);
        // A null or any other result that is not a boolean counts as false.
        co_return r.toBool(false);
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<std::optional<Cliente>> SupabaseClientesRepository::buscarPorTelefono(QString telefono,
                                                                                  std::optional<QString> idNegocio) {
    const QString digitos = normalizarTelefono(telefono);
    if (digitos.isEmpty()) co_return std::nullopt;
    bool adminAjeno = false;
    // The question is relative to a business, so it is asked only when the caller names one;
    // otherwise the stored name is returned as it is.
    if (idNegocio) adminAjeno = co_await esAdminDeOtroNegocio(digitos, *idNegocio);
    const backendkit::FilterBuilder request = client_.from(u"clientes"_s).select(u"*"_s).eq(u"telefono"_s, digitos);
    const std::optional<QJsonObject> row = co_await request.maybeSingle();
    if (!row) co_return std::nullopt;
    const Cliente cliente = ClienteDto::fromJson(*row).toDomain();
    // Both conditions must hold. For the phone of another business's admin, "Admin Centro" is
    // returned as "Cliente" while "Ana" is kept; only the returned copy changes, not the stored
    // row.
    if (adminAjeno && cliente.nombreCompleto.toLower().contains(u"admin"_s)) co_return cliente.copyWith(u"Cliente"_s);
    co_return cliente;
}

QCoro::Task<Cliente> SupabaseClientesRepository::obtenerOCrearCliente(QString nombre, QString telefono) {
    const QString digitos = normalizarTelefono(telefono);
    // Stops before any request, where buscarPorTelefono just answers none: a customer cannot be
    // created without a phone to identify them.
    if (digitos.isEmpty()) throw ArgumentException(u"Teléfono inválido"_s);
    QJsonObject args;
    args.insert(u"p_telefono"_s, digitos);
    args.insert(u"p_nombre"_s, nombre.trimmed());
    // Finding or creating is a single call, so no gap opens here between a lookup and an insert.
    // It gives back only an id, hence the second request for the full row.
    const QJsonValue id = co_await client_.rpc(u"fn_get_or_create_cliente"_s, args);
    // toString would turn a null or a number into empty text, and the query below would then look
    // for a customer with no id.
    if (!id.isString()) throw std::runtime_error("fn_get_or_create_cliente no devolvió un id");
    const backendkit::FilterBuilder request = client_.from(u"clientes"_s).select(u"*"_s).eq(u"id"_s, id.toString());
    const QJsonObject row = co_await request.single();
    co_return ClienteDto::fromJson(row).toDomain();
}

QCoro::Task<QList<DireccionCliente>> SupabaseClientesRepository::getDirecciones(QString idCliente) {
    // Descending order on a boolean puts true first, so the default address leads and the others
    // follow from oldest to newest.
    const QJsonArray rows = co_await client_.from(u"direcciones_cliente"_s)
                                .select(u"*"_s)
                                .eq(u"id_cliente"_s, idCliente)
                                .order(u"es_predeterminada"_s, false)
                                .order(u"creado_en"_s, true);
    QList<DireccionCliente> out;
    out.reserve(rows.size());
    for (const QJsonValue& v : rows) out.append(DireccionClienteDto::fromJson(v.toObject()).toDomain());
    co_return out;
}

QCoro::Task<DireccionCliente> SupabaseClientesRepository::crearDireccion(DireccionCliente direccion) {
    // A customer's first address becomes the default even if the caller did not ask for it. One
    // row is enough to know whether others exist: with none the flag is set, with one or more the
    // caller's false stays. An address already marked as default skips the query.
    if (!direccion.esPredeterminada) {
        const QJsonArray existentes = co_await client_.from(u"direcciones_cliente"_s)
                                          .select(u"id_direccion"_s)
                                          .eq(u"id_cliente"_s, direccion.idCliente)
                                          .limit(1);
        if (existentes.isEmpty()) direccion.esPredeterminada = true;
    }
    const backendkit::FilterBuilder request =
        client_.from(u"direcciones_cliente"_s).insert(DireccionClienteDto::toInsertJson(direccion)).select(u"*"_s);
    const QJsonObject row = co_await request.single();
    co_return DireccionClienteDto::fromJson(row).toDomain();
}

QCoro::Task<DireccionCliente> SupabaseClientesRepository::actualizarDireccion(DireccionCliente direccion) {
    const backendkit::FilterBuilder request = client_.from(u"direcciones_cliente"_s)
                                                  .update(DireccionClienteDto::toUpdateJson(direccion))
                                                  .eq(u"id_direccion"_s, direccion.idDireccion)
                                                  .select(u"*"_s);
    // single() expects exactly one row, so an id that matches no address ends in a failure and not
    // in an empty result.
    const QJsonObject row = co_await request.single();
    co_return DireccionClienteDto::fromJson(row).toDomain();
}

QCoro::Task<ResumenDeudaCliente> SupabaseClientesRepository::getDeudaCliente(std::optional<QString> idCliente,
                                                                             QString idNegocio, QString telefono) {
    const QString digitos = normalizarTelefono(telefono);
    // A blank id counts as none. With neither an id nor digits there is nothing to match sales by,
    // so the answer is no debt without a query.
    const bool conId = idCliente && !idCliente->trimmed().isEmpty();
    if (!conId && digitos.isEmpty()) co_return ResumenDeudaCliente::sinDeuda();
    try {
        backendkit::FilterBuilder q = client_.from(u"ventas"_s)
                                          .select(kColumnasDeuda)
                                          .eq(u"id_negocio"_s, idNegocio)
                                          .eq(u"estado_venta"_s, u"pendiente_pago"_s);
        // A sale may carry the customer's id, only their phone, or both. The combined condition
        // returns a sale that matches both ways once, whereas adding up two separate queries would
        // count it twice.
        if (conId && !digitos.isEmpty())
            q = q.or_(u"id_cliente.eq."_s + *idCliente + u",telefono_cliente.eq."_s + digitos);
        else if (conId)
            q = q.eq(u"id_cliente"_s, *idCliente);
        else
            q = q.eq(u"telefono_cliente"_s, digitos);
        const QJsonArray rows = co_await q.order(u"creado_en"_s, false);
        double total = 0;
        for (const QJsonValue& v : rows) {
            const DeudaItem item = DeudaItem::fromMap(v.toObject());
            // Balances of 0.001 or less are left out, so rounding remainders do not count and a
            // negative balance does not lower the debt of other sales. Balances of 50, 0.0004 and
            // -10 add up to 50.
            if (item.saldo > 0.001) total += item.saldo;
        }
        co_return ResumenDeudaCliente{total};
    } catch (const std::exception& e) {
        qDebug().noquote() << u"[SupabaseClientesRepository.getDeudaCliente] Error: "_s + errorText(e);
        co_return ResumenDeudaCliente::sinDeuda();
    }
}

QCoro::Task<std::optional<PuntosClienteNegocio>> SupabaseClientesRepository::getPuntosClienteEnNegocio(
    QString idCliente, QString idNegocio) {
    try {
        QJsonObject args;
        args.insert(u"p_id_cliente"_s, idCliente);
        args.insert(u"p_id_negocio"_s, idNegocio);
        // Has to come before the read below, or the row could still show points that this call
        // lets expire. It has its own try so that its failure does not end the method.
        co_await client_.rpc(u"fn_procesar_vencimiento_puntos"_s, args);
    } catch (const std::exception&) {
        // Expiry is the back end's own housekeeping: the points are read anyway.
    }
    try {
        const backendkit::FilterBuilder request = client_.from(u"puntos_fidelidad_cliente"_s)
                                                      .select(u"*"_s)
                                                      .eq(u"id_cliente"_s, idCliente)
                                                      .eq(u"id_negocio"_s, idNegocio);
        const std::optional<QJsonObject> row = co_await request.maybeSingle();
        // No row means no points record at this business. A failed read also ends as none, but
        // leaves a line in the log.
        if (!row) co_return std::nullopt;
        co_return PuntosClienteNegocioModel::fromJson(*row);
    } catch (const std::exception& e) {
        qDebug().noquote() << u"[SupabaseClientesRepository.getPuntosClienteEnNegocio] Error: "_s + errorText(e);
        co_return std::nullopt;
    }
}
