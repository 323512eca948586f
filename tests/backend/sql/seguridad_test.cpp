// Row-level security and the claim checks of the functions.
#include "sql_test_support.h"

#include "case_names.h"

#include <gtest/gtest.h>

using namespace sqltest;

namespace {

// Builds two businesses in which A owns a product, a sale with one line and a table. Fields are
// initialised in declaration order, before the constructor body runs, so productoA has to stay
// below a, because crearProducto reads its id.
struct DosNegocios {
    NegocioPrueba a = crearNegocio(QStringLiteral("A"));
    NegocioPrueba b = crearNegocio(QStringLiteral("B"));
    QString productoA = crearProducto(a, 10);
    QString ventaA = BackendFixture::newUuid();
    // The sale goes through A's own token, so the business and user passed to the function match
    // the claims. One unit at 10 gives subtotal 10 and total 10, the value later tests read back
    // to prove the sale was left alone.
    DosNegocios() {
        a.token().query(QStringLiteral("select * from fn_crear_pedido(p_id_venta := $1, p_id_negocio := $2, "
                                       "p_id_usuario := $3, p_total := 10, p_detalles := $4)"),
                        {ventaA, a.id, a.uidDueno,
                         QJsonArray{QJsonObject{{"id_detalle", BackendFixture::newUuid()}, {"id_producto", productoA},
                                                {"cantidad", 1}, {"precio_unitario", 10}, {"subtotal", 10}}}});
        BackendFixture::instance().exec(QStringLiteral("insert into mesas (id_negocio, nombre_mesa) values ($1, 'M1')"), {a.id});
    }
};

// Table and column names are spliced into the text because a bound parameter cannot stand for an
// identifier, so pass only fixed names here; the value itself is bound. count(*) yields a row even
// when nothing is visible, so 0 means "no rows seen", while a denied query throws instead.
int contar(const ComoToken& t, const QString& tabla, const QString& filtro, const QString& valor) {
    return t.queryOne(QStringLiteral("select count(*)::int as c from %1 where %2 = $1").arg(tabla, filtro), {valor})
        .value("c").toInt();
}

}  // namespace

// Each table is counted with both tokens. B's zero only means something because the same query
// under A's token finds rows; without that second check an empty table would pass.
TEST(Seguridad, UnTokenDeBNoLeeNadaDeA) {
    DosNegocios d;
    const ComoToken b = d.b.token();
    // The column is the one that holds the business id in that table: negocios is itself the
    // business, so there it is the primary id.
    const struct { const char* tabla; const char* columna; } tablas[] = {
        {"ventas", "id_negocio"}, {"productos", "id_negocio"}, {"mesas", "id_negocio"},
        {"empleados_negocio", "id_negocio"}, {"negocios", "id"}, {"profiles", "id_negocio"}};
    for (const auto& t : tablas) {
        EXPECT_EQ(contar(b, t.tabla, t.columna, d.a.id), 0) << t.tabla;
        EXPECT_GT(contar(d.a.token(), t.tabla, t.columna, d.a.id), 0) << t.tabla;
    }
    // Sale lines are looked up by their sale instead of by business. The constructor stored
    // exactly one line, hence 1 for A.
    EXPECT_EQ(contar(b, "detalles_venta", "id_venta", d.ventaA), 0);
    EXPECT_EQ(contar(d.a.token(), "detalles_venta", "id_venta", d.ventaA), 1);
}

TEST(Seguridad, AnonNoLeeNingunNegocio) {
    DosNegocios d;
    // No user and no business: both claims are minted from empty strings, and only the role is
    // set.
    const ComoToken anon(QString(), QString(), QStringLiteral("anon"));
    const BackendError e = errorDe([&] { contar(anon, "ventas", "id_negocio", d.a.id); });
    // 42501 is PostgreSQL's insufficient_privilege. The anon role is stopped with an error, unlike
    // B's token above, which may run the query and simply sees no rows.
    EXPECT_EQ(e.code, "42501");
    // Even an anon token that names a business gets nothing.
    const ComoToken anonConNegocio(QString(), d.a.id, QStringLiteral("anon"));
    EXPECT_EQ(errorDe([&] { contar(anonConNegocio, "productos", "id_negocio", d.a.id); }).code, "42501");
    // Function calls are held to the same rule as table reads, even when the claims carry the very
    // business that owns the sale.
    EXPECT_EQ(errorDe([&] {
        anonConNegocio.query(QStringLiteral("select fn_cancelar_pedido($1, null)"), {d.ventaA});
    }).code, "42501");
}

