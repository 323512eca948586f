// The ledger's data source against the local back end: group and category rows as the
// administrator writes them, money through the ledger's functions.
#include <gtest/gtest.h>

#include <QtCore/QJsonObject>
#include <QtCore/QUuid>

#include "../cash/cash_world.h"
#include "backend_fixture.h"
#include "data/datasources/erp_remote_data_source.h"
#include "data/datasources/local/erp_local_data_source.h"
#include "data/datasources/local/local_store.h"
#include "data/repositories/erp_repository_impl.h"
#include "domain/entities/erp_categoria.h"
#include "presentation/providers/erp/erp_provider.h"

using namespace Qt::StringLiterals;
using cash_test::CashWorld;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

using testing_support::be;

// One business seen through two paths: remoto and repo reach the back end, sinRed and repoSinRed
// stand for a device without network. Both repositories share one local store, so what repo saves
// there is what repoSinRed can answer with. The member order matters: the store opens in the
// directory of dirs, and local, remoto and sinRed must exist before the repositories built on
// them; destruction runs the other way round.
struct Mundo {
    CashWorld w;
    ErpRemoteDataSource remoto{*w.online};
    ErpRemoteDataSource sinRed{*w.offline};
    testing_support::TempAppDirs dirs;
    std::unique_ptr<LocalStore> store = LocalStore::open(dirs.path());
    ErpLocalDataSource local{*store};
    ErpRepositoryImpl repo{local, remoto};
    ErpRepositoryImpl repoSinRed{local, sinRed};

    // Saves straight through the remote source, so the group does not enter the device's store.
    // The id is left empty in the request and the returned copy carries the one to use afterwards;
    // its balance is the one at that moment and does not follow later movements.
    GrupoNegocio grupo(const QString& nombre, int orden) {
        GrupoNegocio g;
        g.idNegocio = w.negocio;
        g.nombre = nombre;
        g.orden = orden;
        return await(remoto.guardarGrupo(g));
    }
    // Reads the stored row itself, past every data source and cache, so a test can tell what was
    // booked from what a client holds. The cast to float8 lets the value convert to a plain
    // double.
    double balance(const QString& id) {
        return be().queryOne(u"select balance::float8 as b from grupos_negocio where id_grupo = $1::uuid"_s, {id})
            .value("b").toDouble();
    }
};

// The amount is positive; the type is what makes it lower a balance. Group, category and movement
// id stay unset, so each test assigns what it needs and saving the result books a new movement.
ErpTransaccion gasto(const QString& negocio, double monto) {
    ErpTransaccion t;
    t.idNegocio = negocio;
    t.tipo = u"gasto"_s;
    t.monto = monto;
    t.fecha = QDateTime(QDate(2026, 3, 4), QTime(10, 30));
    return t;
}

}  // namespace

// Saving a group must write its own fields only. If the save also wrote the balance of the copy it
// was given, the 100 already booked would vanish from the group.
TEST(ErpDatos, UnGrupoEditadoDesdeUnaCopiaViejaConservaSuSaldo) {
    Mundo m;
    GrupoNegocio bar = m.grupo(u"Bar"_s, 1);
    const GrupoNegocio resto = m.grupo(u"Restaurante"_s, 2);
    ASSERT_FALSE(bar.idGrupo.isEmpty());

    ErpTransaccion t = gasto(m.w.negocio, 100);
    t.idGrupo = bar.idGrupo;
    await(m.remoto.registrarTransaccion(t));
    EXPECT_DOUBLE_EQ(m.balance(bar.idGrupo), -100);

    bar.nombre = u"Barra"_s;  // the copy still holds balance 0
    const GrupoNegocio guardado = await(m.remoto.guardarGrupo(bar));
    EXPECT_EQ(guardado.nombre, u"Barra"_s);
    // The returned row carries the stored balance, so the caller's outdated 0 is replaced by -100.
    EXPECT_DOUBLE_EQ(guardado.balance, -100);

    const QList<GrupoNegocio> grupos = await(m.remoto.getGrupos(m.w.negocio));
    // Groups come back by their order field: Bar has 1 and Restaurante 2, so Restaurante is at
    // index 1.
    ASSERT_EQ(grupos.size(), 2);
    EXPECT_EQ(grupos[1].idGrupo, resto.idGrupo);
}

