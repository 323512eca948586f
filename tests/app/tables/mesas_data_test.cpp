// The floor-plan repositories against the local back end: the mirror into the
// local store, the fallback without a connection, the occupancy of unsent local
// sales, the freeing of a table and the area move in one transaction.

#include "plano_fixture.h"

#include "data/datasources/local/store_queries.h"
#include "data/models/local/area_mesa_cache.h"
#include "data/models/local/venta_cache.h"
#include "case_names.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// The tests vary only the key, the sent flag and the sale's JSON. The other columns are fillers,
// and the date is the moment of the call.
VentaCache ventaLocal(const QString& id, bool enviada, const QString& json) {
    return VentaCache{id, u"n"_s, enviada, u"{}"_s, std::nullopt, json, QDateTime::currentDateTime()};
}

// One sale and whether it should hold table m1. The JSON is a plain char pointer so that the cases
// can be written as raw literals; the test decodes it as UTF-8.
struct CasoRetencion {
    const char* json;
    bool enviada;
    bool retiene;
};

class Retencion : public ::testing::TestWithParam<CasoRetencion> {};

// Each case passes a list of one sale and asks only about m1, so a case that expects the table to
// be held must name that id.
TEST_P(Retencion, SoloUnaVentaAbiertaSinEnviarRetieneSuMesa) {
    const CasoRetencion c = GetParam();
    const QSet<QString> r = SupabaseMesasRepository::mesasRetenidas(
        {ventaLocal(u"v"_s, c.enviada, QString::fromUtf8(c.json))});
    EXPECT_EQ(r.contains(u"m1"_s), c.retiene) << c.json;
}

// An unsent sale holds its table while it waits for payment, and also once paid as long as its
// order is still "recibido"; "entregado" releases it. A cancelled sale, an empty or absent table
// id, a sale already sent and a text that is not JSON hold nothing, and the last of these must not
// throw either.
INSTANTIATE_TEST_SUITE_P(
    Ventas, Retencion,
    ::testing::Values(CasoRetencion{R"({"id_mesa":"m1","estado_venta":"pendiente_pago"})", false, true},
                      CasoRetencion{R"({"id_mesa":"m1","estado_venta":"Pagada","estado_pedido":"entregado"})", false, false},
                      CasoRetencion{R"({"id_mesa":"m1","estado_venta":"Pagada","estado_pedido":"recibido"})", false, true},
                      CasoRetencion{R"({"id_mesa":"m1","estado_venta":"cancelada"})", false, false},
                      CasoRetencion{R"({"id_mesa":"","estado_venta":"pendiente_pago"})", false, false},
                      CasoRetencion{R"({"estado_venta":"pendiente_pago"})", false, false},
                      CasoRetencion{R"({"id_mesa":"m1","estado_venta":"pendiente_pago"})", true, false},
                      CasoRetencion{"no es json", false, false}),
    testing_support::nombresDeCasos([](const auto& c) {
        // Two cases share the same JSON and differ only in the sent flag, so the flag has to be
        // part of the name: GoogleTest wants a unique name for each case.
        return testing_support::juntar(c.json, c.enviada ? "enviada" : "sin_enviar");
    }));

// One memo is carried through successive calls, as a live list would do from one emission to the
// next. Each step changes one thing: the remembered table, then the text, then the sent flag.
TEST(RetencionMemo, UnaEmisionSoloLeeLasVentasNuevasOCambiadasYOlvidaLasEnviadas) {
    const QString abierta = uR"({"id_mesa":"m1","estado_venta":"pendiente_pago"})"_s;
    SupabaseMesasRepository::MemoRetenciones memo;
    // The memo starts empty, so this call has to read the JSON; it gives m1 and leaves the entry
    // for v1 that the next step alters.
    EXPECT_EQ(SupabaseMesasRepository::mesasRetenidas({ventaLocal(u"v1"_s, false, abierta)}, memo), QSet<QString>{u"m1"_s});
    // An unchanged text is taken from the memo: its remembered table stands,
    // which shows the text was not read again.
    memo[u"v1"_s].idMesa = u"recordada"_s;
    EXPECT_EQ(SupabaseMesasRepository::mesasRetenidas({ventaLocal(u"v1"_s, false, abierta)}, memo),
              QSet<QString>{u"recordada"_s});
    // A changed text is read again: the sale was closed.
    const QString cerrada = uR"({"id_mesa":"m1","estado_venta":"cancelada"})"_s;
    // The key is the same but the text is not, so a known id alone is not enough to reuse an
    // entry. Reusing it would keep the table of a cancelled sale occupied.
    EXPECT_TRUE(SupabaseMesasRepository::mesasRetenidas({ventaLocal(u"v1"_s, false, cerrada)}, memo).isEmpty());
    // Sent or gone: forgotten.
    SupabaseMesasRepository::mesasRetenidas({ventaLocal(u"v1"_s, true, abierta), ventaLocal(u"v2"_s, false, abierta)}, memo);
    // The text of v1 would still hold m1, but it is marked as sent, so its entry goes; v2 is new
    // and gets one. Comparing the whole key list shows that the memo keeps no entry for a sale
    // that no longer counts.
    EXPECT_EQ(memo.keys(), QStringList{u"v2"_s});
}

