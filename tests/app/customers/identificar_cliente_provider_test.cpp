// The identification rules over the real repositories and a real ticket: the
// delayed search, the ticket's customer, walk-ins, new customers with their first
// address, validation and failures.

#include "backend_fixture.h"
#include "test_support.h"

#include <QtCore/QRandomGenerator>
#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "data/repositories/supabase_clientes_repository.h"
#include "data/repositories/vehiculos_repository_impl.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/clientes/identificar_cliente_provider.h"
#include "wait_limits.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// The lower bound keeps the random part at eight digits without a leading zero, so the number has
// ten, for example 33 and 10000000 give 3310000000. Ten digits are what starts a search, so a
// shorter number would change what the tests below exercise.
QString telefonoSinUsar() {
    return u"33"_s + QString::number(QRandomGenerator::global()->bounded(10000000, 99999999));
}

// Listening on port 0 lets the system choose a free port. The number is read before close(),
// because a closed server reports port 0. Afterwards nothing listens there, so a request to this
// address fails to connect.
QString urlSinServidor() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return u"http://127.0.0.1:"_s + QString::number(port);
}

// The real repository, counting the searches that reach it.
class Contador : public SupabaseClientesRepository {
public:
    using SupabaseClientesRepository::SupabaseClientesRepository;
    // The phone is noted before the first suspension, so a search counts from the moment it is
    // asked for, even when its answer is still on the way. The base method is called by its
    // qualified name, since a plain call would come back here without end. The parameters are
    // values, so the coroutine keeps its own copies while it waits.
    QCoro::Task<std::optional<Cliente>> buscarPorTelefono(QString t, std::optional<QString> n) override {
        busquedas << t;
        co_return co_await SupabaseClientesRepository::buscarPorTelefono(t, n);
    }
    // Phones in the order they were searched. Comparing the whole list catches a repeated search
    // as well as a wrong number.
    QStringList busquedas;
};

// googletest builds a new fixture object for each test, so the ticket starts empty and the search
// list has no entries from another test. The rows hang from a business with a fresh uuid, which
// keeps one test's customers apart from the next one's.
class Identificar : public ::testing::Test {
protected:
    void SetUp() override {
        be = &BackendFixture::instance();
        negocio = BackendFixture::newUuid();
        be->exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Autolavado Sol')"_s, {negocio});
        // The business and its profile name each other. The business is written first without an
        // owner, then the profile that points to it, and the update below closes the circle. The
        // "idc-" uid must match the one clientFor puts in the token.
        be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Caja', 'admin', $2::uuid)"_s,
                 {u"idc-"_s + negocio, negocio});
        be->exec(u"update public.negocios set id_profile = $1 where id = $2::uuid"_s, {u"idc-"_s + negocio, negocio});
        client = clientFor(be->baseUrl());
        clientes = std::make_unique<Contador>(*client);
        vehiculos = std::make_unique<VehiculosRepositoryImpl>(*client);
    }

    // Builds a client that acts as the business's admin profile. The address is a parameter so
    // that a test can aim the same identity and key at a port where nobody answers.
    std::unique_ptr<backendkit::BackendClient> clientFor(const QString& url) const {
        const QString t = be->mintToken(u"idc-"_s + negocio, u"authenticated"_s, negocio);
        backendkit::BackendClientOptions options;
        options.requestTimeout = testing_support::stretched(std::chrono::milliseconds(3000));
        // The token is captured by value because the client keeps asking this callback for it
        // after the function has returned. Each request gets the same token; none is renewed
        // during a test.
        return std::make_unique<backendkit::BackendClient>(
            QUrl(url), be->anonKey(), std::make_shared<backendkit::QtHttpClient>(),
            [t]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(t); }, options);
    }

    // A null repo means the counting repository, and a test passes its own only to make the calls
    // fail. The provider works on the fixture's cart through its address, so the tests read the
    // result of confirmar from that cart. The photo upload is left as an empty function, since no
    // test here picks a photo.
    std::unique_ptr<IdentificarClienteProvider> holder(IdentificarClienteOpciones o = {},
                                                       ClientesRepository* repo = nullptr) {
        return std::make_unique<IdentificarClienteProvider>(repo ? *repo : *clientes, *vehiculos, &cart, negocio, o,
                                                            IdentificarClienteProvider::SubirFoto{});
    }

    QString cliente(const QString& nombre, const QString& telefono) {
        const QString id = BackendFixture::newUuid();
        be->exec(u"insert into public.clientes(id, id_negocio, nombre_completo, telefono) values ($1::uuid, $2::uuid, $3, $4)"_s,
                 {id, negocio, nombre, telefono});
        return id;
    }
    QString direccion(const QString& idCliente, const QString& calle, bool predeterminada) {
        const QString id = BackendFixture::newUuid();
        be->exec(u"insert into public.direcciones_cliente(id_direccion, id_cliente, tipo_domicilio, calle_numero, es_predeterminada) "
                 u"values ($1::uuid, $2::uuid, 'Casa', $3, $4)"_s,
                 {id, idCliente, calle, predeterminada});
        return id;
    }
    // "hace" is an interval in PostgreSQL's text form, subtracted from now(). With "2 years" the
    // row is dated two years back, so a test sets the age order independently of the insert order.
    QString vehiculo(const QString& idCliente, const QString& marca, const QString& hace) {
        const QString id = BackendFixture::newUuid();
        be->exec(u"insert into public.cliente_vehiculos(id, id_cliente, marca_modelo, color, creado_en) values "
                 u"($1::uuid, $2::uuid, $3, 'Rojo', now() - $4::interval)"_s,
                 {id, idCliente, marca, hace});
        return id;
    }

    // Hands over the growing text after each digit, as a phone field does while someone types. A
    // ten-digit number makes ten calls, "3", "33" and so on, and only the last one carries all ten
    // digits.
    static void teclear(IdentificarClienteProvider& p, const QString& telefono) {
        QString escrito;
        for (const QChar c : telefono) {
            escrito += c;
            p.telefonoCambiado(escrito);
        }
    }

    BackendFixture* be = nullptr;
    QString negocio;
    CartProvider cart;
    // Declared before the repositories that are built on it: members are destroyed in reverse
    // order, so the client goes last.
    std::unique_ptr<backendkit::BackendClient> client;
    std::unique_ptr<Contador> clientes;
    std::unique_ptr<VehiculosRepositoryImpl> vehiculos;
};