// Follows the balances of three groups through a split expense, its edit and a transfer, so each
// expected figure builds on the one before.
TEST(ErpDatos, MovimientoRepartidoEditadoYTraspaso) {
    Mundo m;
    const GrupoNegocio a = m.grupo(u"A"_s, 1), b = m.grupo(u"B"_s, 2), c = m.grupo(u"C"_s, 3);
    ErpTransaccion t = gasto(m.w.negocio, 100);
    t.tipoAsignacion = u"prorrateo"_s;
    // Each share holds the group, its name, a percentage and an amount. 100 does not divide evenly
    // by three, so the last share takes the odd cent: 33.33 + 33.33 + 33.34 = 100.
    t.distribucionProrrateo = {{a.idGrupo, u"A"_s, 33.33, 33.33}, {b.idGrupo, u"B"_s, 33.33, 33.33},
                               {c.idGrupo, u"C"_s, 33.34, 33.34}};
    const QString op = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const ErpTransaccion guardada = await(m.remoto.registrarTransaccion(t, op));
    // The same operation id again answers with the movement already booked. The balance of C below
    // confirms it: -33.34, where a second booking would give -66.68.
    EXPECT_EQ(await(m.remoto.registrarTransaccion(t, op)).idTransaccion, guardada.idTransaccion);
    EXPECT_EQ(guardada.fecha, t.fecha) << "the device-local date comes back as it went";
    ASSERT_EQ(guardada.distribucionProrrateo.size(), 3);
    EXPECT_DOUBLE_EQ(m.balance(c.idGrupo), -33.34);

    // The copy keeps the movement's id, which makes the next save an edit. The old shares have to
    // be undone before the new ones apply: C goes from -33.34 back to 0 and then to -30.
    ErpTransaccion editada = guardada;
    editada.monto = 90;
    // The percentages stay and only the amounts change to 30 each; the balances follow the
    // amounts.
    editada.distribucionProrrateo = {{a.idGrupo, u"A"_s, 33.33, 30}, {b.idGrupo, u"B"_s, 33.33, 30},
                                     {c.idGrupo, u"C"_s, 33.34, 30}};
    await(m.remoto.registrarTransaccion(editada));
    for (const GrupoNegocio& g : {a, b, c}) EXPECT_DOUBLE_EQ(m.balance(g.idGrupo), -30) << g.nombre.toStdString();

    // The receiving group comes first and the paying one second: B rises from -30 to -10 while A
    // falls from -30 to -50. Swapping the two ids reverses the transfer without any error.
    await(m.remoto.realizarTransferencia(b.idGrupo, a.idGrupo, m.w.negocio, m.w.uid, u"Fondo"_s, 20));
    EXPECT_DOUBLE_EQ(m.balance(a.idGrupo), -50);
    EXPECT_DOUBLE_EQ(m.balance(b.idGrupo), -10);
    const QList<ErpTransaccion> todas = await(m.remoto.getTransacciones(m.w.negocio));
    // The edit added no row: one split expense plus the two sides of the transfer make three.
    ASSERT_EQ(todas.size(), 3);
    int lados = 0;
    for (const ErpTransaccion& x : todas) lados += x.tipo == u"transferencia"_s;
    EXPECT_EQ(lados, 2);
    try {
        // The failure on the next line is reached only if the call returns normally. The catch
        // then looks for the message inside the exception text, so words around it do not matter.
        await(m.remoto.realizarTransferencia(a.idGrupo, a.idGrupo, m.w.negocio, m.w.uid, QString(), 5));
        ADD_FAILURE() << "a transfer to the same group must fail";
    } catch (const std::exception& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(u"El grupo de origen y destino no pueden ser el mismo."_s), -1)
            << e.what();
    }
}

