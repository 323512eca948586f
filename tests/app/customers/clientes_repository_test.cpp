// The customer repository and its back-end functions over the local back end:
// phones as digits, the administrator's name masked, debt by id or phone, point
// expiry, default addresses, and one customer per phone across businesses.

#include "backend_fixture.h"
#include "test_support.h"

#include <QtCore/QRandomGenerator>
#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

#include "backendkit/backend_client.h"
#include "backendkit/backend_request_error.h"
#include "backendkit/qt_http_client.h"
#include "data/repositories/supabase_clientes_repository.h"
#include "domain/errors/argument_exception.h"
#include "case_names.h"
#include "wait_limits.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

// Listening on port 0 lets the system pick a free port; closing the server leaves that address
// with no listener, so connections to it fail. The port has to be read before close(), because a
// closed QTcpServer reports port 0.
QString deadBaseUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return u"http://127.0.0.1:"_s + QString::number(port);
}

// Ten digits: "55" and eight more. The lower bound 10000000 rules out a leading zero in the random
// part, so the length is fixed, as in 55 + 12345678 = 5512345678. Being random keeps tests that
// share one back end from meeting each other's customers, since phones are looked up across
// businesses.
QString telefonoNuevo() {
    return u"55"_s + QString::number(QRandomGenerator::global()->bounded(10000000, 99999999));
}

// Gives each test a fresh business, a client signed in as its owner and a repository on that
// client. Tests prepare and check rows in SQL through `be`, and exercise the rules through the
// repository or the client's own calls.
class ClientesRepo : public ::testing::Test {
protected:
    // The order matters: both helpers use `be`, the client's token names the profile that
    // nuevoNegocio inserts, and the repository is built from the client.
    void SetUp() override {
        be = &BackendFixture::instance();
        negocio = nuevoNegocio(u"Lavado Express"_s);
        client = clientDe(negocio);
        repo = std::make_unique<SupabaseClientesRepository>(*client);
    }

    // Business and owner name each other, so the business goes in without an owner, then the
    // profile that names it, and last the owner is filled in. The profile id is "cli-" plus the
    // business id; clientDe rebuilds it from the business id alone, so the prefix must stay the
    // same in both.
    QString nuevoNegocio(const QString& nombre) {
        const QString id = BackendFixture::newUuid();
        be->exec(u"insert into public.negocios(id, nombre) values ($1::uuid, $2)"_s, {id, nombre});
        be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Dueña', 'admin', $2::uuid)"_s,
                 {u"cli-"_s + id, id});
        // The owner: a profile alone does not make its token a member of the business.
        be->exec(u"update public.negocios set id_profile = $1 where id = $2::uuid"_s, {u"cli-"_s + id, id});
        return id;
    }

    // Signs in as the owner of a business made by nuevoNegocio. The token is minted once and
    // captured by value, because the client asks for it long after this call has returned. An
    // empty `url` means the local back end; another one changes only the address, so the same
    // identity can be tried against a dead port.
    std::unique_ptr<backendkit::BackendClient> clientDe(const QString& idNegocio, QString url = QString()) const {
        const QString t = be->mintToken(u"cli-"_s + idNegocio, u"authenticated"_s, idNegocio);
        backendkit::BackendClientOptions options;
        options.requestTimeout = testing_support::stretched(std::chrono::milliseconds(3000));
        return std::make_unique<backendkit::BackendClient>(
            QUrl(url.isEmpty() ? be->baseUrl() : url), be->anonKey(), std::make_shared<backendkit::QtHttpClient>(),
            [t]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(t); }, options);
    }

    // Inserts by SQL, past the repository's own handling of phones, so the phone is sent just as
    // the test gives it. The id is chosen here and needs no reading back.
    QString cliente(const QString& nombre, const QString& telefono, const QString& idNegocio) {
        const QString id = BackendFixture::newUuid();
        be->exec(u"insert into public.clientes(id, id_negocio, nombre_completo, telefono) values ($1::uuid, $2::uuid, $3, $4)"_s,
                 {id, idNegocio, nombre, telefono});
        return id;
    }

    // What is owed is `total` minus `pagado`: 100 and 99.99 leave 0.01. The customer id and the
    // phone are variants so that either can be left out with QVariant(), which is how a walk-in
    // sale has a phone but no customer.
    void venta(const QString& idNegocio, double total, double pagado, const QVariant& idCliente, const QVariant& telefono,
               const QString& estado = u"pendiente_pago"_s) {
        be->exec(u"insert into public.ventas(id_venta, id_negocio, total, monto_pagado, id_cliente, telefono_cliente, "
                 u"estado_venta) values (gen_random_uuid(), $1::uuid, $2, $3, $4::uuid, $5, $6)"_s,
                 {idNegocio, total, pagado, idCliente, telefono, estado});
    }

    // The query must name its number `n`. A missing or non-numeric value turns into 0 through
    // toInt(), so a wrong alias looks like an empty result. It also serves to read a single
    // integer column, not just counts.
    int filas(const QString& sql, const QVariantList& params) { return be->queryOne(sql, params).value(u"n"_s).toInt(); }

    BackendFixture* be = nullptr;
    QString negocio;
    std::unique_ptr<backendkit::BackendClient> client;
    // Declared after `client`, so it is destroyed before the client it was built from.
    std::unique_ptr<SupabaseClientesRepository> repo;
};