// Row-level security hides foreign rows from update and delete, so those statements succeed and
// change nothing. That is why the first half of the test reads values back, while the second half,
// which would produce new rows in A, expects errors.
TEST(Seguridad, UnTokenDeBNoEscribeEnA) {
    DosNegocios d;
    const ComoToken b = d.b.token();
    // Updates and deletes see no rows of A.
    b.exec(QStringLiteral("update productos set precio_base = 1 where id = $1"), {d.productoA});
    b.exec(QStringLiteral("delete from productos where id = $1"), {d.productoA});
    b.exec(QStringLiteral("update ventas set total = 0 where id_venta = $1"), {d.ventaA});
    // Read through the fixture and not through b: B cannot see this row, so its token would get an
    // empty object whether or not the row had changed.
    const QJsonObject p = BackendFixture::instance().queryOne(
        QStringLiteral("select precio_base from productos where id = $1"), {d.productoA});
    // A missing row would read as 0.0, so comparing with the original 10 catches the delete as
    // well as the price update.
    EXPECT_DOUBLE_EQ(p.value("precio_base").toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(BackendFixture::instance()
                         .queryOne(QStringLiteral("select total from ventas where id_venta = $1"), {d.ventaA})
                         .value("total").toDouble(), 10.0);
    // Inserting a row for A is refused by the policy.
    EXPECT_EQ(errorDe([&] {
        b.exec(QStringLiteral("insert into productos (id_negocio, nombre) values ($1, 'Intruso')"), {d.a.id});
    }).code, "42501");
    // Moving one's own row into A is refused too.
    const QString prodB = crearProducto(d.b, 5);
    // The row starts as B's own and is therefore visible to the update; what has to be refused is
    // the new version of it, which would belong to A.
    EXPECT_EQ(errorDe([&] {
        b.exec(QStringLiteral("update productos set id_negocio = $1 where id = $2"), {d.a.id, prodB});
    }).code, "42501");
    // A line cannot be attached to A's sale.
    EXPECT_EQ(errorDe([&] {
        // The insert names no business at all, so the refusal has to come from the sale the line
        // points to.
        b.exec(QStringLiteral("insert into detalles_venta (id_venta, cantidad) values ($1, 1)"), {d.ventaA});
    }).code, "42501");
}

// Covers two ways of answering a mismatch: a foreign sale id gets a "no existe" message, which
// does not reveal that the sale is there, and a foreign business or author passed as an argument
// gets 42501.
TEST(Seguridad, FuncionesComparanNegocioYUsuarioConElToken) {
    DosNegocios d;
    const ComoToken b = d.b.token();
    // Sale of another business: reported as not existing.
    const char* llamadas[] = {
        "select fn_cobrar_pedido(p_id_venta := $1, p_metodo_pago := 'efectivo')",
        "select fn_cancelar_pedido($1, null)",
        "select fn_marcar_entregado(p_id_venta := $1)",
        "select fn_editar_pedido(p_id_venta := $1, p_total := 1)",
        "select fn_obtener_total_pos($1)"};
    for (const char* sql : llamadas) {
        // Each statement takes A's sale as its first parameter, whatever the function. If a call
        // did not fail, errorDe would return an error with an empty message, and the search below
        // would fail too.
        const BackendError e = errorDe([&] { b.query(QString::fromUtf8(sql), {d.ventaA}); });
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf("no existe"), -1) << sql << ": " << e.what();
    }
    // The sale was created and never charged, so it must still be pending after the attempts to
    // charge, cancel, deliver and edit it.
    EXPECT_EQ(BackendFixture::instance()
                  .queryOne(QStringLiteral("select estado_venta from ventas where id_venta = $1"), {d.ventaA})
                  .value("estado_venta").toString(), "pendiente_pago");

    // Creating a sale in A with B's token.
    EXPECT_EQ(errorDe([&] {
        // Here the author is the token's real user and only the business is foreign, so the
        // business check alone can explain the refusal.
        b.query(QStringLiteral("select * from fn_crear_pedido(p_id_venta := $1, p_id_negocio := $2, p_id_usuario := $3)"),
                {BackendFixture::newUuid(), d.a.id, d.b.uidDueno});
    }).code, "42501");
    // Authoring a sale as someone who is not the token's user nor an employee of the business.
    EXPECT_EQ(errorDe([&] {
        // The reverse case: the business is B's own and only the author, A's owner, is foreign.
        b.query(QStringLiteral("select * from fn_crear_pedido(p_id_venta := $1, p_id_negocio := $2, p_id_usuario := $3)"),
                {BackendFixture::newUuid(), d.b.id, d.a.uidDueno});
    }).code, "42501");
    // An employee of the business may author it.
    const QString mesero = crearEmpleado(d.b, QStringLiteral("mesero"), QVariant());
    // The token still belongs to B's owner, so author and token user differ. Comparing the
    // returned id_usuario shows that the employee passed in is kept and not replaced by the
    // token's user.
    EXPECT_EQ(b.queryOne(QStringLiteral("select id_usuario from fn_crear_pedido(p_id_venta := $1, p_id_negocio := $2, "
                                        "p_id_usuario := $3)"), {BackendFixture::newUuid(), d.b.id, mesero})
                  .value("id_usuario").toString(), mesero);
    EXPECT_EQ(errorDe([&] { b.query(QStringLiteral("select fn_estadisticas_tiempo_lavado($1)"), {d.a.id}); }).code, "42501");
}