// Covers two rules: a category in use cannot be deleted, and a closed cash session becomes income
// exactly once.
TEST(ErpDatos, CategoriasYElIngresoDeUnCorteCerrado) {
    Mundo m;
    ErpCategoria luz;
    luz.idNegocio = m.w.negocio;
    luz.nombre = u"Luz"_s;
    luz.tipo = u"gasto"_s;
    // The returned copy replaces the local one because only it has the id that the movement and
    // the delete below need.
    luz = await(m.remoto.guardarCategoria(luz));
    ASSERT_FALSE(luz.idCategoriaErp.isEmpty());
    ErpTransaccion t = gasto(m.w.negocio, 10);
    t.idCategoriaErp = luz.idCategoriaErp;
    await(m.remoto.registrarTransaccion(t));
    try {
        await(m.remoto.eliminarCategoria(luz.idCategoriaErp, m.w.negocio));
        ADD_FAILURE() << "a used category must not be deleted";
    } catch (const std::exception& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(u"tiene movimientos o subcategorías."_s), -1) << e.what();
    }

    const GrupoNegocio todo = m.grupo(u"Todo"_s, 1);
    // This filter makes the group take in the whole catalogue, so the session's income has a group
    // to go to whatever was sold.
    be().exec(u"update grupos_negocio set filtro_catalogo = '{\"todo_el_catalogo\": true}' where id_grupo = $1::uuid"_s,
              {todo.idGrupo});
    const QString caja = m.w.corte(m.w.cajero, 0, u"cerrada"_s);
    m.w.venta(caja, 72, u"efectivo"_s);
    // Gives each sale of the session one detail line with the full amount, so the details add up
    // to the 72 of the sale.
    be().exec(u"insert into detalles_venta (id_venta, subtotal, cantidad) select id_venta, 72, 1 from ventas "
              "where id_corte = $1::uuid"_s, {caja});
    const QList<ErpTransaccion> creadas = await(m.remoto.procesarCorteCajaAvanzado(caja, m.w.negocio, m.w.cajero));
    ASSERT_EQ(creadas.size(), 1);
    EXPECT_EQ(creadas[0].idGrupo.value_or(QString()), todo.idGrupo);
    EXPECT_DOUBLE_EQ(creadas[0].monto, 72);
    // A session already booked yields an empty list, not an error, and the balance below stays at
    // 72 instead of reaching 144.
    EXPECT_TRUE(await(m.remoto.procesarCorteCajaAvanzado(caja, m.w.negocio, m.w.cajero)).isEmpty());
    EXPECT_DOUBLE_EQ(m.balance(todo.idGrupo), 72);
    EXPECT_EQ(await(m.remoto.garantizarCategoriaIngresoPorDefecto(m.w.negocio)).nombre, u"Ventas de Caja (POS)"_s);

    // Unlike a category with movements, a group with booked income can be deleted.
    await(m.remoto.eliminarGrupo(todo.idGrupo, m.w.negocio));
    EXPECT_TRUE(await(m.remoto.getGrupos(m.w.negocio)).isEmpty());
    const QList<ErpCategoria> categorias = await(m.remoto.getCategorias(m.w.negocio));
    // Luz and the default income category: asking for the default one again returned it without
    // adding another.
    EXPECT_EQ(categorias.size(), 2);
}

// The same income as seen by the provider: offline the call gives nothing and does not throw, and
// that attempt must not mark the session as booked, since the online call afterwards still has to
// create the movement.
TEST(ErpDatos, ElCierreAlimentaElLibroUnaVezYSinRedNoFalla) {
    Mundo m;
    const GrupoNegocio todo = m.grupo(u"Todo"_s, 1);
    be().exec(u"update grupos_negocio set filtro_catalogo = '{\"todo_el_catalogo\": true}' where id_grupo = $1::uuid"_s,
              {todo.idGrupo});
    const QString caja = m.w.corte(m.w.cajero, 0, u"cerrada"_s);
    m.w.venta(caja, 44, u"tarjeta"_s);
    be().exec(u"insert into detalles_venta (id_venta, subtotal, cantidad) select id_venta, 44, 1 from ventas "
              "where id_corte = $1::uuid"_s, {caja});

    ErpProvider apagado(m.repoSinRed);
    EXPECT_TRUE(await(apagado.alimentarIngresoPorCorteCaja(caja, m.w.negocio, m.w.cajero)).isEmpty());

    ErpProvider erp(m.repo);
    // The load gives the provider its business and groups before the session is booked.
    await(erp.cargarDatos(m.w.negocio));
    const QList<ErpTransaccion> creadas = await(erp.alimentarIngresoPorCorteCaja(caja, m.w.negocio, m.w.cajero));
    ASSERT_EQ(creadas.size(), 1);
    EXPECT_EQ(creadas[0].metodoPago, u"tarjeta"_s);
    EXPECT_EQ(erp.idNegocio(), m.w.negocio);
    ASSERT_EQ(erp.grupos().size(), 1);
    // The provider's own copy of the group shows the new balance without another load by the
    // caller.
    EXPECT_DOUBLE_EQ(erp.grupos()[0].balance, 44);
    EXPECT_TRUE(await(erp.alimentarIngresoPorCorteCaja(caja, m.w.negocio, m.w.cajero)).isEmpty());
    EXPECT_DOUBLE_EQ(m.balance(todo.idGrupo), 44);
}

