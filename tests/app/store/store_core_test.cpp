/*
 * Pins down the local store from its hash function up to its watchers: key hashing, the singleton
 * service, the collection list, replacement by id, date handling, upgrading an older file, default
 * values and transactions. Tests that touch disk create TempAppDirs first and open the store on
 * that path, so each starts with its own file. The serializer tests work on property lists in
 * memory and need no store.
 */
#include "data/datasources/local/isar_service.h"
#include "data/datasources/local/local_store.h"
#include "data/datasources/local/local_store_exception.h"
#include "data/datasources/local/store_queries.h"
#include "data/datasources/local/store_state_error.h"
#include "data/models/local/cache_serializer.h"
#include "data/models/local/fast_hash.h"
#include "test_support.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using testing_support::TempAppDirs;

namespace {

struct HashCase {
    QString text;
    qint64 expected;
};

// GoogleTest finds this overload by argument lookup and uses it to show the text of a failing case
// in place of a raw byte dump.
void PrintTo(const HashCase& c, std::ostream* os) { *os << c.text.toStdString(); }

// Carries one text and its expected hash per run. The hash decides isarId, so a changed
// expectation here means that rows would get different numeric ids from the same text.
class FastHashValues : public ::testing::TestWithParam<HashCase> {};

TEST_P(FastHashValues, MatchesKnownValues) { EXPECT_EQ(fastHash(GetParam().text), GetParam().expected); }

// The generator names the cases caso0, caso1 and caso2, because test names must be unique and free
// of symbols such as the euro sign.
INSTANTIATE_TEST_SUITE_P(Textos, FastHashValues,
                         ::testing::Values(HashCase{QString(), -3750763034362895579LL},
                                           HashCase{u"abc"_s, -1792535898324117685LL},
                                           HashCase{QString(QChar(0x20AC)), -5817488206109867573LL}),
                         [](const auto& info) { return std::string("caso") + std::to_string(info.index); });

TEST(FastHash, HashesCodeUnitsNotBytes) {
    const QString euro(QChar(0x20AC));
    const QByteArray utf8 = euro.toUtf8();
    // The euro sign is one UTF-16 unit but three UTF-8 bytes. fromLatin1 turns those bytes into
    // three units, so hashing bytes instead of units would make the two sides equal.
    EXPECT_NE(fastHash(euro), fastHash(QString::fromLatin1(utf8)));
    // A character outside the basic plane takes two steps, one per surrogate.
    const QString emoji = QString::fromUcs4(U"\U0001F600", 1);
    ASSERT_EQ(emoji.size(), 2);
    // left(1) keeps the first surrogate alone; equal hashes would mean that the second one had no
    // effect.
    EXPECT_NE(fastHash(emoji), fastHash(emoji.left(1)));
}

// Depends on process state: no earlier test in the same run may have called init(), or the first
// instance() would succeed and reach FAIL().
TEST(IsarServiceTest, InstanceBeforeInitFailsThenInitIsIdempotent) {
    TempAppDirs dirs;
    try {
        IsarService::instance();
        FAIL() << "instance() antes de init() debe fallar";
    } catch (const StoreStateError& e) {
        EXPECT_EQ(e.message(), u"IsarService no ha sido inicializado. Llama a init() primero."_s);
    }
    testing_support::await(IsarService::init());
    // The address is kept because identity is what matters: a second init() must leave the same
    // open store in place, or references already handed out would go stale.
    LocalStore* first = &IsarService::instance().db();
    EXPECT_TRUE(first->filePath().startsWith(dirs.path()));
    testing_support::await(IsarService::init());
    EXPECT_EQ(&IsarService::instance().db(), first);
}

// The comparison covers order as well as names, so adding, removing or moving a collection has to
// be matched here.
TEST(LocalStoreTest, OpensTheTenCollectionsInOrder) {
    const auto& schemas = LocalStore::collectionSchemas();
    QStringList names;
    for (const CacheSchema* s : schemas) names << s->name;
    EXPECT_EQ(names, (QStringList{u"CategoriaCache"_s, u"ProductoCache"_s, u"GrupoModificadorCache"_s, u"MesaCache"_s,
                                  u"AreaMesaCache"_s, u"VentaCache"_s, u"SeccionCache"_s, u"GrupoNegocioCache"_s,
                                  u"ErpCategoriaCache"_s, u"ErpTransaccionCache"_s}));
}

TEST(LocalStoreTest, PutReplacesByStringIdentifierAndKeepsLookalikesApart) {
    TempAppDirs dirs;
    auto store = LocalStore::open(dirs.path());
    auto areas = store->areaMesaCaches();
    // The second put shares the id "a1" and overwrites the first, while "A1" differs in case and
    // gets its own row, hence a count of 2 after three puts.
    areas.put(AreaMesaCache{u"a1"_s, u"Terraza"_s, true, 1});
    areas.put(AreaMesaCache{u"a1"_s, u"Salón"_s, false, 2});
    areas.put(AreaMesaCache{u"A1"_s, u"Otra"_s, true, 3});
    EXPECT_EQ(areas.count(), 2);
    const auto a1 = areas.get(u"a1"_s);
    ASSERT_TRUE(a1);
    EXPECT_EQ(a1->nombre, u"Salón"_s);
    EXPECT_FALSE(a1->activa);
    EXPECT_EQ(a1->isarId(), fastHash(u"a1"));
    // Case-sensitive equality.
    EXPECT_EQ(store->areaMesaCaches().filter().idEqualTo(u"A1"_s).findAll().size(), 1u);
    // After the replacement a1 is inactive, so A1 is the one active area and comes first despite
    // its orden of 3.
    EXPECT_EQ(store->areaMesaCaches().filter().activaEqualTo().sortByOrden().findAll().front().id, u"A1"_s);
}

TEST(LocalStoreTest, DateTimeReadsBackAsTheSameInstantInLocalTime) {
    TempAppDirs dirs;
    // The zone must be set before the date is built, since the date takes the local zone. 23:15 on
    // 4 March in Mexico City is 05:15 UTC on 5 March, so mixing up the two would show as a
    // different instant.
    testing_support::ScopedTimeZone tz("America/Mexico_City");
    auto store = LocalStore::open(dirs.path());
    const QDateTime when = QDateTime(QDate(2026, 3, 4), QTime(23, 15, 7, 123));
    VentaCache row{u"v1"_s, u"n1"_s, false, u"{}"_s, std::nullopt, std::nullopt, when};
    store->ventaCaches().put(row);
    const auto back = store->ventaCaches().get(u"v1"_s);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->creadoEn.toMSecsSinceEpoch(), when.toMSecsSinceEpoch());
    EXPECT_EQ(back->creadoEn.timeSpec(), Qt::LocalTime);
    EXPECT_FALSE(back->cobroJson.has_value());
}