TEST_F(ClientesRepo, AWrittenPhoneFindsItsDigitsAndACountryCodeStaysPartOfThem) {
    const QString tel = telefonoNuevo();
    cliente(u"Marta Ruiz"_s, tel, negocio);
    // Punctuates the ten digits as a person would: 5512345678 becomes "(55) 1234-5678.", with a
    // closing dot as well.
    const QString escrito = u"("_s + tel.left(2) + u") "_s + tel.mid(2, 4) + u"-"_s + tel.mid(6) + u"."_s;
    const std::optional<Cliente> c = await(repo->buscarPorTelefono(escrito, negocio));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->nombreCompleto, u"Marta Ruiz"_s);
    EXPECT_EQ(c->telefono, tel);
    // Twelve digits match no stored phone. The lookup must not drop the 52 and find Marta by the
    // last ten.
    EXPECT_FALSE(await(repo->buscarPorTelefono(u"52"_s + tel, negocio)).has_value());
}

TEST_F(ClientesRepo, NoDigitsMeansNoRequest) {
    auto offline = clientDe(negocio, deadBaseUrl());
    SupabaseClientesRepository sinRed(*offline);
    EXPECT_FALSE(await(sinRed.buscarPorTelefono(u" (--) "_s, negocio)).has_value());
    EXPECT_EQ(await(sinRed.getDeudaCliente(std::nullopt, negocio, u"abc"_s)).totalDeuda, 0);
    try {
        // The text has letters and a dot but no digit. Only ArgumentException is caught, so an
        // error of another type would leave the test body and fail it.
        await(sinRed.obtenerOCrearCliente(u"Ana"_s, u"tel. casa"_s));
        FAIL() << "sin dígitos no se crea";
    } catch (const ArgumentException& e) {
        EXPECT_EQ(e.message(), u"Teléfono inválido"_s);
    }
}

// A customer whose name says "admin" and whose phone is an administrator's of
// another business is shown as "Cliente" to every other business.
struct Mascara {
    // The texts are UTF-8 literals, hence fromUtf8 where they are used. This one is the name as
    // stored.
    const char* nombre;
    // True asks from the administrator's own business, false from the fixture's business, where
    // the customer was created.
    bool desdeSuNegocio;
    // The name the asking business should get back.
    const char* visto;
};
// WithParamInterface is added instead of TestWithParam because the fixture already derives from
// ::testing::Test, and a second Test base would be ambiguous.
class NombreAdmin : public ClientesRepo, public ::testing::WithParamInterface<Mascara> {};

