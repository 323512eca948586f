// The catalogue repository against the local back end and a real mirror:
// cache-first reads refreshed behind the caller, forced reads that replace the
// business's mirror, offline fallbacks and the transactional product save.

#include "catalog_fixture.h"

#include "data/models/local/grupo_modificador_cache.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

// Compares what the repository returns with what the back end and the local mirror hold after the
// same call. Reads come in two kinds: a plain one answers from the mirror when it has rows and
// refreshes it afterwards, while a forced one goes to the back end and replaces the mirror. A
// second repository without a connection works over the same mirror, which is how the fallbacks
// and the undoing of failed group writes are seen. Saves are checked with direct queries, so an
// error shared by the write and the read of the repository cannot hide.
QStringList nombres(const QList<Producto>& list) {
    QStringList out;
    for (const Producto& p : list) out << p.nombre;
    out.sort();
    return out;
}

// Sets no position: the stored order comes from where the variant stands in the product's list.
ProductoVariante variante(const QString& producto, const QString& nombre, double precio) {
    ProductoVariante v;
    v.idVariante = BackendFixture::newUuid();
    v.idProducto = producto;
    v.nombre = nombre;
    v.precio = precio;
    return v;
}

class CatalogoRepositoryTest : public CatalogFixture {};

TEST_F(CatalogoRepositoryTest, CachedReadAnswersFromTheMirrorThenTheNextReadSeesTheBackEnd) {
    const QString id = insertProducto(u"Agua fresca"_s, 25);

    // Empty mirror: the back end answers and fills the mirror.
    EXPECT_EQ(nombres(await(repo->getProductos(negocio))), QStringList{u"Agua fresca"_s});
    EXPECT_EQ(nombres(await(local->getProductos(negocio, false))), QStringList{u"Agua fresca"_s});

    // Changed directly in the database, behind the repository, so the mirror is now known to be
    // out of date.
    be->exec(u"update productos set nombre = 'Agua de jamaica' where id = $1::uuid"_s, {id});
    // The mirror answers at once, with the old row…
    EXPECT_EQ(nombres(await(repo->getProductos(negocio))), QStringList{u"Agua fresca"_s});
    // Without this wait the next read could race the refresh and still get the old name.
    waitRevalidaciones(*repo);
    // …and the read after the background refresh sees the new one.
    EXPECT_EQ(nombres(await(repo->getProductos(negocio))), QStringList{u"Agua de jamaica"_s});
}

TEST_F(CatalogoRepositoryTest, OfflineReadsFallBackToTheMirrorAndNeverFail) {
    // With an empty mirror and no connection, both the plain and the forced read give an empty
    // list instead of throwing.
    EXPECT_TRUE(await(offlineRepo->getProductos(negocio)).isEmpty());
    EXPECT_TRUE(await(offlineRepo->getCategorias(negocio, true)).isEmpty());

    insertProducto(u"Horchata"_s, 30);
    insertCategoria(u"Bebidas"_s);
    // These forced reads go through the connected repository to fill the mirror; the offline one
    // then finds the rows there.
    await(repo->getProductos(negocio, true));
    await(repo->getCategorias(negocio, true));

    // A forced read that cannot reach the back end falls back to the mirror and must not clear it
    // first.
    EXPECT_EQ(nombres(await(offlineRepo->getProductos(negocio, true))), QStringList{u"Horchata"_s});
    EXPECT_EQ(await(offlineRepo->getCategorias(negocio, true)).size(), 1);
    EXPECT_EQ(nombres(await(offlineRepo->getProductos(negocio))), QStringList{u"Horchata"_s});
    // The plain read started a refresh that is bound to fail. Waiting for it shows that a failed
    // refresh leaves the stored rows alone.
    waitRevalidaciones(*offlineRepo);
    EXPECT_EQ(nombres(await(local->getProductos(negocio, false))), QStringList{u"Horchata"_s});
}

