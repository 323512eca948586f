// The kit against the live local back end (started by the test command):
// filters, embeds, result shapes, writes, RPC errors, realtime and the logging line.
// Every test works in a business of its own.

#include "backend_fixture.h"
#include "test_support.h"

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "core/telemetry/logging_http_client.h"

#include <QtCore/QElapsedTimer>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using backendkit::BackendClient;
using backendkit::BackendRequestError;
using backendkit::ChangeEvent;
using backendkit::FilterBuilder;
using backendkit::PostgresChange;
using backendkit::SubscribeStatus;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Gives each test its own business, owner, token and client, so tests can share one database
// without seeing each other's rows. Setup rows are written through the fixture's database
// connection, while the behaviour under test goes through client_.
class BackendLive : public ::testing::Test {
protected:
    void SetUp() override {
        be_ = &BackendFixture::instance();
        negocio_ = BackendFixture::newUuid();
        // Profile ids are text, so a prefix can mark the ones made here.
        uid_ = u"kit-"_s + BackendFixture::newUuid();
        // The kit's identity owns its business, so the business's writes are its to make.
        be_->exec(u"insert into public.profiles(id, rol) values ($1, 'admin')"_s, {uid_});
        // The profile comes first because the business row names it as its owner.
        be_->exec(u"insert into public.negocios(id, nombre, id_profile) values ($1::uuid, 'Negocio del kit', $2)"_s,
                  {negocio_, uid_});
        // The token carries the user, the role and the business, and must match the rows just
        // written.
        token_ = be_->mintToken(uid_, u"authenticated"_s, negocio_);
        client_ = makeClient(std::make_shared<backendkit::QtHttpClient>());
    }

    // Builds a client over the given HTTP layer, so a test can put a logging one in between. The
    // token callback reads token_ each time it is asked: a test that replaces token_ changes later
    // requests without a new client. It captures this, so the client must not outlive the fixture.
    std::unique_ptr<BackendClient> makeClient(std::shared_ptr<backendkit::HttpClient> http) {
        backendkit::BackendClientOptions options;
        // Short delays keep the reconnect test quick.
        options.realtime.reconnectDelays = {100ms, 200ms};
        return std::make_unique<BackendClient>(QUrl(be_->baseUrl()), be_->anonKey(), std::move(http),
                                               // An explicit copy: this compiler moves from a plain "co_return token_;".
                                               [this]() -> QCoro::Task<std::optional<QString>> {
                                                   co_return std::optional<QString>(token_);
                                               },
                                               options);
    }

    // Writes an area through the fixture, not the client, and returns its id for use in mesa.
    QString area(const QString& nombre) {
        const QString id = BackendFixture::newUuid();
        be_->exec(u"insert into public.areas_mesas(id_area, id_negocio, nombre) values ($1::uuid, $2::uuid, $3)"_s,
                  {id, negocio_, nombre});
        return id;
    }

    // Writes a table row the same way. A null idArea stores a table without an area, which the
    // null filters and join tests need. The posX value gives the tests a fixed sort order.
    QString mesa(const QString& nombre, double posX, const QString& estatus, const QVariant& idArea) {
        const QString id = BackendFixture::newUuid();
        be_->exec(u"insert into public.mesas(id_mesa, id_negocio, nombre_mesa, pos_x, estatus, id_area) "
                  u"values ($1::uuid, $2::uuid, $3, $4::float8, $5, $6::uuid)"_s,
                  {id, negocio_, nombre, posX, estatus, idArea});
        return id;
    }

    // Starts a query already limited to this test's business; the filters a test adds narrow it
    // further.
    FilterBuilder mesas(const QString& columns = u"nombre_mesa"_s) const {
        return client_->from(u"mesas"_s).select(columns).eq(u"id_negocio"_s, negocio_);
    }

    BackendFixture* be_ = nullptr;
    QString negocio_;
    QString uid_;
    // Replaced during the realtime test; see makeClient for who reads it.
    QString token_;
    // Declared last, so it is destroyed first, while the token its callback reads still exists.
    std::unique_ptr<BackendClient> client_;
};

// Takes one column from the rows and keeps their order, so a comparison checks order as well as
// content. A missing column gives an empty string, not an error.
QStringList names(const QJsonArray& rows, const QString& column = u"nombre_mesa"_s) {
    QStringList out;
    for (const QJsonValue& r : rows) out.append(r.toObject().value(column).toString());
    return out;
}

// One filter form with the names it should select. The apply function gets a query that is already
// limited to the business.
struct FilterCase {
    const char* name;
    std::function<FilterBuilder(const FilterBuilder&)> apply;
    QStringList expected;  // in the order asked
};

// Joins the back end fixture with the parameter interface, so SetUp runs afresh for each case.
class LiveFilters : public BackendLive, public ::testing::WithParamInterface<FilterCase> {};