TEST_P(NombreAdmin, IsMaskedOnlyForOtherBusinesses) {
    const Mascara m = GetParam();
    const QString tel = telefonoNuevo();
    const QString suyo = nuevoNegocio(u"Del administrador"_s);
    // The administrator's phone is stored as "+52 5512345678" and the customer's as "5512345678",
    // so masking has to match them despite the prefix, the sign and the space.
    be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio, telefono) values ($1, 'Admin', 'admin', $2::uuid, $3)"_s,
             {u"adm-"_s + BackendFixture::newUuid(), suyo, u"+52 "_s + tel});
    cliente(QString::fromUtf8(m.nombre), tel, negocio);
    const QString desde = m.desdeSuNegocio ? suyo : negocio;
    auto c = clientDe(desde);
    SupabaseClientesRepository r(*c);
    // Visible to the administrator's business through a points row.
    be->exec(u"insert into public.puntos_fidelidad_cliente(id_cliente, id_negocio) select id, $2::uuid from public.clientes "
             u"where telefono = $1 on conflict do nothing"_s,
             {tel, desde});
    const std::optional<Cliente> visto = await(r.buscarPorTelefono(tel, desde));
    ASSERT_TRUE(visto);
    EXPECT_EQ(visto->nombreCompleto, QString::fromUtf8(m.visto));
}
// Masking takes three things together. The first two rows have the word in either case and at any
// place in the name; the third drops the foreign business, the fourth drops the word while the
// phone is still an administrator's, and both show the real name.
INSTANTIATE_TEST_SUITE_P(Casos, NombreAdmin,
                         ::testing::Values(Mascara{"ADMIN Tienda", false, "Cliente"},
                                           Mascara{"Sr. administrador", false, "Cliente"},
                                           Mascara{"ADMIN Tienda", true, "ADMIN Tienda"},
                                           Mascara{"Rosa Pérez", false, "Rosa Pérez"}),
    testing_support::nombresDeCasos([](const auto& c) {
        // The name alone would not do: "ADMIN Tienda" appears twice, and test names must be unique
        // within the suite.
        return testing_support::juntar(c.nombre, c.desdeSuNegocio ? "desde_su_negocio" : "desde_otro");
    }));

TEST_F(ClientesRepo, TheAdministratorFlagFunctionAnswersOnlyAFlag) {
    const QString tel = telefonoNuevo();
    const QString suyo = nuevoNegocio(u"Otro"_s);
    be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio, telefono) values ($1, 'Admin', 'admin', $2::uuid, $3)"_s,
             {u"adm-"_s + BackendFixture::newUuid(), suyo, tel});
    const QJsonValue r = await(client->rpc(u"fn_telefono_admin_otro_negocio"_s,
                                           QJsonObject{{u"p_telefono"_s, tel}, {u"p_id_negocio"_s, negocio}})
                                   .execute());
    // Comparing with a JSON true accepts neither 1 nor an object, so an answer carrying profile
    // data would fail here.
    EXPECT_EQ(r, QJsonValue(true));
    // The administrator's own profile stays out of reach of another business.
    const QJsonArray perfiles = await(client->from(u"profiles"_s).select(u"id"_s).eq(u"telefono"_s, tel).execute());
    EXPECT_TRUE(perfiles.isEmpty());
}

TEST_F(ClientesRepo, DebtCountsUnpaidSalesByIdOrPhoneAboveATenthOfACentavo) {
    const QString tel = telefonoNuevo();
    const QString id = cliente(u"Luis"_s, tel, negocio);
    venta(negocio, 100, 99.9995, id, QVariant());   // 0.0005: nothing
    venta(negocio, 100, 99.99, id, QVariant());     // 0.01
    venta(negocio, 50, 0, QVariant(), tel);         // walk-in under the phone
    // Nothing is paid on this sale or the next, so only their state can keep the 70 and the 80 out
    // of the debt.
    venta(negocio, 70, 0, id, QVariant(), u"Pagada"_s);
    venta(negocio, 80, 0, id, QVariant(), u"cancelada"_s);
    const QString otro = nuevoNegocio(u"Otro"_s);
    // Carries both the customer's id and the phone, so only the business filter leaves its 40 out.
    venta(otro, 40, 0, id, tel);

    // 0.01 by id plus 50 by phone. The tolerance is tight enough to notice the 0.0005 if it were
    // counted, as 50.0105.
    EXPECT_NEAR(await(repo->getDeudaCliente(id, negocio, tel)).totalDeuda, 50.01, 1e-9);
    // An empty phone must match by id alone and not pick up the walk-in sale; the next line drops
    // the id and finds only that sale.
    EXPECT_NEAR(await(repo->getDeudaCliente(id, negocio, QString())).totalDeuda, 0.01, 1e-9);
    EXPECT_NEAR(await(repo->getDeudaCliente(std::nullopt, negocio, tel)).totalDeuda, 50, 1e-9);

    auto offline = clientDe(negocio, deadBaseUrl());
    SupabaseClientesRepository sinRed(*offline);
    // A failed request comes out as zero debt and not as an exception, although the same question
    // answered 50.01 above.
    EXPECT_EQ(await(sinRed.getDeudaCliente(id, negocio, tel)).totalDeuda, 0);
}

