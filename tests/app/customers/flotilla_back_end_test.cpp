// A fleet's rows under its manager's token: errands filed by the function, the
// couriers' access switches, payment reports always pending, and nothing of
// another fleet or of the platform's money.

#include "backend_fixture.h"
#include "test_support.h"

#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include "backendkit/backend_client.h"
#include "backendkit/backend_request_error.h"
#include "backendkit/qt_http_client.h"
#include "wait_limits.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

// Checks the fleet rules of the database from two sides: seed rows go in by SQL through the
// fixture, while the actions under test go through a client that carries one manager's token.
// SetUp builds two fleets, a and b, and one customer of a, so a rule can be tried by the fleet
// that owns a row and by a stranger to it. Stored values are read back by SQL and visibility by
// the clients' own selects, which keeps a row that is hidden apart from a row that was not
// written. Refusals come back as error codes through codigo.
class FlotillaBackEnd : public ::testing::Test {
protected:
    // Owns its client through a unique_ptr, so a Flotilla can be moved but not copied; the helpers
    // take it by reference for that reason.
    struct Flotilla {
        QString id, admin;
        std::unique_ptr<backendkit::BackendClient> client;
    };

    void SetUp() override {
        // Borrowed from the shared fixture, and set first because nueva already writes through it.
        be = &BackendFixture::instance();
        a = nueva(u"Rayo"_s);
        b = nueva(u"Trueno"_s);
        cliente = BackendFixture::newUuid();
        // The customer belongs to a, so errands are filed by the fleet that owns him. The phone is
        // 77 plus the first eight characters of the id with each non-digit turned into 1: an id
        // starting 3fa85f64 gives 7731185164, ten digits that vary with the customer.
        be->exec(u"insert into public.clientes(id, nombre_completo, telefono, id_flotilla) values ($1::uuid, 'Mara', $2, $3::uuid)"_s,
                 {cliente, u"77"_s + cliente.left(8).replace(QRegularExpression(u"[^0-9]"_s), u"1"_s), a.id});
    }

    // Inserts the manager's profile before the fleet that names it as administrator, then mints a
    // token for that same id, so the server can link the client to the fleet.
    Flotilla nueva(const QString& nombre) {
        Flotilla f;
        f.id = BackendFixture::newUuid();
        f.admin = u"flo-"_s + f.id;
        be->exec(u"insert into public.profiles(id, display_name, rol) values ($1, 'Gerente', 'fleet_manager')"_s, {f.admin});
        // The debt of 250 is a known starting value; the last test reads it again to prove that a
        // refused update left it alone.
        be->exec(u"insert into public.flotillas(id, nombre, id_administrador, deuda_plataforma, comision_cobalu_monto) "
                 u"values ($1::uuid, $2, $3, 250, 8)"_s,
                 {f.id, nombre, f.admin});
        const QString t = be->mintToken(f.admin);
        backendkit::BackendClientOptions options;
        options.requestTimeout = testing_support::stretched(std::chrono::milliseconds(3000));
        // The token is captured by value because the client asks for it on later requests, long
        // after nueva has returned and its local t is gone.
        f.client = std::make_unique<backendkit::BackendClient>(
            QUrl(be->baseUrl()), be->anonKey(), std::make_shared<backendkit::QtHttpClient>(),
            [t]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(t); }, options);
        return f;
    }

    // Seeds the courier by SQL with access already granted, so a later suspension is a visible
    // change of state and not the starting one.
    QString repartidor(const Flotilla& f, const QString& nombre) {
        const QString id = u"rep-"_s + BackendFixture::newUuid();
        be->exec(u"insert into public.profiles(id, display_name, rol, telefono) values ($1, $2, 'repartidor', '5550001111')"_s,
                 {id, nombre});
        be->exec(u"insert into public.repartidores(id, id_flotilla, estado_aprobacion) values ($1, $2::uuid, 'aprobado')"_s,
                 {id, f.id});
        return id;
    }

    // The default origin is two spaces rather than an empty text, so a caller that leaves it out
    // also checks that a blank origin counts as none. The fee is a QJsonValue so that whole and
    // decimal numbers both pass unchanged.
    QJsonObject mandado(Flotilla& f, const QJsonValue& costo, QJsonArray tareas, const QString& origen = u"  "_s) {
        QJsonObject args{{u"p_id_cliente"_s, cliente}, {u"p_id_direccion"_s, QJsonValue()}, {u"p_costo_envio"_s, costo},
                         {u"p_nombre_origen"_s, origen}, {u"p_link_origen"_s, u""_s},
                         {u"p_nombre_destino"_s, QJsonValue()}, {u"p_tareas"_s, tareas}};
        // A refused call leaves await as a BackendRequestError, which codigo turns into its code;
        // called directly, it fails the test.
        return await(f.client->rpc(u"fn_crear_mandado"_s, args).execute()).toObject();
    }

    // Gives the server's error code, or "ok" when f returns normally. Other exception types pass
    // through, so a fault that is not a refusal by the back end cannot be taken for one.
    static std::string codigo(const std::function<void()>& f) {
        try {
            f();
        } catch (const backendkit::BackendRequestError& e) {
            return e.code().toStdString();
        }
        return "ok";
    }

    BackendFixture* be = nullptr;
    Flotilla a, b;
    QString cliente;
};