// The block is set through the fixture, outside any token, because the point is that the owner's
// token must not be able to change it back.
TEST(Seguridad, ClienteNoDesbloqueaSuNegocioNiSeHaceSuperAdmin) {
    const auto n = crearNegocio();
    BackendFixture::instance().exec(QStringLiteral("update negocios set bloqueado = true where id = $1"), {n.id});
    EXPECT_EQ(errorDe([&] {
        n.token().exec(QStringLiteral("update negocios set bloqueado = false where id = $1"), {n.id});
    }).code, "42501");
    // While blocked, its settings are not edited either.
    EXPECT_EQ(errorDe([&] {
        n.token().exec(QStringLiteral("update negocios set nombre = 'Nuevo nombre' where id = $1"), {n.id});
    }).code, "42501");
    // The row is the owner's own profile, stored as 'admin' by crearNegocio, so the refusal
    // concerns the new role and not access to somebody else's row.
    EXPECT_EQ(errorDe([&] {
        n.token().exec(QStringLiteral("update profiles set rol = 'super_admin' where id = $1"), {n.uidDueno});
    }).code, "42501");
}

// The foreign product controls stock and starts at 50. Selling 5 would leave 45, so reading 50
// afterwards shows that the refused order took nothing from it.
TEST(Seguridad, LineasConProductosAjenosSeRechazanSinTocarSuStock) {
    DosNegocios d;
    const QString ajeno = crearProducto(d.a, 10, true, 50);
    EXPECT_EQ(errorDe([&] {
        d.b.token().query(QStringLiteral("select * from fn_crear_pedido(p_id_venta := $1, p_id_negocio := $2, p_detalles := $3)"),
                          {BackendFixture::newUuid(), d.b.id,
                           QJsonArray{QJsonObject{{"id_detalle", BackendFixture::newUuid()}, {"id_producto", ajeno},
                                                  {"cantidad", 5}, {"precio_unitario", 1}, {"subtotal", 5}}}});
    }).code, "42501");
    EXPECT_DOUBLE_EQ(BackendFixture::instance()
                         .queryOne(QStringLiteral("select en_stock from productos where id = $1"), {ajeno})
                         .value("en_stock").toDouble(), 50.0);
}