TEST_F(PlanoFixture, LecturaEspejaYSinConexionSirveLaCopiaLocal) {
    const QString area = insertArea(u"Salón"_s);
    // B is inserted before A, so the order by name checked below cannot come from the order of
    // insertion.
    insertMesa(area, u"B"_s, 10, 10);
    insertMesa(area, u"A"_s, 200, 10, u"porLimpiar"_s);
    // A row of another business left in the store is dropped by the mirror.
    store->mesaCaches().put(MesaCache::fromEntity(Mesa{.id = u"ajena"_s, .nombre = u"Z"_s}));

    // The online read does two jobs: it returns the rows of the business and makes the local copy
    // match them, which is why the stray row is gone afterwards.
    const QList<Mesa> leidas = await(mesas->getMesasByNegocio(negocio));
    ASSERT_EQ(leidas.size(), 2);
    EXPECT_FALSE(store->mesaCaches().get(u"ajena"_s));

    // This repository shares the store with the online one, but its client points at a closed
    // port, so these rows can only be the ones just mirrored.
    const QList<Mesa> locales = await(mesasOffline->getMesasByNegocio(negocio));
    ASSERT_EQ(locales.size(), 2);
    EXPECT_EQ(locales[0].nombre, u"A"_s);  // by name
    EXPECT_EQ(locales[0].estatus, MesaEstatus::porLimpiar);
}

