/*
 * Keeps a business's own couriers, where a courier is removed by clearing `activo` and its row
 * stays. Creating one therefore first looks for an existing row of the same name and revives it,
 * inserting only if there is none. The search is a loose pattern match followed by an exact
 * comparison here.
 */
#include "data/datasources/remote/repartidores_locales_remote_data_source.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include "backendkit/backend_client.h"
#include "data/models/repartidor_local_model.h"
#include "domain/errors/state_exception.h"

using namespace Qt::StringLiterals;

namespace {
const QString kTabla = u"repartidores_locales"_s;
}

// Turns a name into a pattern for `ilike`. Percent, underscore and backslash get a backslash
// before them, and an asterisk becomes `_`, which matches any one character: `a%b*` gives `a\%b_`.
// The pattern may thus match more than the name, so results need a second check.
QString RepartidoresLocalesRemoteDataSource::patronLiteral(const QString& texto) {
    QString out;
    out.reserve(texto.size() * 2);
    for (const QChar c : texto) {
        if (c == u'%' || c == u'_' || c == u'\\') out += u'\\';
        out += c == u'*' ? u'_' : c;
    }
    return out;
}

// Only active couriers, by name; removed ones stay hidden.
QCoro::Task<QList<RepartidorLocal>> RepartidoresLocalesRemoteDataSource::getRepartidores(QString idNegocio) {
    const QJsonArray rows = co_await client_.from(kTabla)
                                .select(u"*"_s)
                                .eq(u"id_negocio"_s, idNegocio)
                                .eq(u"activo"_s, true)
                                .order(u"nombre"_s, true);
    QList<RepartidorLocal> out;
    out.reserve(rows.size());
    for (const QJsonValue& v : rows) out.append(RepartidorLocalModel::fromJson(v.toObject()));
    co_return out;
}

QCoro::Task<RepartidorLocal> RepartidoresLocalesRemoteDataSource::crearRepartidor(QString idNegocio, QString nombre) {
    const QString limpio = nombre.trimmed();
    // Does not filter on `activo`, so that a removed courier is found as well.
    const QJsonArray candidatos = co_await client_.from(kTabla)
                                      .select(u"id, nombre"_s)
                                      .eq(u"id_negocio"_s, idNegocio)
                                      .ilike(u"nombre"_s, patronLiteral(limpio));
    QList<QString> iguales;
    for (const QJsonValue& v : candidatos) {
        const QJsonObject row = v.toObject();
        // Drops what the pattern let through: a search for "Leo*" also finds "Leon", which fails
        // here.
        if (row.value(u"nombre"_s).toString().compare(limpio, Qt::CaseInsensitive) == 0)
            iguales.append(row.value(u"id"_s).toString());
    }
    // With two or more matches there is no telling which row to revive, so it stops before
    // writing.
    if (iguales.size() > 1)
        throw StateException(u"Hay varios repartidores llamados \""_s + limpio + u"\"."_s);
    QJsonObject escrito;
    if (iguales.isEmpty()) {
        QJsonObject row;
        row.insert(u"id_negocio"_s, idNegocio);
        row.insert(u"nombre"_s, limpio);
        row.insert(u"activo"_s, true);
        // Built before the wait: the insert's default options are a temporary.
        const backendkit::FilterBuilder request = client_.from(kTabla).insert(row).select();
        escrito = co_await request.single();
    } else {
        // The single match becomes active and takes the spelling just typed, so "ana" turns into
        // "Ana" under the same id.
        QJsonObject valores;
        valores.insert(u"activo"_s, true);
        valores.insert(u"nombre"_s, limpio);
        const backendkit::FilterBuilder request = client_.from(kTabla)
                                                      .update(valores)
                                                      .eq(u"id"_s, iguales.first())
                                                      .select();
        escrito = co_await request.single();
    }
    co_return RepartidorLocalModel::fromJson(escrito);
}

QCoro::Task<> RepartidoresLocalesRemoteDataSource::actualizarRepartidor(QString idRepartidor, QString nombre) {
    QJsonObject valores;
    valores.insert(u"nombre"_s, nombre.trimmed());
    const backendkit::FilterBuilder request = client_.from(kTabla).update(valores).eq(u"id"_s, idRepartidor);
    co_await request;
}

// The row and its id stay in the table, and creating a courier with the same name later brings it
// back.
QCoro::Task<> RepartidoresLocalesRemoteDataSource::eliminarRepartidor(QString idRepartidor) {
    QJsonObject valores;
    valores.insert(u"activo"_s, false);
    const backendkit::FilterBuilder request = client_.from(kTabla).update(valores).eq(u"id"_s, idRepartidor);
    co_await request;
}