// The changes read here come from the setup itself: crearNegocio inserts the employee row, and
// DosNegocios creates the sale and the table.
TEST(Seguridad, CambiosDeTablasEnTiempoRealSeCapturan) {
    DosNegocios d;
    auto& be = BackendFixture::instance();
    const QJsonArray cambios = be.query(
        QStringLiteral("select payload->>'table' as tabla, payload->>'type' as tipo from realtime.changes "
                       "where payload->'record'->>'id_negocio' = $1 order by id"), {d.a.id});
    QStringList tablas;
    for (const auto& c : cambios) tablas << c.toObject().value("tabla").toString();
    EXPECT_TRUE(tablas.contains("ventas"));
    EXPECT_TRUE(tablas.contains("mesas"));
    EXPECT_TRUE(tablas.contains("empleados_negocio"));
    // Deletes carry the whole old row, so a filter on id_negocio still matches.
    be.exec(QStringLiteral("delete from mesas where id_negocio = $1"), {d.a.id});
    // An insert carries its data under 'record' and a delete under 'old_record', so the filter
    // moves with it. A has a single table, hence exactly one captured delete.
    EXPECT_EQ(be.query(QStringLiteral("select 1 from realtime.changes where payload->>'type' = 'DELETE' "
                                      "and payload->'old_record'->>'id_negocio' = $1"), {d.a.id}).size(), 1);
}

// The business check and the change capture run once per statement: a statement of
// many rows is still judged row by row, and each row's change keeps its own old row.
TEST(Seguridad, EscriturasDeVariasFilasSeRevisanYCapturanFilaPorFila) {
    DosNegocios d;
    auto& be = BackendFixture::instance();
    // One category per business: catB is a valid reference for B's products, and catA is the
    // foreign one.
    const QString catA = BackendFixture::newUuid(), catB = BackendFixture::newUuid();
    be.exec(QStringLiteral("insert into categorias (id_categoria, id_negocio, nombre) values ($1, $2, 'A'), ($3, $4, 'B')"),
            {catA, d.a.id, catB, d.b.id});
    // Within this test the string hides the helper function of the same name. It runs through the
    // fixture, so the count does not depend on what a token may see.
    const QString contar = QStringLiteral("select count(*)::int as n from productos where id_negocio = $1 and nombre like 'multi%'");
    // Only the category of the middle row varies. With catA the bad row sits between two valid
    // ones, so a check that looked at just the first or last row would miss it.
    const auto insertar = [&](const QString& cat2) {
        d.b.token().exec(QStringLiteral("insert into productos (id_negocio, nombre, id_categoria) values "
                                        "($1, 'multi1', $2), ($1, 'multi2', $3), ($1, 'multi3', $2)"),
                         {d.b.id, catB, cat2});
    };
    // One row of three names another business's category: nothing is written.
    EXPECT_EQ(errorDe([&] { insertar(catA); }).code, "42501");
    // Zero, not two: the valid neighbours of the refused row must not be written either.
    EXPECT_EQ(be.queryOne(contar, {d.b.id}).value("n").toInt(), 0);
    insertar(catB);
    EXPECT_EQ(be.queryOne(contar, {d.b.id}).value("n").toInt(), 3);
    // An update that moves only the middle row to A's category is refused whole.
    EXPECT_EQ(errorDe([&] {
        // All three rows are updated, but multi1 and multi3 are given back the category they
        // already have, so only multi2 makes the statement invalid.
        d.b.token().exec(QStringLiteral("update productos set id_categoria = case when nombre = 'multi2' then $2::uuid "
                                        "else id_categoria end where id_negocio = $1 and nombre like 'multi%'"),
                         {d.b.id, catA});
    }).code, "42501");
    EXPECT_EQ(be.query(QStringLiteral("select 1 from productos where id_categoria = $1"), {catA}).size(), 0);

    // Each row of a multi-row update is captured with its own old and new row, in order.
    const qint64 desde = be.queryOne(QStringLiteral("select coalesce(max(id), 0)::int8 as m from realtime.changes")).value("m").toInteger();
    d.b.token().exec(QStringLiteral("insert into mesas (id_negocio, nombre_mesa) values ($1, 'm1'), ($1, 'm2'), ($1, 'm3')"), {d.b.id});
    // The setup gives a table only to A, so B has just the three inserted above and the update
    // touches exactly those.
    d.b.token().exec(QStringLiteral("update mesas set nombre_mesa = nombre_mesa || '!' where id_negocio = $1"), {d.b.id});
    const QJsonArray cambios = be.query(
        QStringLiteral("select payload->>'type' as tipo, payload->'record'->>'nombre_mesa' as nuevo, "
                       "payload->'old_record'->>'nombre_mesa' as viejo, payload->'record'->>'id_mesa' = payload->'old_record'->>'id_mesa' as misma "
                       "from realtime.changes where id > $1 and payload->>'table' = 'mesas' "
                       "and payload->'record'->>'id_negocio' = $2 order by id"),
        {desde, d.b.id});
    // Three inserts and then three updates make six changes. It has to be an ASSERT, because the
    // loop indexes up to cambios[5].
    ASSERT_EQ(cambios.size(), 6);
    // Change i is an insert and change i + 3 an update: i = 1 reads the insert of m2 at index 1
    // and an update at index 4. Each update is compared with its own old row, for example m2
    // becoming m2!, and misma confirms that both halves have the same id_mesa.
    for (int i = 0; i < 3; ++i) {
        const QJsonObject ins = cambios[i].toObject(), upd = cambios[i + 3].toObject();
        EXPECT_EQ(ins.value("tipo").toString(), "INSERT");
        EXPECT_EQ(ins.value("nuevo").toString(), QStringLiteral("m%1").arg(i + 1));
        EXPECT_EQ(upd.value("tipo").toString(), "UPDATE");
        EXPECT_TRUE(upd.value("misma").toBool());
        EXPECT_EQ(upd.value("nuevo").toString(), upd.value("viejo").toString() + "!");
    }
}