TEST_F(Identificar, TheTenthDigitSearchesOnceAfterTheWait) {
    const QString tel = telefonoSinUsar();
    cliente(u"Rita"_s, tel);
    auto p = holder();
    teclear(*p, tel);
    p->setNombre(u"R"_s);  // typing a name searches nothing
    // The default wait is left in place here, so after 200 ms of running events the search must
    // still be pending. Tests that don't examine the delay shorten it to 1 ms.
    testing_support::pump(std::chrono::milliseconds(200));
    EXPECT_TRUE(clientes->busquedas.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return p->state().clienteEncontrado.has_value() && !p->state().buscando; }));
    // One entry after ten keystrokes and a typed name shows that neither the shorter texts nor the
    // name started a search of their own.
    EXPECT_EQ(clientes->busquedas, QStringList{tel});
    // The found customer's name replaces the "R" typed during the wait.
    EXPECT_EQ(p->state().nombre, u"Rita"_s);
    // Any change of the phone empties the name, ten digits or not.
    p->telefonoCambiado(tel.left(9));
    EXPECT_TRUE(p->state().nombre.isEmpty());
    EXPECT_FALSE(p->state().clienteEncontrado);
}

TEST_F(Identificar, TheTicketsPhoneShowsItsCustomerWithTheTicketsVehicleAndOlderVehicleFirst) {
    const QString tel = telefonoSinUsar();
    const QString id = cliente(u"Óscar"_s, tel);
    vehiculo(id, u"Jetta"_s, u"1 day"_s);
    // The older vehicle is inserted second, so Tsuru coming first can only follow from its date
    // and not from the order of the inserts.
    vehiculo(id, u"Tsuru"_s, u"2 years"_s);
    cart.setClienteYDireccion(id, u"Óscar"_s, tel, std::nullopt, std::nullopt);

    auto p = holder({.forzarAutolavado = true});
    p->abrir();
    ASSERT_TRUE(waitUntil([&] { return !p->state().buscando && p->state().clienteEncontrado; }));
    ASSERT_EQ(p->state().vehiculosCliente.size(), 2);
    EXPECT_EQ(p->state().vehiculosCliente.first().marcaModelo, u"Tsuru"_s);
    EXPECT_EQ(p->state().vehiculoSeleccionado->marcaModelo, u"Tsuru"_s);
    EXPECT_FALSE(p->state().mostrarFormularioVehiculo);

    // A ticket vehicle is kept through the search.
    ClienteVehiculo jetta = p->state().vehiculosCliente.last();
    // Jetta is the one the search would not choose by itself, as the checks above show. Finding it
    // selected in a second provider on the same cart, with its 2 tapetes, proves that the choice
    // came from the ticket.
    cart.setVehiculo(jetta, 2);
    auto q = holder({.forzarAutolavado = true});
    q->abrir();
    ASSERT_TRUE(waitUntil([&] { return !q->state().buscando && q->state().clienteEncontrado; }));
    EXPECT_EQ(q->state().vehiculoSeleccionado->id, jetta.id);
    EXPECT_EQ(q->state().numeroTapetes, 2);
}

