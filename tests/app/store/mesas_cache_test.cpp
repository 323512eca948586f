/*
 * Checks that floor-plan entities survive the trip through their cache rows, and that a lazy
 * watcher on the sales collection runs once per committed change. Both tests open a store in
 * temporary directories, write through the collection accessors and read back through the filter
 * builders, so a match covers conversion in both directions as well as storage.
 */
#include "data/datasources/local/local_store.h"
#include "data/datasources/local/store_queries.h"
#include "domain/entities/area_mesa.h"
#include "domain/entities/mesa.h"
#include "domain/entities/seccion_area.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(MesasCacheTest, FloorPlanRecordsRoundTripAndFilter) {
    testing_support::TempAppDirs dirs;
    auto store = LocalStore::open(dirs.path());

    Mesa terraza;
    terraza.id = u"m1"_s;
    terraza.nombre = u"Terraza 1"_s;
    terraza.idArea = u"a1"_s;
    terraza.posX = 12.5;
    terraza.estatus = MesaEstatus::porLimpiar;
    terraza.forma = MesaForma::rectangular;
    // Copying terraza first leaves barra different in id, name, area and active flag alone, so
    // both rows carry the same position, state and shape.
    Mesa barra = terraza;
    barra.id = u"m2"_s;
    barra.nombre = u"Barra"_s;
    barra.idArea.reset();
    barra.activa = false;
    store->mesaCaches().putAll({MesaCache::fromEntity(terraza), MesaCache::fromEntity(barra)});

    // Without an argument activaEqualTo selects the active rows, so barra drops out and one row
    // remains.
    const auto activas = store->mesaCaches().filter().activaEqualTo().sortByNombre().findAll();
    ASSERT_EQ(activas.size(), 1u);
    EXPECT_EQ(activas.front().toEntity(), terraza);
    const auto inactiva = store->mesaCaches().filter().idEqualTo(u"m2"_s).findFirst();
    ASSERT_TRUE(inactiva);
    EXPECT_EQ(inactiva->toEntity(), barra);  // no area stays no area

    SeccionArea seccion;
    seccion.id = u"s1"_s;
    seccion.bloqueado = true;
    store->seccionCaches().put(SeccionCache::fromEntity(seccion));
    EXPECT_EQ(store->seccionCaches().get(u"s1"_s)->toEntity(), seccion);

    AreaMesa area{u"a1"_s, u"Terraza"_s, true, 2};
    store->areaMesaCaches().put(AreaMesaCache::fromEntity(area));
    EXPECT_EQ(store->areaMesaCaches().filter().activaEqualTo().sortByOrden().findAll().front().toEntity(), area);
}

TEST(MesasCacheTest, LazyWatchOfSalesFiresAfterEachCommitOnly) {
    testing_support::TempAppDirs dirs;
    auto store = LocalStore::open(dirs.path());
    int calls = 0;
    size_t unsent = 0;
    // The callback queries the store itself, so it also proves that the committed rows are already
    // readable when the watcher runs.
    WatchHandle watch = store->ventaCaches().watchLazy([&] {
        ++calls;
        unsent = store->ventaCaches().filter().isSyncedEqualTo(false).findAll().size();
    });
    EXPECT_EQ(calls, 0);
    VentaCache row{u"v1"_s, u"n1"_s, false, u"{}"_s, std::nullopt, u"{\"id_mesa\":\"m1\"}"_s, QDateTime::currentDateTime()};
    // Reusing row with a new id stores two separate sales, yet the shared transaction yields one
    // call that sees both.
    store->writeTxn([&] {
        store->ventaCaches().put(row);
        row.idVenta = u"v2"_s;
        store->ventaCaches().put(row);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(unsent, 2u);
    EXPECT_EQ(store->ventaCaches().removeAll({u"nada"_s}), 0);  // nothing changed, nothing announced
    EXPECT_EQ(calls, 1);
}

}  // namespace
