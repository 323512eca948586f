/*
 * Keeps the cached collections as tables of one SQLite file, through Qt's SQL classes and, for
 * in-place reading, SQLite's own C interface. open() readies connection and tables before handing
 * out the store. The collection and query halves at the end forward here with a schema and
 * criteria, which whereClause turns into SQL with positional arguments. Row writes pass through
 * inTransaction and mark their collection, and watchers hear of it only after COMMIT. Connection
 * and prepared statements are shared by all calls, so the store belongs to the thread that opened
 * it.
 */
#include "data/datasources/local/local_store.h"

#include "data/datasources/local/local_store_exception.h"
#include "data/datasources/local/store_queries.h"
#include "data/datasources/local/stored_row.h"
#include "data/models/local/cache_serializer.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <limits>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Quoting lets a property or collection name be an SQL keyword and keeps its spelling as written.
QString quoted(const QString& name) { return u'"' + name + u'"'; }

// Dates and enums are stored as integers, so comparing and sorting them in SQL is numeric; a kind
// not named here becomes TEXT.
QString columnType(PropKind kind) {
    switch (kind) {
    case PropKind::Bool:
    case PropKind::Int64:
    case PropKind::DateTime:
    case PropKind::Enum8: return QStringLiteral("INTEGER");
    case PropKind::Double: return QStringLiteral("REAL");
    default: return QStringLiteral("TEXT");
    }
}

// Never returns, so code after a call to it runs only when the SQL step succeeded.
[[noreturn]] void fail(const QString& what, const QSqlError& error) {
    throw LocalStoreException(what + u": "_s + error.text());
}

// The value a missing always-present property reads as, in stored form.
QVariant storedDefault(const PropDef& prop) {
    // These must agree with the form CacheSerializer::storedValue gives, because whereClause
    // compares the two for equality.
    switch (prop.kind) {
    case PropKind::Text: return QString();
    case PropKind::Bool:
    case PropKind::DateTime:
    case PropKind::Enum8: return 0;
    // A missing integer counts as the smallest 64-bit value, so it is never greater than a bound.
    case PropKind::Int64: return QVariant(static_cast<qlonglong>(std::numeric_limits<qint64>::min()));
    // An invalid variant means no default: whereClause then leaves the column plain, as it does
    // for a missing Double.
    default: return QVariant();
    }
}

// Numbers the Qt connections, which are registered by name process-wide; two stores open together
// thus get names ending in 1 and 2.
int connectionCounter = 0;

}  // namespace

// writeTxn also walks this list to notify watchers, so its order is the order in which they are
// told.
const std::vector<const CacheSchema*>& LocalStore::collectionSchemas() {
    static const std::vector<const CacheSchema*> schemas = {
        &CategoriaCache::schema(),   &ProductoCache::schema(),    &GrupoModificadorCache::schema(),
        &MesaCache::schema(),        &AreaMesaCache::schema(),    &VentaCache::schema(),
        &SeccionCache::schema(),     &GrupoNegocioCache::schema(), &ErpCategoriaCache::schema(),
        &ErpTransaccionCache::schema(),
    };
    return schemas;
}

// The store is built step by step; if a later step throws, the unique_ptr destroys it and its
// destructor removes the connection again.
std::unique_ptr<LocalStore> LocalStore::open(const QString& directory, const QString& name,
                                             const std::vector<const CacheSchema*>& schemas) {
    // mkpath creates missing parent folders too and succeeds when the folder already exists.
    if (directory.isEmpty() || !QDir().mkpath(directory)) {
        throw LocalStoreException(u"No se pudo crear la carpeta de la base local: "_s + directory);
    }
    std::unique_ptr<LocalStore> store(new LocalStore());
    // Set before addDatabase, so the destructor knows which connection to remove even if opening
    // fails.
    store->connection_ = QStringLiteral("cobalu_local_store_%1").arg(++connectionCounter);
    store->path_ = QDir(directory).filePath(name + u".db"_s);
    {
        // The handle lives in its own block: Qt wants no QSqlDatabase copy alive when the
        // connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), store->connection_);
        db.setDatabaseName(store->path_);
        // Waits up to 5000 ms for a lock held by another connection before a statement fails as
        // busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) fail(u"No se pudo abrir la base local "_s + store->path_, db.lastError());
    }
    // Committed rows survive a crash at any moment.
    store->exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    store->exec(QStringLiteral("PRAGMA synchronous=FULL"));
    // One transaction for all schemas: a failure halfway leaves the file with its former tables.
    // Nothing is marked as changed, so no watcher is called.
    store->writeTxn([&] {
        for (const CacheSchema* schema : schemas) store->prepareSchema(*schema);
    });
    return store;
}