// Client rows and points are prepared through the fixture, since the owner's token is expected to
// be refused when it writes a balance.
TEST(Seguridad, PuntosYUsosDeCuponSoloLosCambianLasFunciones) {
    const auto n = crearNegocio();
    auto& be = BackendFixture::instance();
    const QString cliente = BackendFixture::newUuid();
    be.exec(QStringLiteral("insert into clientes (id, id_negocio) values ($1, $2)"), {cliente, n.id});
    be.exec(QStringLiteral("insert into puntos_fidelidad_cliente (id_cliente, id_negocio, puntos_saldo) values ($1, $2, 10)"),
            {cliente, n.id});
    EXPECT_EQ(errorDe([&] {
        n.token().exec(QStringLiteral("update puntos_fidelidad_cliente set puntos_saldo = 9999 where id_cliente = $1"), {cliente});
    }).code, "42501");

    // The insert asks for stock_usado 3 on purpose. The final check expects 1, which fits neither
    // 3 plus one charge (4) nor the 0 sent by the later edit: only the charge counts.
    const QString cupon = n.token().queryOne(
        QStringLiteral("insert into cupones (id_negocio, nombre, codigo, valor, stock_maximo, stock_usado) "
                       "values ($1, 'Promo', 'PROMO10', 10, 5, 3) returning id_cupon"), {n.id}).value("id_cupon").toString();
    const QString id = BackendFixture::newUuid();
    n.token().query(QStringLiteral("select * from fn_crear_pedido(p_id_venta := $1, p_id_negocio := $2, p_subtotal := 50, p_total := 50)"),
                    {id, n.id});
    // The charge is given a cash session, so one has to exist for this business first.
    const QString caja = BackendFixture::newUuid();
    be.exec(QStringLiteral("insert into cortes_caja (id_corte, id_negocio, id_usuario) values ($1, $2, $3)"),
            {caja, n.id, n.uidDueno});
    n.token().query(QStringLiteral("select fn_cobrar_pedido(p_id_venta := $1, p_metodo_pago := 'efectivo', p_id_cupon := $2, "
                                   "p_id_corte := $3)"),
                    {id, cupon, caja});
    // The edit screen writes back the count it loaded before the charge.
    n.token().exec(QStringLiteral("update cupones set nombre = 'Promo 10', stock_usado = 0 where id_cupon = $1"), {cupon});
    const QJsonObject c = be.queryOne(QStringLiteral("select nombre, stock_usado from cupones where id_cupon = $1"), {cupon});
    EXPECT_EQ(c.value("nombre").toString(), "Promo 10");
    EXPECT_EQ(c.value("stock_usado").toInt(), 1);
}