// Builds a file by hand with four columns, then opens it as a store. The existing row must
// survive, columns it lacked must read as defaults, and a column outside the schema must keep its
// data.
TEST(LocalStoreTest, OlderFileGainsColumnsAndReadsDefaults) {
    TempAppDirs dirs;
    {
        // A store written before several properties existed, with a column we no longer know.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"old"_s);
        db.setDatabaseName(dirs.path() + u"/default.db"_s);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(u"CREATE TABLE \"ProductoCache\" (\"id\" TEXT PRIMARY KEY NOT NULL, \"idNegocio\" TEXT, "
                           "\"nombre\" TEXT, \"retirado\" TEXT)"_s));
        ASSERT_TRUE(q.exec(u"INSERT INTO \"ProductoCache\" VALUES ('p1', 'n1', 'Café', 'se queda')"_s));
        // The query is finished and the connection closed inside this block, so that no object
        // still uses the connection when removeDatabase drops its name below.
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(u"old"_s);
    auto store = LocalStore::open(dirs.path());
    const auto p = store->productoCaches().get(u"p1"_s);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nombre, u"Café"_s);
    EXPECT_EQ(p->unidadMedida, QString());  // always-present text
    EXPECT_FALSE(p->activo);                 // boolean
    // NaN never equals itself, so this default needs isnan rather than an equality check.
    EXPECT_TRUE(std::isnan(p->precioBase));  // floating point
    EXPECT_FALSE(p->descripcion.has_value());
    EXPECT_TRUE(p->variantes.empty());
    EXPECT_TRUE(p->gruposPersonalizacion.empty());
    EXPECT_TRUE(p->diasDisponible.isEmpty());
    // The unknown column is kept.
    QSqlQuery q(QSqlDatabase::database(u"cobalu_local_store_1"_s, false));
    bool kept = false;
    for (const auto& c : {u"retirado"_s}) {
        (void)c;
        // Reads the column straight from the file over a separate connection, because
        // ProductoCache has no field that would show it. Both objects end with the loop body,
        // before the connection name is removed.
        QSqlDatabase check = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"check"_s);
        check.setDatabaseName(store->filePath());
        ASSERT_TRUE(check.open());
        QSqlQuery r(check);
        ASSERT_TRUE(r.exec(u"SELECT \"retirado\" FROM \"ProductoCache\""_s));
        kept = r.next() && r.value(0).toString() == u"se queda"_s;
        r.finish();
        check.close();
    }
    QSqlDatabase::removeDatabase(u"check"_s);
    EXPECT_TRUE(kept);
}