// Order matters: prepared statements go first, then the connection is closed, and the local handle
// leaves its block before removeDatabase, since Qt expects no query or handle in use by then.
LocalStore::~LocalStore() {
    statements_.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

void LocalStore::exec(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(sql)) fail(u"Error en la base local"_s, q.lastError());
}

// Safe to repeat at each opening: creates the table if absent, adds the columns an existing one
// lacks, then makes the indexes. The order is needed because an index may be on a column that was
// only just added.
void LocalStore::prepareSchema(const CacheSchema& schema) {
    const QString table = quoted(schema.name);
    QStringList columns;
    for (const PropDef& p : schema.props) {
        QString column = quoted(p.name) + u' ' + columnType(p.kind);
        // NOT NULL is spelled out because SQLite otherwise accepts NULL in a primary key that is
        // not an INTEGER one.
        if (p.name == schema.idProperty) column += u" PRIMARY KEY NOT NULL"_s;
        columns << column;
    }
    exec(u"CREATE TABLE IF NOT EXISTS "_s + table + u" ("_s + columns.join(u", "_s) + u")"_s);

    // A file of an older schema: add what it lacks, drop nothing.
    QSet<QString> present;
    {
        // Scoped so that the reading query is gone before ALTER TABLE touches the same table;
        // field 1 of table_info is the column name.
        QSqlQuery info(QSqlDatabase::database(connection_, false));
        if (!info.exec(u"PRAGMA table_info("_s + table + u")"_s)) fail(u"Error leyendo el esquema local"_s, info.lastError());
        while (info.next()) present.insert(info.value(1).toString());
    }
    for (const PropDef& p : schema.props) {
        // An added column is NULL in the rows already there, which is the missing value
        // whereClause allows for. It also lands at the end of the table, so statements here list
        // columns by name and don't rely on table order.
        if (!present.contains(p.name)) {
            exec(u"ALTER TABLE "_s + table + u" ADD COLUMN "_s + quoted(p.name) + u' ' + columnType(p.kind));
        }
    }
    for (const QString& indexed : schema.indexes) {
        // Index names are shared by the whole database, so the table name is part of them; two
        // tables can then both index idNegocio.
        exec(u"CREATE INDEX IF NOT EXISTS "_s + quoted(u"idx_"_s + schema.name + u'_' + indexed) + u" ON "_s + table +
             u" ("_s + quoted(indexed) + u")"_s);
    }
}

// Prepares the text on first use and returns the same query afterwards. The text is ignored once
// the key is known, so a key must stand for a single statement; the prefixes such as "find:" and
// "keys:" keep the uses apart. The reference stays valid as the map grows, because the query sits
// behind a unique_ptr.
QSqlQuery& LocalStore::cachedStatement(const QString& key, const QString& sql) {
    auto it = statements_.find(key);
    if (it == statements_.end()) {
        auto q = std::make_unique<QSqlQuery>(QSqlDatabase::database(connection_, false));
        // Rows are read once, in order: no copy of every value is kept for scrolling back.
        q->setForwardOnly(true);
        // Thrown before the query enters the map, so a failed preparation is tried anew next time.
        if (!q->prepare(sql)) fail(u"Error preparando una consulta local"_s, q->lastError());
        it = statements_.emplace(key, std::move(q)).first;
    }
    return *it->second;
}

