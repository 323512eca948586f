/*
 * Finds the fleet a user administers, the operator behind the current session, and the operators
 * of a fleet. All ids and names pass through `textoDeOperador`, so the results hold text whatever
 * JSON type came. An absent record gives an empty optional, while a failed request throws.
 */
#include "data/datasources/remote/operadores_flotilla_remote_data_source.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include "backendkit/backend_client.h"

using namespace Qt::StringLiterals;

namespace {
// A numeric id such as 7 becomes "7"; null or a missing key becomes an empty string, which the
// callers treat as no id.
QString textoDeOperador(const QJsonValue& v) { return v.isString() ? v.toString() : v.toVariant().toString(); }

OperadorFlotilla operadorDe(const QJsonObject& o) {
    return OperadorFlotilla{textoDeOperador(o.value(u"id"_s)), textoDeOperador(o.value(u"id_flotilla"_s)), textoDeOperador(o.value(u"nombre"_s))};
}
}  // namespace

QCoro::Task<std::optional<QString>> OperadoresFlotillaRemoteDataSource::idFlotillaAdministrada(QString idUsuario) {
    const auto fila = co_await client_.from(u"flotillas"_s)
                          .select(u"id"_s)
                          .eq(u"id_administrador"_s, idUsuario)
                          .limit(1)
                          .maybeSingle();
    if (!fila) co_return std::nullopt;
    const QString id = textoDeOperador(fila->value(u"id"_s));
    co_return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

// The call takes no arguments, so the back end works out who is asking. An operator counts only
// with both its own id and a fleet id; an empty name is accepted.
QCoro::Task<std::optional<OperadorFlotilla>> OperadoresFlotillaRemoteDataSource::operadorActual() {
    const QJsonObject sinArgumentos;
    const QJsonValue r = co_await client_.rpc(u"fn_operador_flotilla_actual"_s, sinArgumentos);
    if (!r.isObject()) co_return std::nullopt;
    const OperadorFlotilla o = operadorDe(r.toObject());
    if (o.id.isEmpty() || o.idFlotilla.isEmpty()) co_return std::nullopt;
    co_return o;
}

// Sorted by name; a fleet without operators gives an empty list.
QCoro::Task<QList<OperadorFlotilla>> OperadoresFlotillaRemoteDataSource::operadores(QString idFlotilla) {
    const QJsonArray filas = co_await client_.from(u"operadores_flotilla"_s)
                                 .select(u"id, id_flotilla, nombre"_s)
                                 .eq(u"id_flotilla"_s, idFlotilla)
                                 .order(u"nombre"_s, true);
    QList<OperadorFlotilla> out;
    for (const QJsonValue& f : filas) out.append(operadorDe(f.toObject()));
    co_return out;
}