TEST_F(Identificar, AWalkInWithFourDigitsNamesTheTicketOnly) {
    // The ticket starts with a registered customer and an address, so the empty ids checked at the
    // end show that confirming a walk-in removes them and doesn't just leave them unset.
    cart.setClienteYDireccion(u"viejo"_s, u"Viejo"_s, u"5500000000"_s, u"dir"_s, u"Calle 1"_s);
    auto p = holder();
    p->telefonoCambiado(u"1234"_s);
    p->setNombre(u" Juan "_s);
    const auto r = await(p->confirmar({}));
    ASSERT_TRUE(r);
    // The blanks around " Juan " are trimmed, and the missing id marks a customer that exists only
    // on the ticket. Four digits are too few for a search, so the repository's list stays empty.
    EXPECT_EQ(*r, (ClienteIdentificadoResult{u"Juan"_s, u"1234"_s, std::nullopt}));
    EXPECT_EQ(cart.state().clienteNombre, std::optional<QString>(u"Juan"_s));
    EXPECT_FALSE(cart.state().clienteId);
    EXPECT_FALSE(cart.state().direccionId);
    EXPECT_TRUE(clientes->busquedas.isEmpty());
}

TEST_F(Identificar, ANewPhoneWithoutANameBecomesClientePlusDigitsWithItsFirstAddressAsDefault) {
    const QString tel = telefonoSinUsar();
    // Home delivery is what makes the address form appear for a phone that finds nobody, so the
    // modality is set before the provider is built.
    cart.setModality(OrderModality::domicilio);
    auto p = holder();
    p->setEsperaBusqueda(std::chrono::milliseconds(1));
    teclear(*p, tel);
    // Both halves are needed: before the timer fires nothing is being searched either, and a check
    // of buscando alone could pass too early.
    ASSERT_TRUE(waitUntil([&] { return !clientes->busquedas.isEmpty() && !p->state().buscando; }));
    EXPECT_TRUE(p->state().mostrarFormularioDireccion);

    // The street is trimmed and the blank colonia counts as none, so the ticket's summary is just
    // "Hidalgo 12" with no trailing part.
    const auto r = await(p->confirmar({.calle = u" Hidalgo 12 "_s, .colonia = u" "_s}));
    ASSERT_TRUE(r) << p->state().errorTexto.value_or(QString()).toStdString();
    EXPECT_EQ(r->nombre, u"Cliente "_s + tel);
    ASSERT_TRUE(r->idCliente);
    EXPECT_EQ(cart.state().clienteId, r->idCliente);
    EXPECT_EQ(cart.state().direccionResumen, std::optional<QString>(u"Hidalgo 12"_s));
    const QJsonObject dir = be->queryOne(
        u"select es_predeterminada, calle_numero from public.direcciones_cliente where id_cliente = $1::uuid"_s,
        {*r->idCliente});
    EXPECT_TRUE(dir.value(u"es_predeterminada"_s).toBool());
    EXPECT_EQ(dir.value(u"calle_numero"_s).toString(), u"Hidalgo 12"_s);
}