// BEGIN, the body, then COMMIT, and only after that the counters and watchers. A body that throws
// leads to ROLLBACK and no notification.
void LocalStore::writeTxn(const std::function<void()>& body) {
    if (inTxn_) throw LocalStoreException(u"Las transacciones de escritura no se anidan."_s);
    // IMMEDIATE takes the write lock now, so waiting for another writer happens here and not at
    // the first write inside the body.
    QSqlQuery& begin = cachedStatement(u"txn:begin"_s, u"BEGIN IMMEDIATE"_s);
    if (!begin.exec()) fail(u"No se pudo iniciar la transacción local"_s, begin.lastError());
    begin.finish();
    // Set only once BEGIN has worked; a failed start leaves the store ready for another try.
    inTxn_ = true;
    changed_.clear();
    try {
        body();
    } catch (...) {
        // State is reset before the rollback so that the next writeTxn is not refused as nested.
        inTxn_ = false;
        changed_.clear();
        QSqlQuery& rollback = cachedStatement(u"txn:rollback"_s, u"ROLLBACK"_s);
        rollback.exec();
        rollback.finish();
        throw;
    }
    // Cleared before the watchers run, so a listener may start a write transaction of its own.
    inTxn_ = false;
    {
        QSqlQuery& commit = cachedStatement(u"txn:commit"_s, u"COMMIT"_s);
        if (!commit.exec()) {
            const QSqlError error = commit.lastError();
            changed_.clear();
            // A COMMIT that fails, for instance as busy, can leave the transaction open; without
            // the rollback the next BEGIN would fail.
            QSqlQuery& rollback = cachedStatement(u"txn:rollback"_s, u"ROLLBACK"_s);
            rollback.exec();
            rollback.finish();
            fail(u"No se pudo confirmar la transacción local"_s, error);
        }
        commit.finish();
    }
    // The names move to a local set because a listener that writes would clear changed_ while it
    // is being walked.
    const QSet<QString> changed = std::exchange(changed_, {});
    // Counted before anyone is notified, so a listener that reads changeCount sees the new number.
    // Many writes to a collection in one transaction add 1.
    for (const QString& name : changed) ++commits_[name];
    // The set has no fixed order, so known collections are told in schema order: if ventas and
    // mesas both changed, the mesa watchers hear first.
    for (const CacheSchema* schema : collectionSchemas()) {
        if (changed.contains(schema->name)) watchers_->notify(schema->name);
    }
    // Collections opened with other schemas come last, in no particular order.
    for (const QString& other : changed) {
        bool known = false;
        for (const CacheSchema* schema : collectionSchemas()) known = known || schema->name == other;
        if (!known) watchers_->notify(other);
    }
}

// Zero for a collection not yet changed; the count starts afresh with each opened store.
quint64 LocalStore::changeCount(const QString& collection) const { return commits_.value(collection); }

// Joins the running transaction if there is one. Three putRows calls inside one writeTxn body
// commit and notify once; outside it, each commits by itself.
void LocalStore::inTransaction(const std::function<void()>& body) {
    if (inTxn_) body();
    else writeTxn(body);
}

// Replaces whole rows by primary key, so columns of an earlier version do not survive. If the list
// holds a key twice, the later row wins. An empty list opens no transaction and notifies nobody.
void LocalStore::putRows(const CacheSchema& schema, const std::vector<Props>& rows) {
    if (rows.empty()) return;
    inTransaction([&] {
        QStringList columns;
        QStringList marks;
        for (const PropDef& p : schema.props) {
            columns << quoted(p.name);
            marks << QStringLiteral("?");
        }
        // Prepared once and bound anew for each row; values go by position, so serialize must
        // yield them in the order of schema.props.
        QSqlQuery& q = cachedStatement(u"put:"_s + schema.name,
                                       u"INSERT OR REPLACE INTO "_s + quoted(schema.name) + u" ("_s + columns.join(u',') +
                                           u") VALUES ("_s + marks.join(u',') + u")"_s);
        for (const Props& row : rows) {
            const QVariantList stored = CacheSerializer::serialize(schema, row);
            for (int i = 0; i < stored.size(); ++i) q.bindValue(i, stored[i]);
            // The exception leaves the transaction body, so rows already written by this call are
            // undone with the rest.
            if (!q.exec()) fail(u"Error guardando en "_s + schema.name, q.lastError());
        }
        markChanged(schema.name);
    });
}

// Returns how many rows really went. For keys a, a, b with b not stored, the deletes affect 1, 0
// and 0 rows and the result is 1.
int LocalStore::removeKeys(const CacheSchema& schema, const QStringList& keys) {
    if (keys.isEmpty()) return 0;
    int removed = 0;
    inTransaction([&] {
        QSqlQuery& q = cachedStatement(u"del:"_s + schema.name, u"DELETE FROM "_s + quoted(schema.name) + u" WHERE "_s +
                                                                   quoted(schema.idProperty) + u" = ?"_s);
        for (const QString& key : keys) {
            q.bindValue(0, key);
            if (!q.exec()) fail(u"Error borrando en "_s + schema.name, q.lastError());
            removed += q.numRowsAffected();
        }
        // Deleting keys that were not there neither counts as a change nor wakes watchers.
        if (removed > 0) markChanged(schema.name);
    });
    return removed;
}