TEST_F(ClientesRepo, DuePointsExpireOnce) {
    be->exec(u"update public.negocios set fidelidad_vencimiento_meses = 6 where id = $1::uuid"_s, {negocio});
    const QString id = cliente(u"Pau"_s, telefonoNuevo(), negocio);
    // The balance of 10 has to agree with the movements inserted next: 7 - 4 + 7.
    be->exec(u"insert into public.puntos_fidelidad_cliente(id_cliente, id_negocio, puntos_saldo) values ($1::uuid, $2::uuid, 10)"_s,
             {id, negocio});
    // With a period of 6 months only the first 7 points are overdue. The redemption of 4 is
    // charged to them first, which leaves 3 to expire and a balance of 10 - 3 = 7.
    be->exec(u"insert into public.movimientos_puntos_fidelidad(id_negocio, id_cliente, tipo, puntos, creado_en) values "
             u"($2::uuid, $1::uuid, 'acumulacion', 7, now() - interval '8 months'), "
             u"($2::uuid, $1::uuid, 'canje', -4, now() - interval '7 months'), "
             u"($2::uuid, $1::uuid, 'acumulacion', 7, now() - interval '1 month')"_s,
             {id, negocio});

    // Reading the points is what sets off the expiry. The second round must change nothing;
    // expiring the same 3 again would give a balance of 4 and a total of 6.
    for (int vez = 0; vez < 2; ++vez) {
        const std::optional<PuntosClienteNegocio> p = await(repo->getPuntosClienteEnNegocio(id, negocio));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->puntosSaldo, 7) << "vez " << vez;
        EXPECT_EQ(p->totalPuntosVencidos, 3) << "vez " << vez;
    }
    EXPECT_EQ(filas(u"select count(*)::int as n from public.movimientos_puntos_fidelidad where id_cliente = $1::uuid "
                    u"and tipo = 'vencimiento' and puntos = -3"_s,
                    {id}),
              1);
}

TEST_F(ClientesRepo, PointsNeverExpireWithoutAPeriodAndAnotherBusinessCannotExpireThem) {
    const QString id = cliente(u"Pau"_s, telefonoNuevo(), negocio);
    be->exec(u"insert into public.puntos_fidelidad_cliente(id_cliente, id_negocio, puntos_saldo) values ($1::uuid, $2::uuid, 5)"_s,
             {id, negocio});
    be->exec(u"insert into public.movimientos_puntos_fidelidad(id_negocio, id_cliente, tipo, puntos, creado_en) values "
             u"($2::uuid, $1::uuid, 'acumulacion', 5, now() - interval '5 years')"_s,
             {id, negocio});
    // Zero months means no expiry at all, not that everything is overdue at once; the points are
    // five years old and stay.
    be->exec(u"update public.negocios set fidelidad_vencimiento_meses = 0 where id = $1::uuid"_s, {negocio});
    EXPECT_EQ(await(repo->getPuntosClienteEnNegocio(id, negocio))->puntosSaldo, 5);

    // Now the points really are overdue, so the refusal below comes from who is asking and not
    // from having nothing to expire.
    be->exec(u"update public.negocios set fidelidad_vencimiento_meses = 1 where id = $1::uuid"_s, {negocio});
    auto ajeno = clientDe(nuevoNegocio(u"Ajeno"_s));
    EXPECT_THROW(await(ajeno->rpc(u"fn_procesar_vencimiento_puntos"_s,
                                  QJsonObject{{u"p_id_cliente"_s, id}, {u"p_id_negocio"_s, negocio}})
                           .execute()),
                 backendkit::BackendRequestError);
    // Read by SQL on purpose: asking through the repository as the owner would itself expire the 5
    // points.
    EXPECT_EQ(filas(u"select puntos_saldo as n from public.puntos_fidelidad_cliente where id_cliente = $1::uuid"_s, {id}), 5);
    // No row at the business: none, although the expiry ran for nothing.
    EXPECT_FALSE(await(repo->getPuntosClienteEnNegocio(cliente(u"Sin puntos"_s, telefonoNuevo(), negocio), negocio)));
}