TEST_F(CatalogoRepositoryTest, ForcedReadReplacesOnlyThisBusinessesMirror) {
    insertProducto(u"Activo"_s, 10);
    insertProducto(u"Inactivo"_s, 10, false);
    Producto otro;
    otro.id = BackendFixture::newUuid();
    otro.idNegocio = BackendFixture::newUuid();
    otro.nombre = u"De otra sucursal"_s;
    // This product exists in the mirror and not in the back end, so if the forced reads below
    // cleared more than their own business, nothing could bring it back.
    await(local->saveProductos(otro.idNegocio, {otro}));

    EXPECT_EQ(nombres(await(repo->getProductos(negocio, true))), (QStringList{u"Activo"_s, u"Inactivo"_s}));
    // Forced with soloActivos: the mirror keeps the active ones only.
    EXPECT_EQ(nombres(await(repo->getProductos(negocio, true, true))), QStringList{u"Activo"_s});
    // The inactive product was in the mirror after the first forced read, so its absence shows a
    // replacement and not a merge.
    EXPECT_EQ(nombres(await(local->getProductos(negocio, false))), QStringList{u"Activo"_s});
    EXPECT_EQ(nombres(await(local->getProductos(otro.idNegocio, false))), QStringList{u"De otra sucursal"_s});
}

TEST_F(CatalogoRepositoryTest, ProductSaveWritesVariantsAndLinksInOrderAndRemovesStaleOnes) {
    QStringList opcionesA;
    // The last argument receives the new options' ids in the order given, so index 1 is Harina.
    const QString grupoA = insertGrupo(u"Tortilla"_s, {u"Maíz"_s, u"Harina"_s}, &opcionesA);
    const QString grupoB = insertGrupo(u"Salsas"_s, {u"Verde"_s, u"Roja"_s});
    const QString grupoC = insertGrupo(u"Extras"_s, {u"Queso"_s});

    Producto p;
    p.id = BackendFixture::newUuid();
    p.idNegocio = negocio;
    p.nombre = u"Taco de pastor"_s;
    p.precioBase = 22;
    // The variants copy the product's id, which therefore has to be set before this line.
    p.variantes = {variante(p.id, u"Chico"_s, 22), variante(p.id, u"Mediano"_s, 30), variante(p.id, u"Grande"_s, 38)};
    GrupoPersonalizacion a;
    a.id = grupoA;
    a.idNegocio = negocio;
    GrupoPersonalizacion b;
    b.id = grupoB;
    b.idNegocio = negocio;
    b.idOpcionCondicion = opcionesA.at(1);  // salsas only with flour tortillas
    GrupoPersonalizacion c;
    c.id = grupoC;
    c.idNegocio = negocio;
    // Index 2 is Grande, so this group depends on a variant that is saved in the same call as the
    // link naming it.
    c.idVarianteCondicion = p.variantes.at(2).idVariante;
    p.gruposPersonalizacion = {a, b, c};
    await(repo->upsertProducto(p));

    // Sorted by the stored position, so finding Grande at index 2 shows that the list order was
    // saved.
    const QJsonArray variantes = be->query(
        u"select nombre_variante, precio::float8 as precio from producto_variantes where id_producto = $1::uuid order by orden"_s,
        {p.id});
    // Fatal on purpose: the indexed reads after it make no sense with another size.
    ASSERT_EQ(variantes.size(), 3);
    EXPECT_EQ(variantes.at(2).toObject().value(u"nombre_variante"_s).toString(), u"Grande"_s);
    const QJsonArray links = be->query(
        u"select id_grupo::text, id_opcion_condicion::text, id_variante_condicion::text from producto_grupos_modificadores "
        "where id_producto = $1::uuid order by orden"_s,
        {p.id});
    ASSERT_EQ(links.size(), 3);
    EXPECT_EQ(links.at(1).toObject().value(u"id_opcion_condicion"_s).toString(), opcionesA.at(1));
    EXPECT_EQ(links.at(2).toObject().value(u"id_variante_condicion"_s).toString(), p.variantes.at(2).idVariante);

    // A second save with fewer variants and the groups reordered keeps exactly those.
    p.variantes.removeLast();
    // Group c leaves together with Grande, the variant its condition names. Swapping the other two
    // shows that the positions are rewritten, and b may stand before a although its trigger is one
    // of a's options.
    p.gruposPersonalizacion = {b, a};
    await(repo->upsertProducto(p));
    EXPECT_EQ(be->query(u"select 1 from producto_variantes where id_producto = $1::uuid"_s, {p.id}).size(), 2);
    const QJsonArray otra = be->query(
        u"select id_grupo::text from producto_grupos_modificadores where id_producto = $1::uuid order by orden"_s, {p.id});
    ASSERT_EQ(otra.size(), 2);
    EXPECT_EQ(otra.at(0).toObject().value(u"id_grupo"_s).toString(), grupoB);
    EXPECT_EQ(otra.at(1).toObject().value(u"id_grupo"_s).toString(), grupoA);

    // Read back with the embedded groups and their triggers.
    const QList<Producto> leidos = await(repo->getProductos(negocio, true));
    ASSERT_EQ(leidos.size(), 1);
    ASSERT_EQ(leidos.first().gruposPersonalizacion.size(), 2);
    // Salsas was saved first the second time, so the first group read back has to carry the flour
    // trigger: the links' order and conditions both survive the trip.
    EXPECT_EQ(leidos.first().gruposPersonalizacion.first().idOpcionCondicion, opcionesA.at(1));
    EXPECT_EQ(leidos.first().variantes.size(), 2);
}