TEST_F(FlotillaBackEnd, AnErrandGetsTheFleetAFolioAndAPinFromTheServer) {
    // The middle task is blank and the first has spaces around it: the stored list below must hold
    // two trimmed tasks, not three.
    const QJsonObject r = mandado(a, 12.5, {u" Comprar tortillas "_s, u"   "_s, u"Recoger receta"_s});
    EXPECT_TRUE(QRegularExpression(u"^MAND-\\d{6}$"_s).match(r.value(u"folio"_s).toString()).hasMatch()) << r.value(u"folio"_s).toString().toStdString();
    EXPECT_TRUE(QRegularExpression(u"^\\d{4}$"_s).match(r.value(u"pin_entrega"_s).toString()).hasMatch());
    // Read by SQL and not through the manager's client, so these checks do not depend on what his
    // token may see. The float8 casts give plain doubles to compare with 12.5.
    const QJsonObject v = be->queryOne(
        u"select id_flotilla::text, id_negocio, costo_envio::float8 as costo, total::float8 as total, nombre_origen, "
        u"nombre_destino, instrucciones_mandado, items_mandado, estado_pedido, origen_venta, tipo_entrega "
        u"from public.ventas where id_venta = $1::uuid"_s,
        {r.value(u"id_venta"_s).toString()});
    EXPECT_EQ(v.value(u"id_flotilla"_s).toString(), a.id);
    // The errand hangs from the fleet alone; no business is tied to it.
    EXPECT_TRUE(v.value(u"id_negocio"_s).isNull());
    EXPECT_DOUBLE_EQ(v.value(u"costo"_s).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(v.value(u"total"_s).toDouble(), 12.5);
    // The blank origin and the null destination were both replaced by default names on the server.
    EXPECT_EQ(v.value(u"nombre_origen"_s).toString(), u"Comercio / Ubicación Externa"_s);
    EXPECT_EQ(v.value(u"nombre_destino"_s).toString(), u"Domicilio Particular"_s);
    // The same two tasks are stored twice, as one text joined by line breaks and as an array, and
    // the two must agree.
    EXPECT_EQ(v.value(u"instrucciones_mandado"_s).toString(), u"Comprar tortillas\nRecoger receta"_s);
    EXPECT_EQ(v.value(u"items_mandado"_s).toArray(), (QJsonArray{u"Comprar tortillas"_s, u"Recoger receta"_s}));
    EXPECT_EQ(v.value(u"estado_pedido"_s).toString(), u"preparado"_s);
    EXPECT_EQ(v.value(u"origen_venta"_s).toString(), u"mandado"_s);
    // The fleet reads its errand; another fleet does not.
    const QString id = r.value(u"id_venta"_s).toString();
    // The same select under both tokens: the stranger gets an empty list, not an error.
    EXPECT_EQ(await(a.client->from(u"ventas"_s).select(u"id_venta"_s).eq(u"id_venta"_s, id).execute()).size(), 1);
    EXPECT_EQ(await(b.client->from(u"ventas"_s).select(u"id_venta"_s).eq(u"id_venta"_s, id).execute()).size(), 0);
}

TEST_F(FlotillaBackEnd, AManagerRegistersCustomersForHisFleet) {
    // Seven fixed digits plus three from the fleet's id, with non-digits turned into 2: an id
    // starting 3fa gives 7712345322.
    const QString tel = u"7712345"_s + a.id.left(3).replace(QRegularExpression(u"[^0-9]"_s), u"2"_s);
    // The arguments carry no fleet, so the one found on the new row below can only come from the
    // caller's token.
    const QString id = await(a.client->rpc(u"fn_get_or_create_cliente"_s,
                                           QJsonObject{{u"p_telefono"_s, tel}, {u"p_nombre"_s, u"Nico"_s}})
                                 .execute())
                           .toString();
    EXPECT_EQ(be->queryOne(u"select id_flotilla::text as f from public.clientes where id = $1::uuid"_s, {id})
                  .value(u"f"_s)
                  .toString(),
              a.id);
    EXPECT_EQ(await(a.client->from(u"clientes"_s).select(u"id"_s).eq(u"id"_s, id).execute()).size(), 1);
    EXPECT_TRUE(await(b.client->from(u"clientes"_s).select(u"id"_s).eq(u"id"_s, id).execute()).isEmpty());
}

TEST_F(FlotillaBackEnd, AnErrandWithoutFeeOrTasksIsRefused) {
    // Each call breaks one condition and meets the other: a zero fee with a good task, then a good
    // fee with only a blank task. P0001 is PostgreSQL's code for an exception raised by a
    // function.
    EXPECT_EQ(codigo([&] { mandado(a, 0, {u"x"_s}); }), "P0001");
    EXPECT_EQ(codigo([&] { mandado(a, 30, {u"  "_s}); }), "P0001");
    // The fleet is new in this test, so a count of zero proves that neither refused call left a
    // row behind.
    EXPECT_EQ(be->queryOne(u"select count(*)::int as n from public.ventas where id_flotilla = $1::uuid"_s, {a.id})
                  .value(u"n"_s)
                  .toInt(),
              0);
}

TEST_F(FlotillaBackEnd, TheManagerSwitchesAccessOfHisCouriersOnly) {
    const QString suyo = repartidor(a, u"Memo"_s);
    const QString ajeno = repartidor(b, u"Lalo"_s);
    // The embed names its foreign key and brings the courier's profile as a nested object, so this
    // also checks that the manager may read that profile.
    const QJsonArray filas = await(a.client->from(u"repartidores"_s)
                                       .select(u"*, profiles!repartidores_id_fkey(display_name, email, telefono)"_s)
                                       .eq(u"id_flotilla"_s, a.id)
                                       .execute());
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas.first()[u"profiles"_s][u"display_name"_s].toString(), u"Memo"_s);

    // Tries the update and returns the state found by SQL afterwards. An update that matches no
    // reachable row raises no error here, so only the stored value tells whether it took effect.
    auto suspender = [&](const QString& id) {
        await(a.client->from(u"repartidores"_s)
                  .update(QJsonObject{{u"estado_aprobacion"_s, u"suspendido"_s}, {u"motivo_desconexion"_s, u"Accidente"_s}})
                  .eq(u"id"_s, id)
                  .execute());
        return be->queryOne(u"select estado_aprobacion from public.repartidores where id = $1"_s, {id})
            .value(u"estado_aprobacion"_s)
            .toString();
    };
    EXPECT_EQ(suspender(suyo), u"suspendido"_s);
    EXPECT_EQ(suspender(ajeno), u"aprobado"_s);  // another fleet's courier is out of reach
    // Only the access columns: moving a courier to another fleet is refused.
    EXPECT_NE(codigo([&] {
                  // The target fleet exists and the courier is one the manager has just updated,
                  // so the refusal concerns the column and not a missing fleet or an unreachable
                  // row.
                  await(a.client->from(u"repartidores"_s)
                            .update(QJsonObject{{u"id_flotilla"_s, b.id}})
                            .eq(u"id"_s, suyo)
                            .execute());
              }),
              "ok");
}