// Builds the WHERE text and appends its arguments to args in the order of the question marks,
// which callers bind by index. No conditions gives an empty string, that is, the whole table.
QString LocalStore::whereClause(const CacheSchema& schema, const QueryCriteria& criteria, QVariantList& args) const {
    QStringList parts;
    for (const QueryCondition& c : criteria.conditions) {
        const PropDef& prop = schema.prop(c.property);
        QVariant value = CacheSerializer::storedValue(prop, c.value);
        const QVariant fallback = prop.optional ? QVariant() : storedDefault(prop);
        QString column = quoted(prop.name);
        // A missing always-present property compares as its default; the plain
        // column keeps the index usable when the default cannot match.
        const bool defaultCanMatch = fallback.isValid() && (c.op == QueryCondition::Op::GreaterThan || fallback == value);
        if (defaultCanMatch) column = u"COALESCE("_s + column + u", ?)"_s;
        // In SQL nothing equals NULL, so an absent value needs IS NULL and adds no argument of its
        // own.
        if (c.op == QueryCondition::Op::Equal && !value.isValid()) {
            parts << column + u" IS NULL"_s;
            if (defaultCanMatch) args << fallback;
            continue;
        }
        // Ahead of the value, because the mark inside COALESCE stands first in the text.
        if (defaultCanMatch) args << fallback;
        parts << column + (c.op == QueryCondition::Op::Equal ? u" = ?"_s : u" > ?"_s);
        args << value;
    }
    return parts.isEmpty() ? QString() : u" WHERE "_s + parts.join(u" AND "_s);
}

// Decodes rows as they are scanned and gathers them all in memory; a negative limit means all
// matches.
std::vector<Props> LocalStore::findRows(const CacheSchema& schema, const QueryCriteria& criteria, int limit) {
    std::vector<Props> out;
    scanRows(
        schema, criteria, [&](const QVariantList& stored) { out.push_back(CacheSerializer::deserialize(schema, stored)); },
        limit);
    return out;
}

// Lists columns in schema.props order, which lets readers take values by index.
QString LocalStore::selectSql(const CacheSchema& schema, const QueryCriteria& criteria, QVariantList& args,
                              int limit) const {
    QStringList columns;
    for (const PropDef& p : schema.props) columns << quoted(p.name);
    QString sql = u"SELECT "_s + columns.join(u',') + u" FROM "_s + quoted(schema.name) + whereClause(schema, criteria, args);
    sql += u" ORDER BY "_s;
    bool lastDescending = false;
    for (const auto& [property, descending] : criteria.sorts) {
        schema.prop(property);
        sql += quoted(property) + (descending ? u" DESC, "_s : u" ASC, "_s);
        lastDescending = descending;
    }
    // The identifier ends the sort to make the order fully determined. It follows the direction of
    // the last sort: orden ascending then identifier ascending, fecha descending then identifier
    // descending. Without sorts, rows come by identifier ascending.
    sql += quoted(schema.idProperty) + (lastDescending ? u" DESC"_s : u" ASC"_s);
    // Zero is a real limit and yields no rows; only a negative one leaves the clause out.
    if (limit >= 0) sql += u" LIMIT "_s + QString::number(limit);
    return sql;
}

// The callback gets the same list object refilled for each row, so it must copy what it keeps. It
// must not run the same query on this store, since the shared cached statement would be restarted
// under the loop.
void LocalStore::scanRows(const CacheSchema& schema, const QueryCriteria& criteria,
                          const std::function<void(const QVariantList& stored)>& row, int limit) {
    QVariantList args;
    const QString sql = selectSql(schema, criteria, args, limit);
    QSqlQuery& q = cachedStatement(u"find:"_s + sql, sql);
    for (int i = 0; i < args.size(); ++i) q.bindValue(i, args[i]);
    if (!q.exec()) fail(u"Error leyendo "_s + schema.name, q.lastError());
    // The statement is reset even when the reader throws, so the next use starts afresh.
    const auto finish = qScopeGuard([&q] { q.finish(); });
    const int n = static_cast<int>(schema.props.size());
    QVariantList stored;
    stored.reserve(n);
    while (q.next()) {
        stored.clear();
        for (int i = 0; i < n; ++i) stored.append(q.value(i));
        row(stored);
    }
}

