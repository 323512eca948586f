#pragma once
// Shared steps of the local data sources that mirror a business's list.

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <vector>

#include "data/datasources/local/local_store.h"

namespace cache_mirror {

// Inside one write transaction: drop the business's rows that the new list lacks, put the list.
template <typename Record, typename Collection, typename Query>
void mirror(LocalStore& db, Collection coleccion, Query deNegocio, const std::vector<Record>& rows) {
    db.writeTxn([&] {
        QSet<QString> nuevos;
        for (const Record& r : rows) nuevos.insert(r.key());
        QStringList sobran;
        for (const QString& stored : deNegocio.keys()) {
            if (!nuevos.contains(stored)) sobran << stored;
        }
        coleccion.removeAll(sobran);
        coleccion.putAll(rows);
    });
}

template <typename Cache, typename Entity>
std::vector<Cache> toRows(const QList<Entity>& entities) {
    std::vector<Cache> rows;
    rows.reserve(static_cast<size_t>(entities.size()));
    for (const Entity& e : entities) rows.push_back(Cache::fromEntity(e));
    return rows;
}

template <typename Entity, typename Cache>
QList<Entity> toEntities(const std::vector<Cache>& rows) {
    QList<Entity> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const Cache& r : rows) out.append(r.toEntity());
    return out;
}

}  // namespace cache_mirror