TEST_F(ClientesRepo, TheFirstAddressIsTheDefaultAndTheSecondKeepsItsFlag) {
    const QString id = cliente(u"Eva"_s, telefonoNuevo(), negocio);
    DireccionCliente d;
    d.idCliente = id;
    d.tipoDomicilio = u"Casa"_s;
    d.calleNumero = u"Hidalgo 5"_s;
    // The test never sets the default flag, so the true checked below is decided while creating
    // the address.
    const DireccionCliente primera = await(repo->crearDireccion(d));
    EXPECT_TRUE(primera.esPredeterminada);
    EXPECT_FALSE(primera.idDireccion.isEmpty());
    // The same `d` is reused, still without an id, so this creates a second address instead of
    // changing the first.
    d.calleNumero = u"Morelos 9"_s;
    d.tipoDomicilio = u"Trabajo"_s;
    const DireccionCliente segunda = await(repo->crearDireccion(d));
    EXPECT_FALSE(segunda.esPredeterminada);

    const QList<DireccionCliente> todas = await(repo->getDirecciones(id));
    ASSERT_EQ(todas.size(), 2);
    // The default address leads the list. The size is asserted before, as first() needs a list
    // that isn't empty.
    EXPECT_EQ(todas.first().idDireccion, primera.idDireccion);

    // Starts from the stored address, so the edit carries the id of the row to change.
    DireccionCliente editada = segunda;
    editada.colonia = u"Centro"_s;
    editada.referencias = QString();
    EXPECT_EQ(await(repo->actualizarDireccion(editada)).colonia, u"Centro"_s);
}

TEST_F(ClientesRepo, GetOrCreateMakesOneCustomerPerPhoneAndKeepsAStoredName) {
    const QString tel = telefonoNuevo();
    // A name of blanks counts as no name, yet the customer is still created, because the phone is
    // what identifies it.
    const Cliente nuevo = await(repo->obtenerOCrearCliente(u"   "_s, tel));
    EXPECT_EQ(nuevo.telefono, tel);
    EXPECT_EQ(nuevo.nombreCompleto, QString());
    // Written behind the repository's back, so the next call has to find the name in the database.
    be->exec(u"update public.clientes set nombre_completo = 'Toño' where id = $1::uuid"_s, {nuevo.id});
    const Cliente otraVez = await(repo->obtenerOCrearCliente(u"Antonio"_s, tel));
    EXPECT_EQ(otraVez.id, nuevo.id);
    EXPECT_EQ(otraVez.nombreCompleto, u"Toño"_s);
    // Only digits reach the function.
    EXPECT_THROW(await(client->rpc(u"fn_get_or_create_cliente"_s,
                                   QJsonObject{{u"p_telefono"_s, u"55-1234"_s}, {u"p_nombre"_s, u"x"_s}})
                           .execute()),
                 backendkit::BackendRequestError);
}

TEST_F(ClientesRepo, TwoBusinessesCreatingOnePhoneAtOnceGetOneCustomer) {
    const QString tel = telefonoNuevo();
    const QString otro = nuevoNegocio(u"Sucursal"_s);
    auto clientOtro = clientDe(otro);
    SupabaseClientesRepository repoOtro(*clientOtro);

    // QCoro tasks start running when called, so both requests are under way before either is
    // awaited. Awaiting the first before starting the second would test no race.
    auto a = repo->obtenerOCrearCliente(u"Ana"_s, tel);
    auto b = repoOtro.obtenerOCrearCliente(u"Anita"_s, tel);
    const Cliente ca = await(std::move(a));
    const Cliente cb = await(std::move(b));
    EXPECT_EQ(ca.id, cb.id);
    // Equal ids are not enough: a second row could exist without being returned, so the rows are
    // counted too.
    EXPECT_EQ(filas(u"select count(*)::int as n from public.clientes where telefono = $1"_s, {tel}), 1);
    // Each business now finds the customer by phone.
    EXPECT_TRUE(await(repo->buscarPorTelefono(tel, negocio)));
    EXPECT_TRUE(await(repoOtro.buscarPorTelefono(tel, otro)));
}

}  // namespace