// The test never calls the ledger itself: replaying the queued close is what books the income.
TEST(ErpDatos, UnCierreSinConexionContabilizaAlReproducirse) {
    Mundo m;
    const GrupoNegocio todo = m.grupo(u"Todo"_s, 1);
    be().exec(u"update grupos_negocio set filtro_catalogo = '{\"todo_el_catalogo\": true}' where id_grupo = $1::uuid"_s,
              {todo.idGrupo});
    const QString caja = m.w.corte(m.w.cajero);
    m.w.venta(caja, 28, u"efectivo"_s);
    be().exec(u"insert into detalles_venta (id_venta, subtotal, cantidad) select id_venta, 28, 1 from ventas "
              "where id_corte = $1::uuid"_s, {caja});
    // The close is only queued on the device, so the balance on the back end is still 0 until the
    // queue is replayed.
    await(m.w.repoOffline->cerrarCaja(caja, 28, 0, 0));
    EXPECT_DOUBLE_EQ(m.balance(todo.idGrupo), 0);

    await(m.w.repo->sincronizarCortesPendientes());
    EXPECT_TRUE(m.w.repo->colaPendiente().isEmpty());
    EXPECT_DOUBLE_EQ(m.balance(todo.idGrupo), 28);
    // One row per booked session is the record that it has been counted; a replay must leave
    // exactly one.
    EXPECT_EQ(be().queryOne(u"select count(*)::int as c from erp_cortes_contabilizados where id_corte = $1::uuid"_s, {caja})
                  .value("c").toInt(), 1);
}

// Loading the template a second time must add nothing, and a group that already has a template
// name must be reused with its id.
TEST(ErpDatos, LaPlantillaSeCargaUnaVez) {
    Mundo m;
    // The order 7 is deliberately not the template's, so the change to 3 below shows that the
    // existing row was updated.
    const GrupoNegocio bar = m.grupo(u"Bar"_s, 7);
    await(m.remoto.inicializarDefaults(m.w.negocio));
    await(m.remoto.inicializarDefaults(m.w.negocio));
    const QList<GrupoNegocio> grupos = await(m.remoto.getGrupos(m.w.negocio));
    ASSERT_EQ(grupos.size(), 3);
    EXPECT_EQ(grupos[2].idGrupo, bar.idGrupo) << "the existing Bar is updated, not repeated";
    EXPECT_EQ(grupos[2].orden, 3);
    const QList<ErpCategoria> categorias = await(m.remoto.getCategorias(m.w.negocio));
    ASSERT_EQ(categorias.size(), 13);
    int ligadas = 0;
    for (const ErpCategoria& c : categorias) {
        // The comparison adds 1 for each category tied to a group; three of the thirteen are, the
        // other ten belong to none.
        ligadas += c.idGrupo.has_value();
        if (c.nombre == u"Licores y Cervezas"_s) EXPECT_EQ(c.idGrupo.value_or(QString()), bar.idGrupo);
    }
    EXPECT_EQ(ligadas, 3);
}