namespace {

// One size for the parameterised test; nombre becomes part of the test's name.
struct CasoFilas {
    const char* nombre;
    int filas;
};

// Adds nothing to the base class; TEST_P needs a named fixture to carry the parameter.
class ReferenciasEnVariasFilas : public ::testing::TestWithParam<CasoFilas> {};

}  // namespace

// Small and large statements go through different plans of the same check; one
// after the other in one session, so a plan kept from the small one meets the large.
TEST_P(ReferenciasEnVariasFilas, UnaFilaConUnaReferenciaAjenaRechazaLaSentenciaEntera) {
    DosNegocios d;
    auto& be = BackendFixture::instance();
    const int n = GetParam().filas;
    // otraB is a second category of B, needed later to show that a legitimate move works.
    const QString catA = BackendFixture::newUuid(), catB = BackendFixture::newUuid(), otraB = BackendFixture::newUuid();
    be.exec(QStringLiteral("insert into categorias (id_categoria, id_negocio, nombre) values "
                           "($1, $2, 'A'), ($3, $4, 'B'), ($5, $4, 'B2')"),
            {catA, d.a.id, catB, d.b.id, otraB});
    // Creates fila1 to filaN, all in catB and through the fixture, so the token's first statement
    // on these rows is the one under test.
    be.exec(QStringLiteral("insert into productos (id_negocio, nombre, id_categoria) "
                           "select $1, 'fila' || i, $2 from generate_series(1, $3::int) i"),
            {d.b.id, catB, n});
    // Counts across businesses through the fixture, so a row that slipped into A's category would
    // show up.
    const auto enCategoria = [&](const QString& cat) {
        return be.queryOne(QStringLiteral("select count(*)::int as n from productos where id_categoria = $1"), {cat})
            .value("n").toInt();
    };
    // Every 'fila' row is updated, but only the one named by $3 gets category $2; the rest keep
    // theirs. The same text serves the refused and the accepted move, so the target category is
    // the only difference between them.
    const QString mover = QStringLiteral("update productos set id_categoria = case when nombre = $3 then $2::uuid "
                                         "else id_categoria end where id_negocio = $1 and nombre like 'fila%'");
    // Picks a row away from both ends: fila2 of 3, fila51 of 100.
    const QString enMedio = QStringLiteral("fila%1").arg(n / 2 + 1);

    EXPECT_EQ(errorDe([&] { d.b.token().exec(mover, {d.b.id, catA, enMedio}); }).code, "42501");
    EXPECT_EQ(enCategoria(catA), 0);
    EXPECT_EQ(enCategoria(catB), n);
    // Within its own business the same statement goes through.
    d.b.token().exec(mover, {d.b.id, otraB, enMedio});
    EXPECT_EQ(enCategoria(otraB), 1);
    // A reference every row already held is not refused, even beside a changed one.
    d.b.token().exec(QStringLiteral("update productos set nombre = nombre || '!' where id_negocio = $1"), {d.b.id});
    // The rename left out id_categoria, so catB keeps n - 1 rows and otraB its one, n together.
    EXPECT_EQ(enCategoria(catB) + enCategoria(otraB), n);
    // Inserts of as many rows, one of them naming the other business's category.
    EXPECT_EQ(errorDe([&] {
                  // The foreign category goes to the last row, i = n, so n - 1 valid rows come
                  // before it.
                  d.b.token().exec(QStringLiteral("insert into productos (id_negocio, nombre, id_categoria) "
                                                  "select $1, 'nueva' || i, case when i = $3::int then $4::uuid "
                                                  "else $2::uuid end from generate_series(1, $3::int) i"),
                                   {d.b.id, catB, n, catA});
              }).code,
              "42501");
    EXPECT_EQ(enCategoria(catA), 0);
}

// Runs the whole test with 3 rows and again with 100, each on newly created businesses.
INSTANTIATE_TEST_SUITE_P(Tamanos, ReferenciasEnVariasFilas,
                         ::testing::Values(CasoFilas{"tres", 3}, CasoFilas{"cien", 100}),
                         testing_support::nombresDeCasos([](const CasoFilas& c) { return c.nombre; }));