TEST_F(FlotillaBackEnd, PaymentReportsArePendingAndTheDebtIsNotTheManagers) {
    // The insert gives no state, so the pendiente read below is the server's own choice.
    await(a.client->from(u"liquidaciones_flotilla"_s)
              .insert(QJsonObject{{u"id_flotilla"_s, a.id}, {u"monto"_s, 150}, {u"url_comprobante"_s, u"https://x/y.jpg"_s}})
              .execute());
    // There is no filter by fleet: a single row comes back only if the token itself narrows the
    // list.
    const QJsonArray propias = await(a.client->from(u"liquidaciones_flotilla"_s).select(u"estado, monto"_s).execute());
    ASSERT_EQ(propias.size(), 1);
    EXPECT_EQ(propias.first()[u"estado"_s].toString(), u"pendiente"_s);
    EXPECT_NE(codigo([&] {
                  // Same fleet and same manager as the accepted report; what differs in kind is
                  // that the state is given by the caller.
                  await(a.client->from(u"liquidaciones_flotilla"_s)
                            .insert(QJsonObject{{u"id_flotilla"_s, a.id}, {u"monto"_s, 99}, {u"estado"_s, u"aprobado"_s}})
                            .execute());
              }),
              "ok");
    EXPECT_NE(codigo([&] {
                  // A report in a's name sent by b's manager, with no state given, so the fleet id
                  // is what gets it refused.
                  await(b.client->from(u"liquidaciones_flotilla"_s)
                            .insert(QJsonObject{{u"id_flotilla"_s, a.id}, {u"monto"_s, 10}})
                            .execute());
              }),
              "ok");
    EXPECT_TRUE(await(b.client->from(u"liquidaciones_flotilla"_s).select(u"id"_s).eq(u"id_flotilla"_s, a.id).execute()).isEmpty());
    EXPECT_NE(codigo([&] {
                  await(a.client->from(u"flotillas"_s)
                            .update(QJsonObject{{u"deuda_plataforma"_s, 0}})
                            .eq(u"id"_s, a.id)
                            .execute());
              }),
              "ok");
    // Besides the refusal, the stored debt must still be the 250 that nueva wrote.
    EXPECT_EQ(be->queryOne(u"select deuda_plataforma::int as n from public.flotillas where id = $1::uuid"_s, {a.id})
                  .value(u"n"_s)
                  .toInt(),
              250);
}

}  // namespace