// Goes through the repository, where each successful write touches both the back end and the
// device. Its steps depend on each other: later counts assume the two groups, one category and one
// movement saved at the start.
TEST(ErpDatos, ElRepositorioLeePrimeroDelDispositivoYEscribeEnElServidorPrimero) {
    Mundo m;
    GrupoNegocio bar;
    bar.idNegocio = m.w.negocio;
    bar.nombre = u"Bar"_s;
    bar.orden = 1;
    bar = await(m.repo.guardarGrupo(bar));
    GrupoNegocio caja;
    caja.idNegocio = m.w.negocio;
    caja.nombre = u"Caja"_s;
    caja.orden = 2;
    caja = await(m.repo.guardarGrupo(caja));
    ErpCategoria luz;
    luz.idNegocio = m.w.negocio;
    luz.nombre = u"Luz"_s;
    luz.tipo = u"gasto"_s;
    luz.idGrupo = bar.idGrupo;
    luz = await(m.repo.guardarCategoria(luz));
    ASSERT_EQ(await(m.local.getGrupos(m.w.negocio)).size(), 2) << "a write reaches the device after the back end";

    ErpTransaccion t = gasto(m.w.negocio, 12.5);
    t.idGrupo = bar.idGrupo;
    const ErpTransaccion guardada = await(m.repo.registrarTransaccion(t));
    EXPECT_DOUBLE_EQ(m.balance(bar.idGrupo), -12.5);
    ASSERT_EQ(await(m.local.getTransacciones(m.w.negocio)).size(), 1);

    // Another device renames the group: the device answers first, the refresh follows.
    be().exec(u"update grupos_negocio set nombre = 'Barra' where id_grupo = $1::uuid"_s, {bar.idGrupo});
    EXPECT_EQ(await(m.repo.getGrupos(m.w.negocio))[0].nombre, u"Bar"_s);
    // The read above started a refresh in the background. Without waiting for it to end, the next
    // read could still find the old name.
    ASSERT_TRUE(waitUntil([&] { return m.repo.revalidacionesEnCurso() == 0; }));
    EXPECT_EQ(await(m.repo.getGrupos(m.w.negocio))[0].nombre, u"Barra"_s);
    // A forced read waits for the back end, so it also brings the balance, which changed after the
    // group was first saved.
    EXPECT_DOUBLE_EQ(await(m.repo.getGrupos(m.w.negocio, true))[0].balance, -12.5);

    // Back end unreachable: forced reads answer from the device, writes fail and leave it alone.
    EXPECT_EQ(await(m.repoSinRed.getGrupos(m.w.negocio, true)).size(), 2);
    EXPECT_EQ(await(m.repoSinRed.getTransacciones(m.w.negocio, true))[0].idTransaccion, guardada.idTransaccion);
    EXPECT_EQ(await(m.repoSinRed.getCategorias(m.w.negocio, true)).size(), 1);
    EXPECT_ANY_THROW(await(m.repoSinRed.eliminarGrupo(caja.idGrupo, m.w.negocio)));
    EXPECT_EQ(await(m.local.getGrupos(m.w.negocio)).size(), 2);
    // This movement has no id, so it would be a new one; the count staying at 1 shows that a
    // failed write leaves no trace on the device.
    EXPECT_ANY_THROW(await(m.repoSinRed.registrarTransaccion(t)));
    EXPECT_EQ(await(m.local.getTransacciones(m.w.negocio)).size(), 1);

    // A movement the back end no longer has (deleted on another device) leaves the device's
    // ledger with the next read of the server's; another business's copy stays.
    ErpTransaccion ajena = gasto(BackendFixture::newUuid(), 7);
    // Saved directly on the device, so no back end assigns an id and the test has to supply one.
    ajena.idTransaccion = BackendFixture::newUuid();
    await(m.local.saveTransaccion(ajena));
    // The replica role switches off ordinary triggers and foreign key checks, so the row
    // disappears without the ledger reacting. The setting is local to the transaction, and the
    // block keeps it together with the delete. A DO block takes no parameters, which is why the id
    // is written into the text.
    be().exec(u"do $$ begin set local session_replication_role = replica; "
              "delete from erp_transacciones where id_transaccion = '%1'; end $$"_s.arg(guardada.idTransaccion));
    EXPECT_TRUE(await(m.repo.getTransacciones(m.w.negocio, true)).isEmpty());
    EXPECT_TRUE(await(m.local.getTransacciones(m.w.negocio)).isEmpty());
    EXPECT_EQ(await(m.local.getTransacciones(ajena.idNegocio)).size(), 1);

    // Deleting a group frees its categories on the back end and drops it from the device.
    await(m.repo.eliminarGrupo(bar.idGrupo, m.w.negocio));
    const QList<GrupoNegocio> quedan = await(m.local.getGrupos(m.w.negocio));
    ASSERT_EQ(quedan.size(), 1);
    EXPECT_EQ(quedan[0].idGrupo, caja.idGrupo);
    EXPECT_TRUE(be().queryOne(u"select id_grupo::text as g from erp_categorias where id_categoria_erp = $1::uuid"_s,
                              {luz.idCategoriaErp})
                    .value("g").toString().isEmpty());
}