TEST_F(Identificar, ASearchForAnotherCustomerDropsTheFirstOnesAddress) {
    const QString telA = telefonoSinUsar();
    const QString telB = telefonoSinUsar();
    const QString a = cliente(u"Ana"_s, telA);
    // The plain address goes in before the default one, so taking whichever was written first
    // would select the wrong street.
    direccion(a, u"Juárez 1"_s, false);
    const QString predeterminada = direccion(a, u"Juárez 2"_s, true);
    cliente(u"Beto"_s, telB);
    auto p = holder({.pedirDireccion = true});
    p->setEsperaBusqueda(std::chrono::milliseconds(1));
    p->telefonoCambiado(telA);
    ASSERT_TRUE(waitUntil([&] { return p->state().clienteEncontrado && !p->state().buscando; }));
    EXPECT_EQ(p->state().direccionSeleccionada->idDireccion, predeterminada);

    p->telefonoCambiado(telB);
    // The name is part of the condition so that only Beto's answer ends the wait, not anything
    // left from Ana's search.
    ASSERT_TRUE(waitUntil([&] {
        return p->state().clienteEncontrado && p->state().clienteEncontrado->nombreCompleto == u"Beto" &&
               !p->state().buscando;
    }));
    EXPECT_FALSE(p->state().direccionSeleccionada);
    // Without a street the delivery stops before any write.
    const auto r = await(p->confirmar({}));
    EXPECT_FALSE(r);
    EXPECT_EQ(p->state().errorTexto,
              std::optional<QString>(u"Debes seleccionar o ingresar la calle y número para entrega a domicilio"_s));
}

TEST_F(Identificar, ValidationStopsBeforeAnyWrite) {
    auto p = holder({.forzarAutolavado = true});
    EXPECT_FALSE(await(p->confirmar({})));
    EXPECT_EQ(p->state().errorTexto, std::optional<QString>(u"Ingresa el teléfono o el nombre del cliente"_s));
    p->setNombre(u"Juan"_s);
    // A colour made only of blanks counts as missing, even though the model is filled in. The
    // ticket's empty name below shows that the refusal came before the cart was touched.
    EXPECT_FALSE(await(p->confirmar({.marcaModelo = u"Versa"_s, .color = u"  "_s})));
    EXPECT_EQ(p->state().errorTexto,
              std::optional<QString>(u"Debes seleccionar o ingresar marca y color del vehículo para el autolavado"_s));
    EXPECT_FALSE(cart.state().clienteNombre);
    EXPECT_FALSE(p->state().guardando);
}

TEST_F(Identificar, AFailedCreateShowsTheErrorAndKeepsWhatWasTyped) {
    // The client, the repository and the provider are declared in this order so that they are
    // destroyed the other way round, each before the one it uses.
    auto offline = clientFor(urlSinServidor());
    SupabaseClientesRepository caido(*offline);
    auto p = holder({}, &caido);
    const QString tel = telefonoSinUsar();
    // The phone goes first because changing it empties the name.
    p->telefonoCambiado(tel);
    p->setNombre(u"Lupita"_s);
    EXPECT_FALSE(await(p->confirmar({})));
    ASSERT_TRUE(p->state().errorTexto);
    // Only the prefix is compared, as the rest is the network error's own text.
    EXPECT_TRUE(p->state().errorTexto->startsWith(u"Error al guardar cliente: "_s));
    EXPECT_EQ(p->state().nombre, u"Lupita"_s);
    EXPECT_EQ(p->state().telefono, tel);
    EXPECT_FALSE(p->state().guardando);
}

TEST_F(Identificar, AnAnswerForAnOlderPhoneIsDropped) {
    const QString telA = telefonoSinUsar();
    cliente(u"Ana"_s, telA);
    auto p = holder();
    p->telefonoCambiado(telA);
    // Calling buscar directly skips the typing delay. A QCoro task starts running at once, so the
    // request for telA is already under way when the phone changes to "12". Ana does exist, so an
    // empty result at the end means that her answer was dropped and not that nobody was found.
    auto busqueda = p->buscar(telA);
    p->telefonoCambiado(u"12"_s);
    await(std::move(busqueda));
    EXPECT_FALSE(p->state().clienteEncontrado);
    EXPECT_FALSE(p->state().buscando);
}

}  // namespace