TEST(CacheSerializerTest, MissingPropertiesTakeTheirDefaults) {
    const CacheSchema& schema = MesaCache::schema();
    // The list has a slot for every property, all holding invalid variants, which stand for
    // columns without a value.
    QVariantList stored(static_cast<int>(schema.props.size()));
    // An enum index that matches no value falls back to 0 instead of reaching the entity as 7.
    stored[schema.indexOf(u"estatus"_s)] = 7;  // out of range
    const MesaCache mesa = MesaCache::fromProps(CacheSerializer::deserialize(schema, stored));
    EXPECT_EQ(mesa.estatus, 0);
    EXPECT_EQ(mesa.forma, 0);
    EXPECT_FALSE(mesa.idArea.has_value());
    // An empty list counts as every property missing. Plain integers then become the lowest qint64
    // rather than 0, and dates become the epoch.
    const Props area = CacheSerializer::deserialize(AreaMesaCache::schema(), {});
    EXPECT_EQ(area[3].toLongLong(), std::numeric_limits<qint64>::min());
    const Props venta = CacheSerializer::deserialize(VentaCache::schema(), {});
    EXPECT_EQ(venta[1].toDateTime().toMSecsSinceEpoch(), 0);
    try {
        CacheSerializer::readProperty(schema, stored, 10);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Unknown property with id 10");
    }
    EXPECT_EQ(CacheSerializer::readProperty(schema, stored, 3).toInt(), 0);
}

TEST(CacheSerializerTest, SizeEstimateBoundsTexts) {
    AreaMesaCache area{u"abc"_s, u"Sala"_s, true, 1};
    // Each text counts three bytes per UTF-16 unit, the most UTF-8 can need, plus three more:
    // "abc" gives 12 and "Sala" 15, 27 in total. The boolean and the integer add nothing.
    EXPECT_EQ(CacheSerializer::estimateSize(AreaMesaCache::schema(), area.toProps()), (3 * 3 + 3) + (4 * 3 + 3));
}

TEST(LocalStoreTest, WatcherIsNotifiedOncePerCommittedTransaction) {
    TempAppDirs dirs;
    auto store = LocalStore::open(dirs.path());
    std::vector<size_t> deliveries;
    // The final true asks for an immediate delivery of the current result, which is why a 0
    // arrives before any write.
    WatchHandle watch = store->mesaCaches().filter().activaEqualTo().sortByNombre().watch(
        [&](const std::vector<MesaCache>& mesas) { deliveries.push_back(mesas.size()); }, true);
    ASSERT_EQ(deliveries, (std::vector<size_t>{0}));

    store->writeTxn([&] {
        for (int i = 0; i < 3; ++i) {
            MesaCache m;
            m.id = u"m%1"_s.arg(i);
            m.nombre = u"Mesa %1"_s.arg(i);
            m.activa = true;
            store->mesaCaches().put(m);
            EXPECT_EQ(deliveries.size(), 1u);  // nothing before the commit
        }
    });
    EXPECT_EQ(deliveries, (std::vector<size_t>{0, 3}));

    // A transaction that fails commits nothing and announces nothing.
    EXPECT_THROW(store->writeTxn([&] {
        // The removal would leave two tables, but the exception undoes it and then travels on to
        // the caller, so the count stays at 3.
        store->mesaCaches().remove(u"m0"_s);
        throw LocalStoreException(u"fallo"_s);
    }),
                 LocalStoreException);
    EXPECT_EQ(store->mesaCaches().count(), 3);
    EXPECT_EQ(deliveries.size(), 2u);

    // Another collection's write does not wake this watcher.
    store->areaMesaCaches().put(AreaMesaCache{u"a"_s, u"A"_s, true, 0});
    EXPECT_EQ(deliveries.size(), 2u);

    // Nested transactions are refused.
    EXPECT_THROW(store->writeTxn([&] { store->writeTxn([] {}); }), LocalStoreException);

    // m1 is active and would change the watched result, so silence after its removal shows that
    // cancel() really ended the subscription.
    watch.cancel();
    store->mesaCaches().remove(u"m1"_s);
    EXPECT_EQ(deliveries.size(), 2u);
}

}  // namespace