namespace {

// The real repository whose default income category cannot be created.
class RepoSinCategoriaIngreso : public ErpRepositoryImpl {
public:
    using ErpRepositoryImpl::ErpRepositoryImpl;
    // The unreachable co_return is what makes this a coroutine. The exception then travels in the
    // task and appears when it is awaited; without that line it would be thrown by the call
    // itself.
    QCoro::Task<ErpCategoria> garantizarCategoriaIngresoPorDefecto(QString) override {
        throw std::runtime_error("sin permiso");
        co_return ErpCategoria{};
    }
};

// Without a parent the category is a principal one; without a group it belongs to the business as
// a whole and shows under every group.
ErpCategoria categoria(const QString& negocio, const QString& nombre, std::optional<QString> padre = std::nullopt,
                       std::optional<QString> grupo = std::nullopt) {
    ErpCategoria c;
    c.idNegocio = negocio;
    c.nombre = nombre;
    c.tipo = u"gasto"_s;
    c.idCategoriaPadre = std::move(padre);
    c.idGrupo = std::move(grupo);
    return c;
}

}  // namespace

// One long session of the provider. Selection, balances and list sizes carry over from step to
// step, so a change in one step shifts the figures expected later.
TEST(ErpDatos, ElLibroDeLaConsolaCargaEscribeYSigueAlGrupo) {
    Mundo m;
    const GrupoNegocio bar = m.grupo(u"Bar"_s, 1);
    const GrupoNegocio caja = m.grupo(u"Caja"_s, 2);
    // The empty braces mean no parent, so Luz is a principal category of Bar. Recibo hangs from
    // Luz and has no group of its own.
    const ErpCategoria luz = await(m.remoto.guardarCategoria(categoria(m.w.negocio, u"Luz"_s, {}, bar.idGrupo)));
    const ErpCategoria recibo = await(m.remoto.guardarCategoria(categoria(m.w.negocio, u"Recibo"_s, luz.idCategoriaErp)));

    // A failing income category does not fail the load.
    RepoSinCategoriaIngreso sinIngreso(m.local, m.remoto);
    ErpProvider previo(sinIngreso);
    await(previo.cargarDatos(m.w.negocio, true));
    EXPECT_EQ(previo.state().status, ErpStatus::loaded);
    // Only Luz and Recibo: the income category that could not be created is simply absent.
    EXPECT_EQ(previo.categorias().size(), 2);

    ErpProvider erp(m.repo);
    await(erp.cargarDatos(m.w.negocio, true));
    ASSERT_EQ(erp.state().status, ErpStatus::loaded);
    ASSERT_EQ(erp.categorias().size(), 3);
    EXPECT_EQ(erp.categorias().last().tipo, u"ingreso"_s) << "the default income category comes last";
    EXPECT_EQ(erp.resolverCategoriaPrincipalId(std::nullopt), u"sin_categoria"_s);
    EXPECT_EQ(erp.resolverCategoriaPrincipalId(recibo.idCategoriaErp), luz.idCategoriaErp);
    // A movement without category falls under a fixed key, a subcategory under its parent, and an
    // id not in the list is returned unchanged.
    EXPECT_EQ(erp.resolverCategoriaPrincipalId(u"otra"_s), u"otra"_s);

    // A new movement comes first; its edit replaces it in place, balances from the back end.
    ErpTransaccion viejo = gasto(m.w.negocio, 5);
    viejo.idGrupo = caja.idGrupo;
    await(erp.registrarTransaccion(viejo));
    ErpTransaccion t = gasto(m.w.negocio, 100);
    t.idGrupo = bar.idGrupo;
    t.idCategoriaErp = luz.idCategoriaErp;
    ErpTransaccion guardada = await(erp.registrarTransaccion(t));
    ASSERT_EQ(erp.transacciones().size(), 2);
    EXPECT_EQ(erp.transacciones()[0].idTransaccion, guardada.idTransaccion);
    guardada.monto = 90;
    await(erp.registrarTransaccion(guardada));
    ASSERT_EQ(erp.transacciones().size(), 2);
    EXPECT_DOUBLE_EQ(erp.transacciones()[0].monto, 90);
    // With no group selected the active balance is the sum of all groups: -90 for Bar and -5 for
    // Caja.
    EXPECT_DOUBLE_EQ(erp.balanceActivo(), -95);

    // Group context: the selection narrows the categories, not the principal lists.
    erp.seleccionarGrupo(caja.idGrupo);
    EXPECT_EQ(erp.nombreGrupoActivo(), u"Caja"_s);
    EXPECT_DOUBLE_EQ(erp.balanceActivo(), -5);
    // Three categories less Luz. Recibo stays because its own group is unset, even though its
    // parent belongs to Bar.
    EXPECT_EQ(erp.categoriasParaContextoActivo().size(), 2) << "Luz belongs to Bar";
    EXPECT_EQ(erp.categoriasPrincipalesGastos().size(), 1);
    // An id that matches no group takes the name Total but not the total's balance: it gives 0,
    // not -95.
    erp.seleccionarGrupo(u"ninguno"_s);
    EXPECT_EQ(erp.nombreGrupoActivo(), u"Total"_s);
    EXPECT_DOUBLE_EQ(erp.balanceActivo(), 0);

    // Deleting the selected group returns to Total and frees its categories.
    erp.seleccionarGrupo(bar.idGrupo);
    await(erp.eliminarGrupo(bar.idGrupo));
    EXPECT_EQ(erp.idGrupoSeleccionado(), std::nullopt);
    EXPECT_EQ(erp.grupos().size(), 1);
    EXPECT_EQ(erp.categorias()[0].idGrupo, std::nullopt);

    // A refused delete leaves the list as it was.
    EXPECT_ANY_THROW(await(erp.eliminarCategoria(luz.idCategoriaErp)));
    EXPECT_EQ(erp.categorias().size(), 3);

    // Back end down: the device answers; with nothing on the device the ledger stays empty.
    ErpProvider sinRed(m.repoSinRed);
    await(sinRed.cargarDatos(m.w.negocio, true));
    EXPECT_EQ(sinRed.state().status, ErpStatus::loaded);
    // Both movements come from the store that the connected repository filled; the one of the
    // deleted group is still among them.
    EXPECT_EQ(sinRed.transacciones().size(), 2);
    // A second directory and store give a device that has never loaded this business, so neither
    // source can answer.
    testing_support::TempAppDirs otroDir;
    std::unique_ptr<LocalStore> otroStore = LocalStore::open(otroDir.path());
    ErpLocalDataSource vacio(*otroStore);
    ErpRepositoryImpl repoVacio(vacio, m.sinRed);
    ErpProvider nuevo(repoVacio);
    await(nuevo.cargarDatos(m.w.negocio));
    // Whatever the outcome, the load must end; a provider left in the loading state would keep its
    // screen waiting.
    EXPECT_NE(nuevo.state().status, ErpStatus::loading);
    EXPECT_TRUE(nuevo.grupos().isEmpty() && nuevo.categorias().isEmpty() && nuevo.transacciones().isEmpty());
}