// Bypasses Qt's value conversion by stepping a SQLite statement on the store's own connection, so
// it also sees uncommitted writes of the current transaction. The statement belongs to this call
// and is not cached.
void LocalStore::readRows(const CacheSchema& schema, const QueryCriteria& criteria,
                          const std::function<void(const StoredRow& row)>& row) {
    QVariantList args;
    const QString sql = selectSql(schema, criteria, args, -1);
    const QVariant handle = QSqlDatabase::database(connection_, false).driver()->handle();
    // The driver returns its handle as a variant; the type name is checked before the cast below,
    // which would be invalid for another driver.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0) throw LocalStoreException(u"La base local no es SQLite"_s);
    sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
    auto error = [&] { return u"Error leyendo "_s + schema.name + u": "_s + QString::fromUtf8(sqlite3_errmsg(db)); };
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        throw LocalStoreException(error());
    }
    // Covers normal ends, binding errors and a callback that throws; a statement left open would
    // keep the connection from closing fully.
    const auto finalize = qScopeGuard([statement] { sqlite3_finalize(statement); });
    for (int i = 0; i < args.size(); ++i) {
        const QVariant& a = args[i];
        int bound = SQLITE_OK;
        if (!a.isValid() || a.isNull()) {
            // SQLite numbers parameters from 1, while args starts at 0.
            bound = sqlite3_bind_null(statement, i + 1);
        } else if (a.typeId() == QMetaType::Double) {
            bound = sqlite3_bind_double(statement, i + 1, a.toDouble());
        } else if (a.typeId() == QMetaType::LongLong || a.typeId() == QMetaType::Int || a.typeId() == QMetaType::Bool) {
            bound = sqlite3_bind_int64(statement, i + 1, a.toLongLong());
        } else {
            const QString t = a.toString();
            // The length is in bytes, so 5 UTF-16 units are passed as 10. SQLITE_TRANSIENT makes
            // SQLite copy the text, since t is gone after this round.
            bound = sqlite3_bind_text16(statement, i + 1, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
        }
        if (bound != SQLITE_OK) throw LocalStoreException(error());
    }
    // One view over the statement serves all rows; its contents change with each step, so the
    // callback must not keep it.
    const StoredRow current(statement, static_cast<int>(schema.props.size()));
    for (;;) {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) throw LocalStoreException(error());
        row(current);
    }
}

// Reads only the identifier column. Sorts in the criteria are ignored, so the order of the result
// is not fixed.
QStringList LocalStore::findKeys(const CacheSchema& schema, const QueryCriteria& criteria) {
    QVariantList args;
    const QString sql = u"SELECT "_s + quoted(schema.idProperty) + u" FROM "_s + quoted(schema.name) +
                        whereClause(schema, criteria, args);
    QSqlQuery& q = cachedStatement(u"keys:"_s + sql, sql);
    for (int i = 0; i < args.size(); ++i) q.bindValue(i, args[i]);
    if (!q.exec()) fail(u"Error leyendo "_s + schema.name, q.lastError());
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    q.finish();
    return out;
}

int LocalStore::countRows(const CacheSchema& schema, const QueryCriteria& criteria) {
    QVariantList args;
    const QString sql = u"SELECT COUNT(*) FROM "_s + quoted(schema.name) + whereClause(schema, criteria, args);
    QSqlQuery& q = cachedStatement(u"count:"_s + sql, sql);
    for (int i = 0; i < args.size(); ++i) q.bindValue(i, args[i]);
    // COUNT(*) yields one row even for an empty table, so having no row is treated as a failure.
    if (!q.exec() || !q.next()) fail(u"Error contando "_s + schema.name, q.lastError());
    const int count = q.value(0).toInt();
    q.finish();
    return count;
}

// Criteria without conditions empty the collection. Watchers hear of it only if at least one row
// was deleted.
int LocalStore::removeWhere(const CacheSchema& schema, const QueryCriteria& criteria) {
    int removed = 0;
    inTransaction([&] {
        QVariantList args;
        const QString sql = u"DELETE FROM "_s + quoted(schema.name) + whereClause(schema, criteria, args);
        QSqlQuery& q = cachedStatement(u"delq:"_s + sql, sql);
        for (int i = 0; i < args.size(); ++i) q.bindValue(i, args[i]);
        if (!q.exec()) fail(u"Error borrando en "_s + schema.name, q.lastError());
        removed = q.numRowsAffected();
        if (removed > 0) markChanged(schema.name);
    });
    return removed;
}

// The handle receives the shared watcher list and the new entry's id, not the store itself.
WatchHandle LocalStore::watchCollection(const QString& collection, std::function<void()> listener) {
    return WatchHandle(watchers_, watchers_->add(collection, std::move(listener)));
}