TEST_F(PlanoFixture, ListaVivaMarcaOcupadaLaMesaDeUnaVentaSinEnviar) {
    const QString area = insertArea(u"Salón"_s);
    const QString id = insertMesa(area, u"Mesa 1"_s, 10, 10, u"porLimpiar"_s);
    QList<QList<Mesa>> emitidas;
    // Locals are destroyed in reverse order, so the subscription goes before the list its callback
    // writes to.
    StreamSubscription sub = mesas->watchMesas(negocio).listen([&](const QList<Mesa>& l) { emitidas.append(l); });
    // The latest emission is checked, so an early empty one does no harm. The isEmpty test must
    // come first, because last() may not be called on an empty list.
    ASSERT_TRUE(waitUntil([&] { return !emitidas.isEmpty() && emitidas.last().size() == 1; }));
    EXPECT_EQ(emitidas.last()[0].estatus, MesaEstatus::porLimpiar);

    store->writeTxn([&] {
        // Only a local sale is written, no table row. The change from porLimpiar to ocupada
        // therefore comes from laying the held tables over the listed ones, and the list has to
        // emit again when the sales change.
        store->ventaCaches().put(ventaLocal(u"v1"_s, false, u"{\"id_mesa\":\"%1\",\"estado_venta\":\"pendiente_pago\"}"_s.arg(id)));
    });
    ASSERT_TRUE(waitUntil([&] { return emitidas.last()[0].estatus == MesaEstatus::ocupada; }));

    // Deactivated elsewhere: the realtime snapshot takes it out of the store and the list.
    be->exec(u"update mesas set activa = false where id_mesa = $1::uuid"_s, {id});
    // The unsent sale still names this table, yet the table disappears: a held table changes its
    // shown status but does not stay listed once it is inactive. The longer limit allows for the
    // trip through the back end.
    EXPECT_TRUE(waitUntil([&] { return emitidas.last().isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(store->mesaCaches().get(id));
}

// The plan with the back end unreachable: the live list comes from the local
// store, the table of a sale made offline shown occupied.
TEST_F(PlanoFixture, SinConexionElPlanoSaleDeLaCopiaLocalConLaMesaDeLaVentaOfflineOcupada) {
    const QString area = insertArea(u"Salón"_s);
    const QString libre = insertMesa(area, u"Mesa 1"_s, 10, 10);
    const QString vendida = insertMesa(area, u"Mesa 2"_s, 200, 10);
    // The inserts go straight to the back end, so without this read the store would be empty and
    // the offline list would have nothing to show.
    ASSERT_EQ(await(mesas->getMesasByNegocio(negocio)).size(), 2);  // mirrored while online
    store->writeTxn([&] {
        // The sale is stored before anyone listens. The wait below asks only for two rows, so the
        // occupied status must already be right in the list that brings them.
        store->ventaCaches().put(
            ventaLocal(u"offline-1"_s, false, u"{\"id_mesa\":\"%1\",\"estado_venta\":\"pendiente_pago\"}"_s.arg(vendida)));
    });
    QList<Mesa> ultima;
    StreamSubscription sub = mesasOffline->watchMesas(negocio).listen([&](const QList<Mesa>& l) { ultima = l; });
    ASSERT_TRUE(waitUntil([&] { return ultima.size() == 2; }));
    for (const Mesa& m : ultima)
        EXPECT_EQ(m.estatus, m.id == vendida ? MesaEstatus::ocupada : MesaEstatus::libre) << m.nombre.toStdString();
    // The loop only tells the sold table from the rest; this makes sure that the other row really
    // is the first table.
    EXPECT_TRUE(std::any_of(ultima.begin(), ultima.end(), [&](const Mesa& m) { return m.id == libre; }));
}

TEST_F(PlanoFixture, LiberarDesvinculaPedidosSinCobrarYBorraSoloCopiasEnviadas) {
    const QString area = insertArea(u"Salón"_s);
    const QString id = insertMesa(area, u"Mesa 1"_s, 10, 10, u"ocupada"_s);
    // Both sales sit on the same table and differ in their state: freeing the table must unlink
    // the unpaid one and leave the paid one with its table.
    const QString pendiente = insertVenta(id, u"pendiente_pago"_s);
    const QString pagada = insertVenta(id, u"Pagada"_s);
    // Mirrors the table, so that the local lookups below find a row to dereference.
    await(mesas->getMesasByNegocio(negocio));
    // Both local copies carry the same text, so the sent flag alone decides which of them is
    // deleted.
    const QString json = u"{\"id_mesa\":\"%1\"}"_s.arg(id);
    store->writeTxn([&] {
        store->ventaCaches().put(ventaLocal(u"enviada"_s, true, json));
        store->ventaCaches().put(ventaLocal(u"sinEnviar"_s, false, json));
    });

    // Without a connection nothing changes, here or there.
    EXPECT_ANY_THROW(await(mesasOffline->updateEstatus(id, MesaEstatus::libre)));
    // The failed call leaves the cached status and the sent copy as they were, so the local side
    // may change only after the server has accepted.
    EXPECT_EQ(store->mesaCaches().get(id)->estatus, int(MesaEstatus::ocupada));
    EXPECT_TRUE(store->ventaCaches().get(u"enviada"_s));

    await(mesas->updateEstatus(id, MesaEstatus::libre));
    EXPECT_EQ(be->queryOne(u"select estatus from mesas where id_mesa = $1::uuid"_s, {id}).value(u"estatus"_s).toString(),
              u"libre"_s);
    // The sale row itself stays and only its table becomes null. A missing key would give an
    // undefined value, for which isNull() is false, so an absent row could not pass here.
    EXPECT_TRUE(be->queryOne(u"select id_mesa from ventas where id_venta = $1::uuid"_s, {pendiente})
                    .value(u"id_mesa"_s).isNull());
    EXPECT_EQ(be->queryOne(u"select id_mesa::text from ventas where id_venta = $1::uuid"_s, {pagada})
                  .value(u"id_mesa"_s).toString(),
              id);
    EXPECT_EQ(store->mesaCaches().get(id)->estatus, int(MesaEstatus::libre));
    EXPECT_FALSE(store->ventaCaches().get(u"enviada"_s));
    // The server has no row for this sale, so deleting the unsent copy would lose it.
    EXPECT_TRUE(store->ventaCaches().get(u"sinEnviar"_s));
}

TEST_F(PlanoFixture, FuncionesDelPlanoNoTocanOtroNegocio) {
    const QString area = insertArea(u"Salón"_s);
    insertMesa(area, u"Mesa 1"_s, 100, 100);
    const QString otroNegocio = testing_support::BackendFixture::newUuid();
    be->exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Ajeno')"_s, {otroNegocio});
    const QString ajena = testing_support::BackendFixture::newUuid();
    // The foreign table starts as ocupada, so a change to libre that slipped through would show in
    // the query below.
    be->exec(u"insert into mesas (id_mesa, id_negocio, nombre_mesa, estatus) values ($1::uuid, $2::uuid, 'Ajena', 'ocupada')"_s,
             {ajena, otroNegocio});
    // The client's token was minted for the fixture's own business. The call must throw, not
    // quietly update no rows, or the caller would believe the table had been freed.
    EXPECT_ANY_THROW(await(mesas->updateEstatus(ajena, MesaEstatus::libre)));
    EXPECT_EQ(be->queryOne(u"select estatus from mesas where id_mesa = $1::uuid"_s, {ajena}).value(u"estatus"_s).toString(),
              u"ocupada"_s);
    EXPECT_ANY_THROW(be->exec(u"select fn_cambiar_estatus_mesa($1::uuid, 'sucia')"_s, {ajena}));
}

TEST_F(PlanoFixture, DesplazarAreaMueveMesasYSeccionesJuntas) {
    const QString area = insertArea(u"Salón"_s);
    const QString id = insertMesa(area, u"Mesa 1"_s, 100, 100);
    be->exec(u"insert into secciones_areas (id_negocio, id_area, nombre, pos_x, pos_y) values ($1::uuid, $2::uuid, 'Barra', 50, 50)"_s,
             {negocio, area});
    // The entity carries the position after the move: 100 + 2000 = 2100 on both axes.
    Mesa movida{.id = id, .nombre = u"Mesa 1"_s, .idArea = area, .posX = 2100, .posY = 2100, .ancho = 80, .alto = 80};
    // The section is not in the lists passed, yet its row goes from 50 to 50 + 2000 = 2050. The
    // server-side shift therefore works from the area and the offset, not only from the tables
    // named here.
    await(mesas->desplazarPlanoArea(area, 2000, 2000, {movida}, {}));
    EXPECT_EQ(be->queryOne(u"select pos_x from mesas where id_mesa = $1::uuid"_s, {id}).value(u"pos_x"_s).toDouble(), 2100);
    EXPECT_EQ(be->queryOne(u"select pos_y from secciones_areas where id_area = $1::uuid"_s, {area}).value(u"pos_y"_s).toDouble(),
              2050);
    EXPECT_EQ(store->mesaCaches().get(id)->posX, 2100);
}

// Two devices centring the same old layout at once: the one that comes second
// finds the content moved and moves nothing.
TEST_F(PlanoFixture, DosDispositivosCentrandoALaVezMuevenElAreaUnaSolaVez) {
    const QString area = insertArea(u"Salón"_s);
    const QString id = insertMesa(area, u"Mesa 1"_s, 100, 120);
    // Already shifted by 2200: 100 becomes 2300 and 120 becomes 2320.
    Mesa movida{.id = id, .nombre = u"Mesa 1"_s, .idArea = area, .posX = 2300, .posY = 2320, .ancho = 80, .alto = 80};
    // The last argument is the place where the caller saw the content, here that of the only
    // table. It still matches, so the move is made and the answer is true.
    EXPECT_TRUE(await(mesas->desplazarPlanoArea(area, 2200, 2200, {movida}, {}, QPointF(100, 120))));
    Mesa otra = movida;
    otra.posX = 4500;
    // The second device sends the same old place (100, 120), but the table is now at (2300, 2320),
    // so the answer is false and nothing is thrown. Without that comparison the table would be
    // shifted again to 2300 + 2200 = 4500, the value this copy carries.
    EXPECT_FALSE(await(mesas->desplazarPlanoArea(area, 2200, 2200, {otra}, {}, QPointF(100, 120))));
    EXPECT_EQ(be->queryOne(u"select pos_x from mesas where id_mesa = $1::uuid"_s, {id}).value(u"pos_x"_s).toDouble(), 2300);
    EXPECT_EQ(store->mesaCaches().get(id)->posX, 2300);  // the refused move is not copied locally
}

TEST_F(PlanoFixture, CrearMesaNuncaEnviaSuIdYLaDejaEnLaCopiaLocal) {
    const QString area = insertArea(u"Salón"_s);
    Mesa nueva{.id = u"inventada"_s, .nombre = u"Nueva"_s, .idArea = area, .posX = 2460, .posY = 2460, .ancho = 80, .alto = 80};
    await(mesas->createMesa(nueva, negocio));
    // The business is new for each test and has just this one table, so its id can be found
    // without knowing it beforehand.
    const QJsonObject fila = be->queryOne(u"select id_mesa::text from mesas where id_negocio = $1::uuid"_s, {negocio});
    const QString id = fila.value(u"id_mesa"_s).toString();
    EXPECT_NE(id, u"inventada"_s);
    // The local copy must be keyed by the id the back end gave; under the caller's id, later reads
    // and updates would not match it.
    ASSERT_TRUE(store->mesaCaches().get(id));
    EXPECT_EQ(store->mesaCaches().get(id)->nombre, u"Nueva"_s);
}

TEST_F(PlanoFixture, AreasYSeccionesSeEspejanYSeBorran) {
    // The area is sent with an empty id; the returned entity carries the assigned one, which the
    // section needs below.
    const AreaMesa creada = await(areas->createArea(AreaMesa{QString(), u"Terraza"_s, true, 0}, negocio));
    EXPECT_FALSE(creada.id.isEmpty());
    EXPECT_TRUE(store->areaMesaCaches().get(creada.id));
    SeccionArea s;
    s.idArea = creada.id;
    s.nombre = u"VIP"_s;
    await(secciones->createSeccion(s, negocio));
    QList<SeccionArea> leidas = await(secciones->getSeccionesByNegocio(negocio));
    ASSERT_EQ(leidas.size(), 1);
    // No colour was set on the new section, so the one read back is a default.
    EXPECT_EQ(leidas[0].colorHex, u"#3B82F6"_s);
    await(secciones->updateBloqueoSeccion(leidas[0].id, true));
    // The change reaches the local copy without another read.
    EXPECT_TRUE(store->seccionCaches().get(leidas[0].id)->bloqueado);
    await(secciones->deleteSeccion(leidas[0].id));
    EXPECT_FALSE(store->seccionCaches().get(leidas[0].id));
    await(areas->deleteArea(creada.id));
    EXPECT_TRUE(await(areas->getAreasByNegocio(negocio)).isEmpty());
    // Deleting an area only switches it off: the row stays with activa false and the list leaves
    // it out.
    EXPECT_EQ(be->queryOne(u"select activa from areas_mesas where id_area = $1::uuid"_s, {creada.id}).value(u"activa"_s).toBool(),
              false);
}

// A read that was answered before a change reached the local copy (a live list, the
// device's own write) does not put its older rows back over it.
TEST_F(PlanoFixture, UnaLecturaAnteriorAUnCambioNoLoDeshaceEnLaCopiaLocal) {
    const QString salon = insertArea(u"Salón"_s, 0);
    insertArea(u"Patio"_s, 1);
    // A QCoro task runs at once up to its first suspension. The test does not return to the event
    // loop before the await below, so the local change falls between the request and the handling
    // of its answer.
    QCoro::Task<QList<AreaMesa>> lectura = areas->getAreasByNegocio(negocio);  // sent, not yet answered
    std::optional<AreaMesaCache> fila = store->areaMesaCaches().get(salon);
    // The cached row is used if there is one; otherwise it is built by hand, since no read has
    // been mirrored yet in this new store.
    AreaMesaCache baja = fila ? *fila : AreaMesaCache::fromEntity(AreaMesa{salon, u"Salón"_s, true, 0});
    baja.activa = false;
    store->areaMesaCaches().put(baja);
    EXPECT_EQ(await(std::move(lectura)).size(), 2);  // the answer itself is returned
    ASSERT_TRUE(store->areaMesaCaches().get(salon));
    // The answer still had this area active. Writing it would have undone the newer local change.
    EXPECT_FALSE(store->areaMesaCaches().get(salon)->activa);
    // A read begun after the change mirrors as before.
    EXPECT_EQ(await(areas->getAreasByNegocio(negocio)).size(), 2);
    // The back end was never changed, so a fresh read turns the area active again. The protection
    // covers only reads already under way when the change was made.
    EXPECT_TRUE(store->areaMesaCaches().get(salon)->activa);
}

}  // namespace

namespace {

// The table tip through the back end: the total comes from the stored order (a
// line added on another device survives), the beneficiary becomes the sale's
// user, and only an order waiting for payment and a beneficiary of the business
// are taken.
TEST_F(PlanoFixture, LaPropinaSeCalculaSobreElPedidoGuardadoYVaASuBeneficiario) {
    const QString mesa = insertMesa(insertArea(u"Salón"_s), u"M1"_s, 10, 10);
    const QString venta = insertVenta(mesa, u"pendiente_pago"_s, 150);
    be->exec(u"update ventas set propina = 0 where id_venta = $1::uuid"_s, {venta});
    const QString mesero = u"mesero-"_s + negocio;
    be->exec(u"insert into public.profiles(id, display_name, rol) values ($1, 'Luis', 'mesero')"_s, {mesero});
    be->exec(u"insert into empleados_negocio (id, id_negocio, rol, nombre_pos) values ($1, $2::uuid, 'mesero', 'Luis')"_s,
             {mesero, negocio});
    // Another device added a line: the order is 200 now, this one still read 150.
    be->exec(u"update ventas set total = 200 where id_venta = $1::uuid"_s, {venta});
    // p_nuevo_total is built on the outdated 150, so a tip of 15 sends 165. The checks below show
    // that the stored total does not come from it.
    auto rpc = [&](double propina, const QString& beneficiario) {
        const QJsonObject args{{u"p_id_venta"_s, venta},
                               {u"p_propina"_s, propina},
                               {u"p_nuevo_total"_s, 150 + propina},
                               {u"p_id_beneficiario"_s, beneficiario}};
        return await(client->rpc(u"fn_actualizar_propina_venta"_s, args).execute());
    };
    rpc(15, mesero);
    QJsonObject fila = be->queryOne(
        u"select total::float8 as total, propina::float8 as propina, id_usuario from ventas where id_venta = $1::uuid"_s, {venta});
    // 200 stored + 15 = 215; trusting the caller's figure would give 165 and lose the added line.
    EXPECT_DOUBLE_EQ(fila.value(u"total"_s).toDouble(), 215);
    EXPECT_DOUBLE_EQ(fila.value(u"propina"_s).toDouble(), 15);
    EXPECT_EQ(fila.value(u"id_usuario"_s).toString(), mesero);
    // A new tip replaces the old one in the total.
    rpc(30, mesero);
    fila = be->queryOne(u"select total::float8 as total from ventas where id_venta = $1::uuid"_s, {venta});
    // 215 - 15 + 30 = 230. Adding the new tip without taking off the old one would give 245.
    EXPECT_DOUBLE_EQ(fila.value(u"total"_s).toDouble(), 230);

    // This beneficiary is a real employee, but of another business, so the refusal is about
    // belonging and not about an unknown id.
    const QString ajeno = u"ajeno-"_s + negocio;
    const QString otroNegocio = testing_support::BackendFixture::newUuid();
    be->exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Otra')"_s, {otroNegocio});
    be->exec(u"insert into public.profiles(id, display_name, rol) values ($1, 'Otro', 'mesero')"_s, {ajeno});
    be->exec(u"insert into empleados_negocio (id, id_negocio, rol) values ($1, $2::uuid, 'mesero')"_s, {ajeno, otroNegocio});
    EXPECT_THROW(rpc(10, ajeno), std::exception);
    // The next call uses the valid beneficiary again, so only the paid state can be the cause of
    // its refusal.
    be->exec(u"update ventas set estado_venta = 'Pagada' where id_venta = $1::uuid"_s, {venta});
    EXPECT_THROW(rpc(10, mesero), std::exception);
    fila = be->queryOne(u"select total::float8 as total, id_usuario from ventas where id_venta = $1::uuid"_s, {venta});
    // Neither refused call left a trace: a tip of 10 would have made the total 210, and the first
    // would also have changed the user.
    EXPECT_DOUBLE_EQ(fila.value(u"total"_s).toDouble(), 230);
    EXPECT_EQ(fila.value(u"id_usuario"_s).toString(), mesero);
}

}  // namespace