// The operation id marks a retry, so a caller that lost the answer can send the same request
// again. It must be created once per user action and reused for its retries.
TEST(ErpDatos, UnReintentoConLaMismaOperacionNoDuplicaElMovimientoNiElTraspaso) {
    Mundo m;
    const GrupoNegocio a = m.grupo(u"A"_s, 1);
    const GrupoNegocio b = m.grupo(u"B"_s, 2);
    ErpProvider erp(m.repo);
    await(erp.cargarDatos(m.w.negocio, true));
    ErpTransaccion t = gasto(m.w.negocio, 40);
    t.idGrupo = a.idGrupo;
    const QString op = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const ErpTransaccion primera = await(erp.registrarTransaccion(t, op));
    const ErpTransaccion repetida = await(erp.registrarTransaccion(t, op));
    EXPECT_EQ(repetida.idTransaccion, primera.idTransaccion);
    EXPECT_DOUBLE_EQ(m.balance(a.idGrupo), -40);
    // The provider also recognises the repeated movement by its id and does not list it twice.
    EXPECT_EQ(erp.transacciones().size(), 1);
    await(erp.registrarTransaccion(t));  // no id: a new movement
    // Same content but no operation id, so it counts as a separate expense: -40 - 40 = -80.
    EXPECT_DOUBLE_EQ(m.balance(a.idGrupo), -80);

    const QString traspaso = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Two calls with one id move the money once: A goes from -80 to -90 and B from 0 to 10, not to
    // -100 and 20.
    for (int i = 0; i < 2; ++i) await(erp.transferirFondos(b.idGrupo, a.idGrupo, m.w.uid, u"Fondo"_s, 10, traspaso));
    EXPECT_DOUBLE_EQ(m.balance(a.idGrupo), -90);
    EXPECT_DOUBLE_EQ(m.balance(b.idGrupo), 10);
}