// The four rows cover the cases between them: M1 at 10 and M2 at 20 have an area, Terraza at 30
// and Barra at 40 have none, and only M2 is ocupada.
TEST_P(LiveFilters, SelectsTheRightRows) {
    const QString salon = area(u"Salón"_s);
    mesa(u"M1"_s, 10, u"libre"_s, salon);
    mesa(u"M2"_s, 20, u"ocupada"_s, salon);
    // The comma in the name is deliberate: it also separates the values of an in list.
    mesa(u"Terraza, 3"_s, 30, u"libre"_s, QVariant());
    mesa(u"Barra"_s, 40, u"libre"_s, QVariant());
    const FilterBuilder query = GetParam().apply(mesas());
    EXPECT_EQ(names(await(query.execute())), GetParam().expected);
}

// Makes a string list from UTF-16 literals, to keep the case table short.
QStringList L(std::initializer_list<const char16_t*> items) {
    QStringList out;
    for (const char16_t* s : items) out.append(QString::fromUtf16(s));
    return out;
}

// Cases that ask for no order expect a single row, so the order in which the server happens to
// return rows cannot fail them. Limits are tested on the edge: gt 20 leaves M2 out and gte 20
// keeps it. The range 1 to 2 counts from zero and includes both ends, giving the second and third
// rows.
INSTANTIATE_TEST_SUITE_P(
    Forms, LiveFilters,
    ::testing::Values(
        FilterCase{"eq", [](const FilterBuilder& q) { return q.eq(u"estatus"_s, u"libre"_s).order(u"pos_x"_s); },
                   L({u"M1", u"Terraza, 3", u"Barra"})},
        FilterCase{"neq", [](const FilterBuilder& q) { return q.neq(u"estatus"_s, u"libre"_s); }, L({u"M2"})},
        FilterCase{"gt", [](const FilterBuilder& q) { return q.gt(u"pos_x"_s, 20).order(u"pos_x"_s); },
                   L({u"Terraza, 3", u"Barra"})},
        FilterCase{"gte", [](const FilterBuilder& q) { return q.gte(u"pos_x"_s, 20.0).order(u"pos_x"_s); },
                   L({u"M2", u"Terraza, 3", u"Barra"})},
        FilterCase{"lt", [](const FilterBuilder& q) { return q.lt(u"pos_x"_s, 20); }, L({u"M1"})},
        FilterCase{"lte", [](const FilterBuilder& q) { return q.lte(u"pos_x"_s, 20).order(u"pos_x"_s); },
                   L({u"M1", u"M2"})},
        FilterCase{"in_with_reserved_characters",
                   [](const FilterBuilder& q) {
                       // Unless the value is quoted, the comma would split it in two and Terraza
                       // would not be found.
                       return q.in(u"nombre_mesa"_s, QStringList{u"M1"_s, u"Terraza, 3"_s}).order(u"pos_x"_s);
                   },
                   L({u"M1", u"Terraza, 3"})},
        FilterCase{"not_in",
                   [](const FilterBuilder& q) {
                       // The same two values negated, so the remaining two rows are expected.
                       return q.notIn(u"nombre_mesa"_s, QStringList{u"M1"_s, u"Terraza, 3"_s}).order(u"pos_x"_s);
                   },
                   L({u"M2", u"Barra"})},
        FilterCase{"is_null", [](const FilterBuilder& q) { return q.is(u"id_area"_s, QJsonValue()).order(u"pos_x"_s); },
                   L({u"Terraza, 3", u"Barra"})},
        FilterCase{"is_true", [](const FilterBuilder& q) { return q.is(u"activa"_s, true).lt(u"pos_x"_s, 15); },
                   L({u"M1"})},
        FilterCase{"ilike", [](const FilterBuilder& q) { return q.ilike(u"nombre_mesa"_s, u"%ARRA"_s); }, L({u"Barra"})},
        FilterCase{"or",
                   [](const FilterBuilder& q) {
                       // The text is passed in the server's own filter syntax. M2 matches by
                       // status and Barra by 40 > 35; Terraza, libre and at 30, matches neither.
                       return q.or_(u"estatus.eq.ocupada,pos_x.gt.35"_s).order(u"pos_x"_s);
                   },
                   L({u"M2", u"Barra"})},
        FilterCase{"or_with_is_null",
                   [](const FilterBuilder& q) {
                       // M2 comes in by its status, the other two by having no area. M1 fails both
                       // conditions.
                       return q.or_(u"id_area.is.null,estatus.neq.libre"_s).order(u"pos_x"_s);
                   },
                   L({u"M2", u"Terraza, 3", u"Barra"})},
        FilterCase{"not", [](const FilterBuilder& q) { return q.not_(u"estatus"_s, u"eq"_s, u"libre"_s); }, L({u"M2"})},
        FilterCase{"order_desc", [](const FilterBuilder& q) { return q.order(u"pos_x"_s, false); },
                   L({u"Barra", u"Terraza, 3", u"M2", u"M1"})},
        FilterCase{"order_nulls_first",
                   [](const FilterBuilder& q) {
                       // Ascending with nulls first, where PostgreSQL would by itself put nulls
                       // last. Within each group the second key decides: Barra 40 before Terraza
                       // 30, then M2 20 before M1 10.
                       return q.order(u"id_area"_s, true, true).order(u"pos_x"_s, false);
                   },
                   L({u"Barra", u"Terraza, 3", u"M2", u"M1"})},
        FilterCase{"order_desc_nulls_last",
                   [](const FilterBuilder& q) {
                       // The reverse case: a descending order puts nulls first unless told
                       // otherwise, so the flag has to move them to the end.
                       return q.order(u"id_area"_s, false, false).order(u"pos_x"_s);
                   },
                   L({u"M1", u"M2", u"Terraza, 3", u"Barra"})},
        FilterCase{"limit", [](const FilterBuilder& q) { return q.order(u"pos_x"_s).limit(2); }, L({u"M1", u"M2"})},
        FilterCase{"range", [](const FilterBuilder& q) { return q.order(u"pos_x"_s).range(1, 2); },
                   L({u"M2", u"Terraza, 3"})}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads related rows in one request from both ends of the relation between tables and areas, and
// then shows how an inner join changes which parents come back.
TEST_F(BackendLive, EmbedsAliasesHintsAndInnerJoins) {
    const QString salon = area(u"Salón"_s);
    const QString patio = area(u"Patio"_s);
    mesa(u"M1"_s, 10, u"libre"_s, salon);
    mesa(u"M2"_s, 20, u"libre"_s, salon);
    mesa(u"P1"_s, 30, u"libre"_s, patio);
    mesa(u"Suelta"_s, 40, u"libre"_s, QVariant());

    // To-one, with alias and with a hint by constraint name and by column.
    const QJsonArray toOne = await(mesas(u"nombre_mesa, areas_mesas(nombre), zona:areas_mesas!mesas_id_area_fkey(nombre), "
                                         u"otra:areas_mesas!id_area(nombre)"_s)
                                       .order(u"pos_x"_s)
                                       .execute());
    ASSERT_EQ(toOne.size(), 4);
    const QJsonObject m1 = toOne.at(0).toObject();
    // Plain name, constraint hint and column hint all lead to the same area; the aliases keep the
    // three results apart in one row.
    EXPECT_EQ(m1.value(u"areas_mesas").toObject().value(u"nombre").toString(), u"Salón"_s);
    EXPECT_EQ(m1.value(u"zona").toObject().value(u"nombre").toString(), u"Salón"_s);
    EXPECT_EQ(m1.value(u"otra").toObject().value(u"nombre").toString(), u"Salón"_s);
    // Suelta, last at position 40, has no area. A plain embed keeps the row and gives null.
    EXPECT_TRUE(toOne.at(3).toObject().value(u"areas_mesas").isNull());

    // To-many.
    const QJsonObject salonRow = await(client_->from(u"areas_mesas"_s)
                                           .select(u"nombre, mesas(nombre_mesa, pos_x)"_s)
                                           .eq(u"id_area"_s, salon)
                                           .single()
                                           .execute());
    QStringList children = names(salonRow.value(u"mesas").toArray());
    // No order was asked for the embedded rows, so they are sorted here before comparing.
    children.sort();
    EXPECT_EQ(children, (QStringList{u"M1"_s, u"M2"_s}));

    // Inner join: rows without an area drop out, and a filter on the embed filters the parents.
    EXPECT_EQ(names(await(mesas(u"nombre_mesa, areas_mesas!inner(nombre)"_s).order(u"pos_x"_s).execute())),
              (QStringList{u"M1"_s, u"M2"_s, u"P1"_s}));
    // The filter removes parents because of the inner join; with a plain embed the other tables
    // would stay, with a null area.
    EXPECT_EQ(names(await(mesas(u"nombre_mesa, areas_mesas!inner(nombre)"_s)
                              .eq(u"areas_mesas.nombre"_s, u"Patio"_s)
                              .execute())),
              (QStringList{u"P1"_s}));
}

// Runs one long select with several embeds against a single sale, to prove that the server accepts
// each relation, alias and hint in it.
TEST_F(BackendLive, SaleSelectsOfTheOrdersScreens) {
    const QString salon = area(u"Salón"_s);
    const QString idMesa = mesa(u"M7"_s, 1, u"ocupada"_s, salon);
    const QString repartidor = u"rep-"_s + BackendFixture::newUuid();
    // The sale embeds this profile through its id_repartidor column.
    be_->exec(u"insert into public.profiles(id, display_name, telefono, rol, id_negocio) values ($1, 'Beto', '555', 'repartidor', $2::uuid)"_s,
              {repartidor, negocio_});
    const QString venta = BackendFixture::newUuid();
    // Has a table and a courier but no client or operator, so the same answer shows both filled
    // and null embeds.
    be_->exec(u"insert into public.ventas(id_venta, id_negocio, id_mesa, id_repartidor, total) values ($1::uuid, $2::uuid, $3::uuid, $4, 99.5)"_s,
              {venta, negocio_, idMesa, repartidor});
    // Inserted one at a time, which gives the lines a definite order of writing to check below.
    for (const char* producto : {"primero", "segundo", "tercero"})
        be_->exec(u"insert into public.detalles_venta(id_venta, notas_cocina) values ($1::uuid, $2)"_s,
                  {venta, QString::fromLatin1(producto)});

    const QJsonObject row =
        await(client_->from(u"ventas"_s)
                  .select(u"*, mesas(nombre_mesa), clientes(nombre_completo, telefono), "
                          u"direcciones_cliente(calle_numero, colonia, referencias, latitud, longitud, link_maps, "
                          u"nombre_destinatario, telefono_destinatario), detalles_venta(*), "
                          u"repartidor:profiles!id_repartidor(display_name, telefono), "
                          u"operador:operadores_flotilla!id_operador(nombre)"_s)
                  .eq(u"id_venta"_s, venta)
                  .single()
                  .execute());
    EXPECT_EQ(row.value(u"mesas").toObject().value(u"nombre_mesa").toString(), u"M7"_s);
    EXPECT_TRUE(row.value(u"clientes").isNull());
    EXPECT_EQ(row.value(u"repartidor").toObject().value(u"display_name").toString(), u"Beto"_s);
    EXPECT_TRUE(row.value(u"operador").isNull());
    EXPECT_DOUBLE_EQ(row.value(u"total").toDouble(), 99.5);
    // Lines come back in the order they were written.
    EXPECT_EQ(names(row.value(u"detalles_venta").toArray(), u"notas_cocina"_s),
              (QStringList{u"primero"_s, u"segundo"_s, u"tercero"_s}));
}

// The names set the number of matches: Uno has one row, Dos has two and Ninguna none.
TEST_F(BackendLive, SingleAndMaybeSingleWithNoneOneAndTwoRows) {
    mesa(u"Uno"_s, 1, u"libre"_s, QVariant());
    mesa(u"Dos"_s, 2, u"ocupada"_s, QVariant());
    mesa(u"Dos"_s, 3, u"ocupada"_s, QVariant());
    auto by = [&](const QString& nombre) { return mesas().eq(u"nombre_mesa"_s, nombre); };

    EXPECT_EQ(await(by(u"Uno"_s).single().execute()).value(u"nombre_mesa").toString(), u"Uno"_s);
    // maybeSingle gives an optional, dereferenced here because the row is known to exist.
    EXPECT_EQ(await(by(u"Uno"_s).maybeSingle().execute())->value(u"nombre_mesa").toString(), u"Uno"_s);
    EXPECT_FALSE(await(by(u"Ninguna"_s).maybeSingle().execute()).has_value());
    // single refuses no rows and two rows alike, with the same code and status 406.
    for (const QString& nombre : {u"Ninguna"_s, u"Dos"_s}) {
        try {
            await(by(nombre).single().execute());
            // Reached only if the call did not throw; the same guard stands in the other try
            // blocks.
            FAIL() << nombre.toStdString();
        } catch (const BackendRequestError& e) {
            EXPECT_EQ(e.code(), u"PGRST116"_s);
            EXPECT_EQ(e.status(), 406);
        }
    }
    try {
        // maybeSingle accepts a missing row but not a second one.
        await(by(u"Dos"_s).maybeSingle().execute());
        FAIL();
    } catch (const BackendRequestError& e) {
        EXPECT_EQ(e.code(), u"PGRST116"_s);
    }
    // Another business's row is as missing as no row.
    const QString otro = BackendFixture::newUuid();
    be_->exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Otro')"_s, {otro});
    const QString ajena = BackendFixture::newUuid();
    be_->exec(u"insert into public.mesas(id_mesa, id_negocio, nombre_mesa) values ($1::uuid, $2::uuid, 'Ajena')"_s,
              {ajena, otro});
    // The query filters by id alone, so it is the back end's access rules and not a business
    // filter that hide the row.
    EXPECT_FALSE(await(client_->from(u"mesas"_s).select().eq(u"id_mesa"_s, ajena).maybeSingle().execute()).has_value());
}

// Takes three rows through the write operations in sequence. Each step builds on the state left by
// the one before, so the order of the blocks matters.
TEST_F(BackendLive, InsertUpsertUpdateDelete) {
    const QString a = BackendFixture::newUuid(), b = BackendFixture::newUuid(), c = BackendFixture::newUuid();
    // One row, nothing returned.
    EXPECT_TRUE(await(client_->from(u"mesas"_s)
                          .insert(QJsonObject{{u"id_mesa"_s, a}, {u"id_negocio"_s, negocio_}, {u"nombre_mesa"_s, u"A"_s}})
                          .execute())
                    .isEmpty());
    // Several rows with different columns, returned with their defaults.
    const QJsonArray inserted =
        await(client_->from(u"mesas"_s)
                  .insert(QJsonArray{QJsonObject{{u"id_mesa"_s, b}, {u"id_negocio"_s, negocio_}, {u"nombre_mesa"_s, u"B"_s}},
                                     QJsonObject{{u"id_mesa"_s, c}, {u"id_negocio"_s, negocio_}, {u"nombre_mesa"_s, u"C"_s},
                                                 {u"estatus"_s, u"ocupada"_s}}},
                          backendkit::InsertOptions{false})
                  .select(u"id_mesa, nombre_mesa, estatus, activa"_s)
                  .execute());
    // B was sent without a status and C with one. With the option set to false, the column missing
    // from B takes the table's default instead of null.
    ASSERT_EQ(inserted.size(), 2);
    EXPECT_EQ(inserted.at(0).toObject().value(u"estatus").toString(), u"libre"_s);  // column default
    EXPECT_TRUE(inserted.at(1).toObject().value(u"activa").toBool());

    // Upsert merge: only the carried columns change.
    backendkit::UpsertOptions merge;
    // Names the column that decides whether a row already exists. A does, so this becomes an
    // update, and the name that was not sent must survive.
    merge.onConflict = u"id_mesa"_s;
    await(client_->from(u"mesas"_s)
              .upsert(QJsonObject{{u"id_mesa"_s, a}, {u"id_negocio"_s, negocio_}, {u"estatus"_s, u"ocupada"_s}}, merge)
              .execute());
    // Read through the fixture, because the upsert asked for no rows back.
    QJsonObject rowA = be_->queryOne(u"select nombre_mesa, estatus from public.mesas where id_mesa = $1::uuid"_s, {a});
    EXPECT_EQ(rowA.value(u"nombre_mesa").toString(), u"A"_s);
    EXPECT_EQ(rowA.value(u"estatus").toString(), u"ocupada"_s);

    backendkit::UpsertOptions ignore;
    ignore.onConflict = u"id_mesa"_s;
    // With this flag a row that exists is left as it is.
    ignore.ignoreDuplicates = true;
    const QJsonArray ignored = await(client_->from(u"mesas"_s)
                                         .upsert(QJsonArray{QJsonObject{{u"id_mesa"_s, a}, {u"id_negocio"_s, negocio_},
                                                                        {u"nombre_mesa"_s, u"Cambiada"_s}}},
                                                 ignore)
                                         .execute());
    EXPECT_TRUE(ignored.isEmpty());
    // The empty answer alone would not prove much, since no columns were requested; the unchanged
    // name in the database does.
    EXPECT_EQ(be_->queryOne(u"select nombre_mesa from public.mesas where id_mesa = $1::uuid"_s, {a})
                  .value(u"nombre_mesa").toString(),
              u"A"_s);

    // Update with returned rows, then delete all but one.
    const QJsonArray updated = await(client_->from(u"mesas"_s)
                                         .update(QJsonObject{{u"estatus"_s, u"libre"_s}})
                                         .eq(u"id_negocio"_s, negocio_)
                                         .eq(u"estatus"_s, u"ocupada"_s)
                                         .select(u"id_mesa"_s)
                                         .execute());
    // A became ocupada by the merge and C was inserted so; B was libre already and is not matched.
    EXPECT_EQ(updated.size(), 2);
    // Deletes A and C. The business filter comes along because the exclusion alone would address
    // the rows of other businesses too.
    await(client_->from(u"mesas"_s).delete_().eq(u"id_negocio"_s, negocio_).notIn(u"id_mesa"_s, QStringList{b}).execute());
    EXPECT_EQ(names(await(mesas().execute())), (QStringList{u"B"_s}));
}

// Calls server functions by name and follows one sale from delivered to cancelled, checking how
// errors raised inside a function reach the caller.
TEST_F(BackendLive, RpcWithOptionalParametersOmittedAndRuleErrors) {
    const QString venta = BackendFixture::newUuid();
    be_->exec(u"insert into public.ventas(id_venta, id_negocio) values ($1::uuid, $2::uuid)"_s, {venta, negocio_});

    const QJsonObject entregar{{u"p_id_venta"_s, venta}};  // no p_nombre_repartidor
    // The function returns nothing, which arrives as a JSON null; its effect is then read from the
    // table.
    EXPECT_TRUE(await(client_->rpc(u"fn_marcar_entregado"_s, entregar).execute()).isNull());
    EXPECT_EQ(be_->queryOne(u"select estado_pedido from public.ventas where id_venta = $1::uuid"_s, {venta})
                  .value(u"estado_pedido").toString(),
              u"entregado"_s);

    const QString missing = BackendFixture::newUuid();
    try {
        await(client_->rpc(u"fn_cancelar_pedido"_s, QJsonObject{{u"p_id_venta"_s, missing}}).execute());
        FAIL();
    } catch (const BackendRequestError& e) {
        // P0001 is the code PostgreSQL gives to an exception raised by a function, and it comes
        // back with status 400.
        EXPECT_EQ(e.code(), u"P0001"_s);
        // The server's sentence must arrive unchanged, with the id inside it.
        EXPECT_EQ(e.message(), u"Venta "_s + missing + u" no existe"_s);
        EXPECT_EQ(e.status(), 400);
    }
    // The first cancellation succeeds even though the sale was already delivered; repeating it
    // breaks the rule tested next.
    await(client_->rpc(u"fn_cancelar_pedido"_s, QJsonObject{{u"p_id_venta"_s, venta}}).execute());
    try {
        await(client_->rpc(u"fn_cancelar_pedido"_s, QJsonObject{{u"p_id_venta"_s, venta}}).execute());
        FAIL();
    } catch (const BackendRequestError& e) {
        EXPECT_EQ(e.code(), u"P0001"_s);
        EXPECT_TRUE(e.message().contains(u"ya está cancelada"_s)) << e.message().toStdString();
    }
}

// Points a product at a category id that does not exist and checks that the server's account of
// the conflict survives the trip through the client.
TEST_F(BackendLive, ForeignKeyViolationNamesTheConstraint) {
    // Sales take no direct writes any more, so a table the business writes itself.
    const QString producto = BackendFixture::newUuid();
    be_->exec(u"insert into public.productos(id, id_negocio, nombre) values ($1::uuid, $2::uuid, 'Producto del kit')"_s,
              {producto, negocio_});
    try {
        await(client_->from(u"productos"_s)
                  .update(QJsonObject{{u"id_categoria"_s, BackendFixture::newUuid()}})
                  .eq(u"id"_s, producto)
                  .execute());
        FAIL();
    } catch (const BackendRequestError& e) {
        // 23503 is PostgreSQL's foreign key violation, reported as 409. The message names the
        // constraint and the details name the table it refers to.
        EXPECT_EQ(e.code(), u"23503"_s);
        EXPECT_TRUE(e.message().contains(u"productos_id_categoria_fkey"_s)) << e.message().toStdString();
        EXPECT_TRUE(e.details().contains(u"categorias"_s)) << e.details().toStdString();
        EXPECT_EQ(e.status(), 409);
    }
}

// Collects what one subscription receives. When arrival times are recorded, entry i of arrivalMs
// belongs to entry i of changes.
struct Received {
    QList<PostgresChange> changes;
    // Counts confirmations and is not a flag: it reaches 2 after the channel has joined again.
    int subscribed = 0;
    QList<qint64> arrivalMs;
};

// Follows one row through insert, update and delete, then replaces the token and reconnects. Two
// channels are used so that the reconnect has more than one to restore.
TEST_F(BackendLive, RealtimeChangesReachAFilteredSubscriberAndSurviveANewToken) {
    auto& realtime = client_->realtime();
    Received mesasRx, areasRx;
    QElapsedTimer clock;
    clock.start();
    // Opens a channel for one table, limited to this business, and sends its changes and
    // confirmations into rx.
    auto bind = [&](const QString& table, Received& rx) {
        backendkit::PostgresChangeFilter f;
        f.table = table;
        f.filter = u"id_negocio=eq."_s + negocio_;
        realtime.channel(u"kit-"_s + table + u'-' + negocio_)
            ->onPostgresChanges(f, [&rx, &clock](const PostgresChange& c) {
                rx.changes.append(c);
                rx.arrivalMs.append(clock.elapsed());
            })
            .subscribe([&rx](SubscribeStatus s, const QString&) { rx.subscribed += s == SubscribeStatus::Subscribed; });
    };
    bind(u"mesas"_s, mesasRx);
    bind(u"areas_mesas"_s, areasRx);
    // Nothing may be written before both channels are confirmed, or the changes could pass unseen.
    ASSERT_TRUE(waitUntil([&] { return mesasRx.subscribed == 1 && areasRx.subscribed == 1; }));

    // A row of another business never arrives.
    const QString otro = BackendFixture::newUuid();
    be_->exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Otro')"_s, {otro});
    // Written before the tested changes; the exact count of 3 further down shows that it was
    // filtered out.
    be_->exec(u"insert into public.mesas(id_negocio, nombre_mesa) values ($1::uuid, 'Ajena')"_s, {otro});

    const QString id = BackendFixture::newUuid();
    // Waits up to 3 seconds for the change, then requires it within 500 ms. Testing the type of
    // the last change works because consecutive steps use different types. The start is read
    // before the request, so its round trip counts too.
    auto expectWithin500 = [&](ChangeEvent type, qint64 start) {
        ASSERT_TRUE(waitUntil([&] { return !mesasRx.changes.isEmpty() && mesasRx.changes.last().eventType == type; }, 3s));
        EXPECT_LE(mesasRx.arrivalMs.last() - start, 500);
    };
    qint64 start = clock.elapsed();
    await(client_->from(u"mesas"_s)
              .insert(QJsonObject{{u"id_mesa"_s, id}, {u"id_negocio"_s, negocio_}, {u"nombre_mesa"_s, u"Nueva"_s}})
              .execute());
    expectWithin500(ChangeEvent::Insert, start);
    EXPECT_EQ(mesasRx.changes.last().newRecord.value(u"nombre_mesa").toString(), u"Nueva"_s);

    start = clock.elapsed();
    await(client_->from(u"mesas"_s).update(QJsonObject{{u"estatus"_s, u"ocupada"_s}}).eq(u"id_mesa"_s, id).execute());
    expectWithin500(ChangeEvent::Update, start);
    EXPECT_EQ(mesasRx.changes.last().newRecord.value(u"estatus").toString(), u"ocupada"_s);
    // An update still identifies the row in its old record.
    EXPECT_EQ(mesasRx.changes.last().oldRecord.value(u"id_mesa").toString(), id);

    start = clock.elapsed();
    await(client_->from(u"mesas"_s).delete_().eq(u"id_mesa"_s, id).execute());
    expectWithin500(ChangeEvent::Delete, start);
    // After a delete the old record is the only place to find the id.
    EXPECT_EQ(mesasRx.changes.last().oldRecord.value(u"id_mesa").toString(), id);
    EXPECT_EQ(mesasRx.changes.size(), 3);

    // Sign-in sequence: new token, then disconnect and connect; every channel receives again.
    token_ = be_->mintToken(uid_, u"authenticated"_s, negocio_, 7200);
    // token_ was replaced as well, so HTTP requests and realtime use the same token. It is set
    // before the reconnect, so the channels join again with the new one.
    realtime.setAuth(token_);
    realtime.disconnect();
    realtime.connect();
    // No one subscribes a second time here; the client has to join both channels again by itself.
    ASSERT_TRUE(waitUntil([&] { return mesasRx.subscribed == 2 && areasRx.subscribed == 2; }));
    // The inner call runs first and writes the area, then the table is written: one change per
    // channel, making 3 + 1 = 4 and 1.
    mesa(u"Otra"_s, 5, u"libre"_s, area(u"Jardín"_s));
    ASSERT_TRUE(waitUntil([&] { return mesasRx.changes.size() == 4 && areasRx.changes.size() == 1; }, 3s));
    EXPECT_EQ(areasRx.changes.at(0).newRecord.value(u"nombre").toString(), u"Jardín"_s);
    // The delete has no name in its new record, so it compares as an empty string and passes.
    for (const auto& c : mesasRx.changes) EXPECT_EQ(c.newRecord.value(u"nombre_mesa").toString() == u"Ajena"_s, false);
}

// Change ids are taken when a row is written, not when it commits: a transaction
// that commits after a later one must still reach the listener.
TEST_F(BackendLive, AChangeCommittedAfterALaterOneStillArrives) {
    auto& realtime = client_->realtime();
    Received rx;
    backendkit::PostgresChangeFilter f;
    f.table = u"mesas"_s;
    f.filter = u"id_negocio=eq."_s + negocio_;
    realtime.channel(u"kit-tarde-"_s + negocio_)
        ->onPostgresChanges(f, [&rx](const PostgresChange& c) { rx.changes.append(c); })
        .subscribe([&rx](SubscribeStatus s, const QString&) { rx.subscribed += s == SubscribeStatus::Subscribed; });
    ASSERT_TRUE(waitUntil([&] { return rx.subscribed == 1; }));
    // Searches by name among all changes received, so it does not depend on position or count.
    const auto llego = [&](const QString& nombre) {
        return std::any_of(rx.changes.cbegin(), rx.changes.cend(), [&](const PostgresChange& c) {
            return c.newRecord.value(u"nombre_mesa"_s).toString() == nombre;
        });
    };

    // A second connection is needed because the slow transaction must stay open while the
    // fixture's own write commits.
    const QString conninfo = u"host=%1 port=%2 dbname=%3 user=%4 password=%5"_s.arg(
        be_->setting(u"COBALU_PG_HOST"_s), be_->setting(u"COBALU_PG_PORT"_s), be_->database(),
        be_->setting(u"COBALU_PG_SUPERUSER"_s), be_->setting(u"COBALU_PG_SUPERPASS"_s));
    PGconn* lenta = PQconnectdb(conninfo.toUtf8().constData());
    ASSERT_EQ(PQstatus(lenta), CONNECTION_OK) << PQerrorMessage(lenta);
    // Runs one statement and reports success. Only commands without rows count as successful; a
    // select would end with another status and return false. The result is freed on both outcomes.
    const auto sql = [&](const QByteArray& q) {
        PGresult* r = PQexec(lenta, q.constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        return ok;
    };
    ASSERT_TRUE(sql("begin"));
    // The row is written, and its change id taken, but nobody can see it until the commit.
    ASSERT_TRUE(sql("insert into public.mesas(id_negocio, nombre_mesa) values ('" + negocio_.toLatin1() + "', 'Lenta')"));
    // A later write commits first and is delivered.
    be_->exec(u"insert into public.mesas(id_negocio, nombre_mesa) values ($1::uuid, 'Rapida')"_s, {negocio_});
    // Once Rapida has arrived, the listener has seen a higher id than Lenta's. If it only asked
    // for ids above the last one seen, it would miss Lenta.
    EXPECT_TRUE(waitUntil([&] { return llego(u"Rapida"_s); }, 5s));
    ASSERT_TRUE(sql("commit"));
    PQfinish(lenta);
    EXPECT_TRUE(waitUntil([&] { return llego(u"Lenta"_s); }, 5s));
}

// The stream gives the whole ordered list at each emission, not single changes.
TEST_F(BackendLive, RowStreamFollowsTheTable) {
    mesa(u"Primera"_s, 1, u"libre"_s, QVariant());
    QList<QJsonArray> emissions;
    // id_mesa is passed as the key of the rows. listen returns a bare pointer that the test owns,
    // and resetting it would end the stream.
    std::unique_ptr<backendkit::RowStream> stream(
        client_->from(u"mesas"_s).stream({u"id_mesa"_s}).eq(u"id_negocio"_s, negocio_).order(u"pos_x"_s).listen());
    QObject::connect(stream.get(), &backendkit::RowStream::rowsChanged,
                     [&](const QJsonArray& rows) { emissions.append(rows); });
    // The first emission holds the rows that existed before listening.
    ASSERT_TRUE(waitUntil([&] { return emissions.size() == 1; }));
    EXPECT_EQ(names(emissions.last()), (QStringList{u"Primera"_s}));

    // Position 0 sorts before 1, so the new row must appear first and not at the end.
    const QString id = mesa(u"Cero"_s, 0, u"libre"_s, QVariant());
    // Waits for the content and not for a number of emissions, since only the final list matters.
    ASSERT_TRUE(waitUntil([&] { return names(emissions.last()) == QStringList{u"Cero"_s, u"Primera"_s}; }, 3s));
    be_->exec(u"delete from public.mesas where id_mesa = $1::uuid"_s, {id});
    ASSERT_TRUE(waitUntil([&] { return names(emissions.last()) == QStringList{u"Primera"_s}; }, 3s));
}

// Provokes a refusal and inspects the single line it logs, then checks that a good request logs
// none.
TEST_F(BackendLive, LoggingLineForARefusedRequestCarriesNoSecret) {
    QStringList lines;
    // Wraps the real HTTP client and passes each log line to the callback, which stores it for
    // inspection.
    auto logging = std::make_shared<LoggingHttpClient>(std::make_shared<backendkit::QtHttpClient>(),
                                                       [&](const QString& l) { lines.append(l); });
    std::unique_ptr<BackendClient> client = makeClient(logging);
    try {
        // An unknown column is refused by the database with 42703, undefined column, and returned
        // as 400.
        await(client->from(u"mesas"_s).select(u"columna_que_no_existe"_s).execute());
        FAIL();
    } catch (const BackendRequestError& e) {
        EXPECT_EQ(e.status(), 400);
    }
    ASSERT_EQ(lines.size(), 1);
    const QString line = lines.at(0);
    EXPECT_TRUE(line.startsWith(u"[SUPABASE_ERR] op=select tabla=mesas http=400 code=42703 msg="_s)) << line.toStdString();
    // Both credentials travel with the request, so the line is searched for each, and for the
    // header word in any case.
    EXPECT_FALSE(line.contains(token_));
    EXPECT_FALSE(line.contains(be_->anonKey()));
    EXPECT_FALSE(line.contains(u"Bearer"_s, Qt::CaseInsensitive));
    // Measures only the part after msg=, which must be at most 200 characters.
    EXPECT_LE(line.section(u" msg="_s, 1).size(), 200);

    // Success writes nothing.
    await(client->from(u"mesas"_s).select().eq(u"id_negocio"_s, negocio_).execute());
    // Still the one line from the failure above.
    EXPECT_EQ(lines.size(), 1);
}

}  // namespace

namespace {

// The same wrapped client calls a function that does not exist. The failure must reach both the
// caller as an exception and the log as one line.
TEST_F(BackendLive, EdgeFunctionRefusalReachesTheCallerAndTheLog) {
    QStringList lines;
    auto logging = std::make_shared<LoggingHttpClient>(std::make_shared<backendkit::QtHttpClient>(),
                                                       [&](const QString& l) { lines.append(l); });
    std::unique_ptr<BackendClient> client = makeClient(logging);
    const QJsonObject body{{u"id_negocio"_s, negocio_}};
    try {
        await(client->functions().invoke(u"funcion-inexistente"_s, body));
        FAIL();
    } catch (const BackendRequestError& e) {
        EXPECT_EQ(e.status(), 404);
        // The message has to name the function, so that the caller can tell which one was missing.
        EXPECT_TRUE(e.message().contains(u"funcion-inexistente"_s)) << e.message().toStdString();
    }
    ASSERT_EQ(lines.size(), 1);
    // For functions the log shows the path in place of a table name. The check stops at code=,
    // leaving the value after it open.
    EXPECT_TRUE(lines.at(0).startsWith(u"[SUPABASE_ERR] op=edge_function tabla=functions/funcion-inexistente http=404 code="_s))
        << lines.at(0).toStdString();
}

}  // namespace