TEST_F(CatalogoRepositoryTest, RefusedProductSaveLeavesTheStoredLinksWhole) {
    const QString grupo = insertGrupo(u"Salsas"_s, {u"Verde"_s});
    Producto p;
    p.id = BackendFixture::newUuid();
    p.idNegocio = negocio;
    p.nombre = u"Gringa"_s;
    p.precioBase = 45;
    GrupoPersonalizacion g;
    g.id = grupo;
    g.idNegocio = negocio;
    p.gruposPersonalizacion = {g};
    // A good save first, so that the refused one has a stored name and a stored link to damage.
    await(repo->upsertProducto(p));

    // A link to a group that does not exist fails the save: nothing of it stays.
    GrupoPersonalizacion fantasma;
    fantasma.id = BackendFixture::newUuid();
    p.gruposPersonalizacion = {fantasma};
    // The new name travels in the same save as the bad link. If the product row were written on
    // its own, this name would stay in the database after the failure.
    p.nombre = u"Gringa grande"_s;
    EXPECT_ANY_THROW(await(repo->upsertProducto(p)));
    const QJsonObject fila = be->queryOne(u"select nombre from productos where id = $1::uuid"_s, {p.id});
    EXPECT_EQ(fila.value(u"nombre"_s).toString(), u"Gringa"_s);
    EXPECT_EQ(be->query(u"select 1 from producto_grupos_modificadores where id_producto = $1::uuid"_s, {p.id}).size(), 1);
}

TEST_F(CatalogoRepositoryTest, SavingAProductKeepsItsPublishingAndScheduleColumns) {
    const QString id = insertProducto(u"Pozole"_s, 90);
    // Set directly in the database, to values that differ from what the save below carries.
    be->exec(u"update productos set publicado_b2c = false, dias_disponible = '{6,7}' where id = $1::uuid"_s, {id});
    Producto p = await(repo->getProductos(negocio, true)).first();
    p.precioBase = 95;
    // The product in memory now disagrees with the row on both columns. The save must leave them
    // as stored, so that editing a price does not publish a product or change its days.
    p.publicadoB2c = true;
    p.diasDisponible = {1, 2, 3, 4, 5, 6, 7};
    await(repo->upsertProducto(p));
    const QJsonObject fila =
        be->queryOne(u"select publicado_b2c, dias_disponible, precio_base::float8 as precio from productos where id = $1::uuid"_s,
                     {id});
    // Still unpublished and still two days, 6 and 7, while the price did move from 90 to 95: the
    // save went through and left those columns out.
    EXPECT_FALSE(fila.value(u"publicado_b2c"_s).toBool());
    EXPECT_EQ(fila.value(u"dias_disponible"_s).toArray().size(), 2);
    EXPECT_DOUBLE_EQ(fila.value(u"precio"_s).toDouble(), 95);
}