// A load without forcing answers from the device for a business the holder already has and
// reads the back end behind it: what another device wrote meanwhile shows at the next load,
// still without forcing, while a supplier's movement keeps its supplier through the device.
TEST(ErpDatos, UnaCargaSinForzarTraeAlSiguienteLoQueOtroDispositivoEscribio) {
    Mundo m;
    const GrupoNegocio bar = m.grupo(u"Bar"_s, 1);
    const QString proveedor = BackendFixture::newUuid();
    be().exec(u"insert into proveedores (id_proveedor, id_negocio, nombre) values ($1::uuid, $2::uuid, 'Hielos')"_s,
              {proveedor, m.w.negocio});
    ErpProvider erp(m.repo);
    await(erp.cargarDatos(m.w.negocio, true));
    ErpTransaccion hielo = gasto(m.w.negocio, 60);
    hielo.idGrupo = bar.idGrupo;
    hielo.idProveedor = proveedor;
    await(erp.registrarTransaccion(hielo));
    ASSERT_EQ(erp.transacciones().size(), 1);

    // Another device books a movement and renames the group.
    ErpTransaccion ajeno = gasto(m.w.negocio, 25);
    ajeno.idGrupo = bar.idGrupo;
    // Written past the repository, so neither the provider nor the device's store knows of it yet.
    const ErpTransaccion escrito = await(m.remoto.registrarTransaccion(ajeno));
    be().exec(u"update grupos_negocio set nombre = 'Barra' where id_grupo = $1::uuid"_s, {bar.idGrupo});

    await(erp.cargarDatos(m.w.negocio));
    ASSERT_EQ(erp.state().status, ErpStatus::loaded);
    EXPECT_EQ(erp.transacciones().size(), 1) << "the device answers first";
    EXPECT_EQ(erp.grupos()[0].nombre, u"Bar"_s);
    // The second load may only run once the refresh has written to the device; otherwise it could
    // read the old copy again.
    ASSERT_TRUE(waitUntil([&] { return m.repo.revalidacionesEnCurso() == 0; }));

    await(erp.cargarDatos(m.w.negocio));
    ASSERT_EQ(erp.transacciones().size(), 2);
    EXPECT_EQ(erp.grupos()[0].nombre, u"Barra"_s);
    // The balance has caught up as well: -60 from the supplier's movement and -25 from the other
    // device.
    EXPECT_DOUBLE_EQ(erp.balanceActivo(), -85);
    bool visto = false;
    for (const ErpTransaccion& t : erp.transacciones()) {
        if (t.idTransaccion == escrito.idTransaccion) visto = true;
        // The amount tells the two movements apart: only the one of 60 was given a supplier.
        if (t.monto == 60) EXPECT_EQ(t.idProveedor, std::optional(proveedor));
    }
    EXPECT_TRUE(visto);
}