// Collection accessors.
StoreCollection<CategoriaCache, CategoriaCacheQuery> LocalStore::categoriaCaches() { return StoreCollection<CategoriaCache, CategoriaCacheQuery>(this); }
// Accessors pass on this store's address, so a collection must not be used after the store is
// destroyed.
StoreCollection<ProductoCache, ProductoCacheQuery> LocalStore::productoCaches() { return StoreCollection<ProductoCache, ProductoCacheQuery>(this); }
StoreCollection<GrupoModificadorCache, GrupoModificadorCacheQuery> LocalStore::grupoModificadorCaches() { return StoreCollection<GrupoModificadorCache, GrupoModificadorCacheQuery>(this); }
StoreCollection<MesaCache, MesaCacheQuery> LocalStore::mesaCaches() { return StoreCollection<MesaCache, MesaCacheQuery>(this); }
StoreCollection<AreaMesaCache, AreaMesaCacheQuery> LocalStore::areaMesaCaches() { return StoreCollection<AreaMesaCache, AreaMesaCacheQuery>(this); }
StoreCollection<VentaCache, VentaCacheQuery> LocalStore::ventaCaches() { return StoreCollection<VentaCache, VentaCacheQuery>(this); }
StoreCollection<SeccionCache, SeccionCacheQuery> LocalStore::seccionCaches() { return StoreCollection<SeccionCache, SeccionCacheQuery>(this); }
StoreCollection<GrupoNegocioCache, GrupoNegocioCacheQuery> LocalStore::grupoNegocioCaches() { return StoreCollection<GrupoNegocioCache, GrupoNegocioCacheQuery>(this); }
StoreCollection<ErpCategoriaCache, ErpCategoriaCacheQuery> LocalStore::erpCategoriaCaches() { return StoreCollection<ErpCategoriaCache, ErpCategoriaCacheQuery>(this); }
StoreCollection<ErpTransaccionCache, ErpTransaccionCacheQuery> LocalStore::erpTransaccionCaches() { return StoreCollection<ErpTransaccionCache, ErpTransaccionCacheQuery>(this); }

// The non-template halves of collections and queries.
std::vector<Props> StoreQueryCore::rows(int limit) const { return store_->findRows(*schema_, criteria_, limit); }
// Forwards without a limit; the store's rule holds that the list is valid only during the
// callback.
void StoreQueryCore::eachStoredRow(const std::function<void(const QVariantList& stored)>& row) const {
    store_->scanRows(*schema_, criteria_, row);
}
void StoreQueryCore::eachRow(const std::function<void(const StoredRow& row)>& row) const {
    store_->readRows(*schema_, criteria_, row);
}
QStringList StoreQueryCore::keys() const { return store_->findKeys(*schema_, criteria_); }
int StoreQueryCore::count() const { return store_->countRows(*schema_, criteria_); }
// Only the conditions count here; sorts have no effect, and a query without conditions deletes all
// rows.
int StoreQueryCore::deleteAll() const { return store_->removeWhere(*schema_, criteria_); }
// The query's conditions are not passed on: the listener is called for any committed change of the
// collection, matching or not.
WatchHandle StoreQueryCore::watchChanges(std::function<void()> listener) const {
    return store_->watchCollection(schema_->name, std::move(listener));
}

void StoreCollectionCore::putRows(const std::vector<Props>& rows) const { store_->putRows(*schema_, rows); }
int StoreCollectionCore::removeKeys(const QStringList& keys) const { return store_->removeKeys(*schema_, keys); }
// Goes through the ordinary query path with one equality on the primary key, so at most one row
// can match; nullopt means the key is not stored.
std::optional<Props> StoreCollectionCore::rowByKey(const QString& key) const {
    QueryCriteria criteria;
    criteria.conditions.push_back({schema_->idProperty, QueryCondition::Op::Equal, key});
    std::vector<Props> found = store_->findRows(*schema_, criteria, 1);
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}
// Empty criteria, so this is the size of the whole collection.
int StoreCollectionCore::count() const { return store_->countRows(*schema_, QueryCriteria{}); }
WatchHandle StoreCollectionCore::watchLazy(std::function<void()> listener) const {
    return store_->watchCollection(schema_->name, std::move(listener));
}
quint64 StoreCollectionCore::changeCount() const { return store_->changeCount(schema_->name); }