TEST_F(CatalogoRepositoryTest, GroupSaveRewritesOptionsUnderTheGroupAndDeletionIsSoft) {
    GrupoPersonalizacion g;
    g.id = BackendFixture::newUuid();
    g.idNegocio = negocio;
    g.nombre = u"Aderezos"_s;
    for (const QString& n : {u"Ranch"_s, u"Búfalo"_s}) {
        OpcionPersonalizacion o;
        o.id = BackendFixture::newUuid();
        // A group id that does not match, to show that the save files the options under the group
        // that holds them; the query by the group's id would find none otherwise.
        o.idGrupo = u"otro-grupo"_s;
        o.nombre = n;
        g.opciones << o;
    }
    await(repo->upsertGrupoModificador(g));
    // Ranch is dropped from the list, and the second save has to delete its row, leaving Búfalo
    // alone.
    g.opciones.removeFirst();
    await(repo->upsertGrupoModificador(g));
    const QJsonArray opciones =
        be->query(u"select nombre, id_grupo::text from opciones_modificadores where id_grupo = $1::uuid"_s, {g.id});
    ASSERT_EQ(opciones.size(), 1);
    EXPECT_EQ(opciones.at(0).toObject().value(u"nombre"_s).toString(), u"Búfalo"_s);

    // Deleting clears the group's active flag and keeps its option row, yet the group is gone from
    // the list that the repository returns.
    await(repo->eliminarGrupoModificador(g.id));
    EXPECT_FALSE(be->queryOne(u"select activo from grupos_modificadores where id = $1::uuid"_s, {g.id})
                     .value(u"activo"_s)
                     .toBool());
    EXPECT_EQ(be->query(u"select 1 from opciones_modificadores where id_grupo = $1::uuid"_s, {g.id}).size(), 1);
    EXPECT_TRUE(await(repo->getGruposModificadores(negocio, true)).isEmpty());
}

TEST_F(CatalogoRepositoryTest, RefusedGroupWritesPutTheMirrorBack) {
    GrupoPersonalizacion g;
    g.id = BackendFixture::newUuid();
    g.idNegocio = negocio;
    g.nombre = u"Salsas"_s;
    await(repo->upsertGrupoModificador(g));

    GrupoPersonalizacion cambiado = g;
    cambiado.nombre = u"Salsas picantes"_s;
    // Same id, new name, no connection: the call throws, and the mirror has to end with the name
    // that the back end still holds.
    EXPECT_ANY_THROW(await(offlineRepo->upsertGrupoModificador(cambiado)));
    EXPECT_EQ(await(local->getGrupoModificador(g.id))->nombre, u"Salsas"_s);

    GrupoPersonalizacion nuevo;
    nuevo.id = BackendFixture::newUuid();
    nuevo.idNegocio = negocio;
    nuevo.nombre = u"Nunca guardado"_s;
    // This group had no earlier copy to go back to, so undoing the write means that no row is left
    // and the count stays at 1.
    EXPECT_ANY_THROW(await(offlineRepo->upsertGrupoModificador(nuevo)));
    EXPECT_EQ(await(local->getGruposModificadores(negocio)).size(), 1);

    // A failed deletion has to leave the group active in the mirror, or it would vanish from this
    // device while the back end still had it.
    EXPECT_ANY_THROW(await(offlineRepo->eliminarGrupoModificador(g.id)));
    EXPECT_TRUE(await(local->getGrupoModificador(g.id))->activo);
}

TEST_F(CatalogoRepositoryTest, CategorySaveWritesItsOwnScheduleAndModality) {
    Categoria c;
    c.idCategoria = BackendFixture::newUuid();
    c.idNegocio = negocio;
    c.nombre = u"Lavados"_s;
    c.modalidadServicio = u"autolavado"_s;
    c.diasDisponible = {1, 2, 3};
    await(repo->upsertCategoria(c));
    const QJsonObject fila = be->queryOne(
        u"select modalidad_servicio, dias_disponible from categorias where id_categoria = $1::uuid"_s, {c.idCategoria});
    EXPECT_EQ(fila.value(u"modalidad_servicio"_s).toString(), u"autolavado"_s);
    EXPECT_EQ(fila.value(u"dias_disponible"_s).toArray().size(), 3);
    // No read came before this, so the row is in the mirror because the save put it there too.
    EXPECT_EQ(await(local->getCategorias(negocio)).size(), 1);
}

}  // namespace
