#pragma once
// The open local object database: one SQLite file holding the ten cached
// collections. Rows are keyed by the record's string identifier; write
// transactions commit as a whole and each committed change of a collection is
// announced once to its watchers.

#include "data/datasources/local/store_collection.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <map>
#include <memory>

class QSqlQuery;
class StoredRow;

struct CategoriaCache; struct CategoriaCacheQuery;
struct ProductoCache; struct ProductoCacheQuery;
struct GrupoModificadorCache; struct GrupoModificadorCacheQuery;
struct MesaCache; struct MesaCacheQuery;
struct AreaMesaCache; struct AreaMesaCacheQuery;
struct VentaCache; struct VentaCacheQuery;
struct SeccionCache; struct SeccionCacheQuery;
struct GrupoNegocioCache; struct GrupoNegocioCacheQuery;
struct ErpCategoriaCache; struct ErpCategoriaCacheQuery;
struct ErpTransaccionCache; struct ErpTransaccionCacheQuery;

class LocalStore {
public:
    // The ten collections, in the order they are opened.
    static const std::vector<const CacheSchema*>& collectionSchemas();

    // Opens (creating when needed) <directory>/<name>.db with the given schemas;
    // an older file gets the columns it lacks. Throws LocalStoreException.
    static std::unique_ptr<LocalStore> open(const QString& directory, const QString& name = QStringLiteral("default"),
                                            const std::vector<const CacheSchema*>& schemas = collectionSchemas());
    ~LocalStore();
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    QString filePath() const { return path_; }

    // Runs the body inside one write transaction: everything commits or, when the
    // body throws, nothing does (the exception passes on). Never nested.
    void writeTxn(const std::function<void()>& body);
    bool inWriteTxn() const { return inTxn_; }

    StoreCollection<CategoriaCache, CategoriaCacheQuery> categoriaCaches();
    StoreCollection<ProductoCache, ProductoCacheQuery> productoCaches();
    StoreCollection<GrupoModificadorCache, GrupoModificadorCacheQuery> grupoModificadorCaches();
    StoreCollection<MesaCache, MesaCacheQuery> mesaCaches();
    StoreCollection<AreaMesaCache, AreaMesaCacheQuery> areaMesaCaches();
    StoreCollection<VentaCache, VentaCacheQuery> ventaCaches();
    StoreCollection<SeccionCache, SeccionCacheQuery> seccionCaches();
    StoreCollection<GrupoNegocioCache, GrupoNegocioCacheQuery> grupoNegocioCaches();
    StoreCollection<ErpCategoriaCache, ErpCategoriaCacheQuery> erpCategoriaCaches();
    StoreCollection<ErpTransaccionCache, ErpTransaccionCacheQuery> erpTransaccionCaches();

    // Row operations behind the collections and queries.
    void putRows(const CacheSchema& schema, const std::vector<Props>& rows);
    int removeKeys(const CacheSchema& schema, const QStringList& keys);
    std::vector<Props> findRows(const CacheSchema& schema, const QueryCriteria& criteria, int limit = -1);
    // Each matching row's stored column values, in property-number order, undecoded.
    void scanRows(const CacheSchema& schema, const QueryCriteria& criteria,
                  const std::function<void(const QVariantList& stored)>& row, int limit = -1);
    // Each matching row read in place from SQLite, for a reader that decodes it itself.
    void readRows(const CacheSchema& schema, const QueryCriteria& criteria,
                  const std::function<void(const StoredRow& row)>& row);
    QStringList findKeys(const CacheSchema& schema, const QueryCriteria& criteria);
    int countRows(const CacheSchema& schema, const QueryCriteria& criteria);
    int removeWhere(const CacheSchema& schema, const QueryCriteria& criteria);
    WatchHandle watchCollection(const QString& collection, std::function<void()> listener);
    // How many committed transactions changed the collection so far.
    quint64 changeCount(const QString& collection) const;

private:
    LocalStore() = default;
    void exec(const QString& sql);
    void prepareSchema(const CacheSchema& schema);
    QSqlQuery& cachedStatement(const QString& key, const QString& sql);
    QString selectSql(const CacheSchema& schema, const QueryCriteria& criteria, QVariantList& args, int limit) const;
    QString whereClause(const CacheSchema& schema, const QueryCriteria& criteria, QVariantList& args) const;
    void inTransaction(const std::function<void()>& body);
    void markChanged(const QString& collection) { changed_.insert(collection); }

    QString connection_;
    QString path_;
    bool inTxn_ = false;
    QSet<QString> changed_;
    QHash<QString, quint64> commits_;
    std::map<QString, std::unique_ptr<QSqlQuery>> statements_;
    std::shared_ptr<StoreWatchers> watchers_ = std::make_shared<StoreWatchers>();
};
