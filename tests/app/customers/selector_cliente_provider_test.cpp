// The customer selector's rules over the real repository and a real ticket: the
// answer of an older phone dropped, a found customer without addresses going to
// the form, a maps link filling only empty fields, an "Oficina" address kept as
// its label, emptied references stored as none, and the car-wash follow-up.

#include "backend_fixture.h"
#include "test_support.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>

#include <QCoro/QCoroSignal>

#include <gtest/gtest.h>

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "data/repositories/supabase_clientes_repository.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/clientes/selector_cliente_provider.h"
#include "presentation/widgets/pos/selector_cliente/telefono_input_formatter.h"
#include "wait_limits.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Gives a ten-digit phone: the fixed 44 plus a number from 10000000 up to, but not including,
// 99999999, so 44 and 12345678 make 4412345678. The lower bound keeps the second part at eight
// digits. It is random so that customers left by earlier runs are unlikely to match; the database
// is not asked.
QString telefonoLibre() { return u"44"_s + QString::number(QRandomGenerator::global()->bounded(10000000, 99999999)); }

// The real repository; the search of one phone answers late.
class Lento : public SupabaseClientesRepository {
public:
    using SupabaseClientesRepository::SupabaseClientesRepository;
    // Only the phone equal to lento waits; any other goes straight to the real query. That lets a
    // test start a slow search and have a later one overtake it. Both arguments are taken by
    // value, so they are still valid when the coroutine resumes after the wait.
    QCoro::Task<std::optional<Cliente>> buscarPorTelefono(QString t, std::optional<QString> n) override {
        if (t == lento) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(400);
            // The timer lives in the coroutine frame, so it survives the suspension. Control goes
            // back to the event loop for 400 ms instead of blocking, which is what allows the
            // newer search to finish first.
            co_await qCoro(&timer, &QTimer::timeout);
        }
        co_return co_await SupabaseClientesRepository::buscarPorTelefono(t, n);
    }
    // Set by a test before it changes the phone, because the comparison is made at the moment the
    // search is called.
    QString lento;
};

class Selector : public ::testing::Test {
protected:
    // Each test gets its own business, admin profile and token, so customers of one test are not
    // mixed with those of another. Business and profile refer to each other: the business goes in
    // first without id_profile, then the profile that names it, and the update closes the circle.
    void SetUp() override {
        be = &BackendFixture::instance();
        negocio = BackendFixture::newUuid();
        be->exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Tacos Lupe')"_s, {negocio});
        be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Caja', 'admin', $2::uuid)"_s,
                 {u"sel-"_s + negocio, negocio});
        be->exec(u"update public.negocios set id_profile = $1 where id = $2::uuid"_s, {u"sel-"_s + negocio, negocio});
        const QString t = be->mintToken(u"sel-"_s + negocio, u"authenticated"_s, negocio);
        backendkit::BackendClientOptions options;
        options.requestTimeout = testing_support::stretched(std::chrono::milliseconds(3000));
        // The token function captures t by value because the client calls it long after SetUp has
        // returned.
        client = std::make_unique<backendkit::BackendClient>(
            QUrl(be->baseUrl()), be->anonKey(), std::make_shared<backendkit::QtHttpClient>(),
            [t]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(t); }, options);
        clientes = std::make_unique<Lento>(*client);
    }

    // Builds a provider on the fixture's repository and ticket; two calls in one test therefore
    // share both. The geocoder answers with a fixed street and neighbourhood and echoes the
    // coordinates it was asked for. It captures this, so the provider has to be destroyed before
    // the fixture, as the tests' local variables are.
    std::unique_ptr<SelectorClienteProvider> holder() {
        auto p = std::make_unique<SelectorClienteProvider>(
            *clientes, &cart, SelectorClienteNegocio{negocio, u"Tacos Lupe"_s, 20.67, -103.35},
            [this](double lat, double lng) -> QCoro::Task<std::optional<DireccionGeocodificada>> {
                // Counting the calls lets a test prove that no lookup happened, which the
                // resulting fields alone could not show.
                ++geocodificaciones;
                DireccionGeocodificada d;
                d.calle = u"Av. Vallarta"_s;
                d.numero = u"500"_s;
                d.colonia = u"Americana"_s;
                d.latitud = lat;
                d.longitud = lng;
                co_return d;
            },
            SelectorClienteProvider::ElegirEnMapa{});
        // One millisecond of waiting before a search keeps the tests quick while still going
        // through the delayed path.
        p->setEsperaBusqueda(std::chrono::milliseconds(1));
        return p;
    }

    // Writes the row directly in SQL, so the customer exists without the provider or repository
    // having seen it.
    QString cliente(const QString& nombre, const QString& telefono) {
        const QString id = BackendFixture::newUuid();
        be->exec(u"insert into public.clientes(id, id_negocio, nombre_completo, telefono) values ($1::uuid, $2::uuid, $3, $4)"_s,
                 {id, negocio, nombre, telefono});
        return id;
    }
    // The address is the default one and has street and neighbourhood but no coordinates; only
    // type and references vary between tests.
    QString direccion(const QString& idCliente, const QString& tipo, const QString& referencias) {
        const QString id = BackendFixture::newUuid();
        be->exec(u"insert into public.direcciones_cliente(id_direccion, id_cliente, tipo_domicilio, calle_numero, colonia, "
                 u"referencias, es_predeterminada) values ($1::uuid, $2::uuid, $3, 'Hidalgo 4', 'Centro', $4, true)"_s,
                 {id, idCliente, tipo, referencias});
        return id;
    }

    BackendFixture* be = nullptr;
    QString negocio;
    CartProvider cart;
    // Declared before clientes, which is built on it: members are destroyed in reverse order, so
    // the client outlives the repository.
    std::unique_ptr<backendkit::BackendClient> client;
    std::unique_ptr<Lento> clientes;
    int geocodificaciones = 0;
};

TEST_F(Selector, TheAnswerForAnOlderPhoneIsDropped) {
    const QString viejo = telefonoLibre();
    const QString nuevo = telefonoLibre();
    cliente(u"Vieja"_s, viejo);
    cliente(u"Nueva"_s, nuevo);
    // This third customer of the same business has an address. The form still has to open for
    // Nueva, so only the found customer's own addresses may count.
    direccion(cliente(u"x"_s, telefonoLibre()), u"Casa"_s, QString());
    clientes->lento = viejo;
    auto p = holder();
    p->telefonoCambiado(viejo);
    ASSERT_TRUE(waitUntil([&] { return p->state().buscando; }));
    p->telefonoCambiado(nuevo);
    ASSERT_TRUE(waitUntil([&] { return p->state().cliente.has_value(); }));
    EXPECT_EQ(p->state().cliente->nombreCompleto, u"Nueva"_s);
    // 700 ms covers the 400 ms delay and leaves about 300 ms for the real query, so the checks
    // below run after the late answer and not before it.
    testing_support::pump(std::chrono::milliseconds(700));  // the old answer arrives and is dropped
    EXPECT_EQ(p->state().cliente->nombreCompleto, u"Nueva"_s);
    EXPECT_FALSE(p->state().buscando);
    // Found without addresses: straight to the form.
    EXPECT_TRUE(p->state().mostrarFormulario);

    // A phone cut below ten digits while its search runs does not stay "searching".
    const QString otro = u"1"_s + nuevo.mid(1);
    // Replacing the first digit turns 44... into 14...: still ten digits, so it is searched, but
    // different from nuevo, so it is the one delayed.
    clientes->lento = otro;
    p->telefonoCambiado(otro);
    ASSERT_TRUE(waitUntil([&] { return p->state().buscando; }));
    // Nine digits are too few to search. The flag is checked with no wait in between, so it must
    // drop inside this very call and not when the running search ends.
    p->telefonoCambiado(nuevo.left(9));
    EXPECT_FALSE(p->state().buscando);
    testing_support::pump(std::chrono::milliseconds(700));
    EXPECT_FALSE(p->state().buscando);
    // Neither the late answer nor the customer found earlier for nuevo may remain beside an
    // incomplete phone.
    EXPECT_FALSE(p->state().cliente);
}

// The lookup depends on whether street or neighbourhood is empty. With the street typed and the
// neighbourhood blank it runs once and fills only the neighbourhood; with both filled, only
// latitude and longitude change.
TEST_F(Selector, ALinkFillsOnlyWhatIsEmptyAndAFilledAddressOnlyTakesTheCoordinates) {
    auto p = holder();
    p->setCalle(u"Mi calle 1"_s);
    testing_support::await(p->linkMapsCambiado(u"https://mapas.example/?q=20.6736,-103.344"_s));
    EXPECT_EQ(p->state().latitud, 20.6736);
    EXPECT_EQ(p->state().calle, u"Mi calle 1"_s);
    EXPECT_EQ(p->state().colonia, u"Americana"_s);
    EXPECT_EQ(geocodificaciones, 1);

    p->setColonia(u"Mía"_s);
    // A bare pair separated by a blank is accepted as well as a link with q=lat,lng, and it
    // replaces the earlier coordinates.
    testing_support::await(p->linkMapsCambiado(u"19.4326 -99.1332"_s));
    EXPECT_EQ(p->state().latitud, 19.4326);
    EXPECT_EQ(p->state().longitud, -99.1332);
    EXPECT_EQ(p->state().colonia, u"Mía"_s);
    EXPECT_EQ(geocodificaciones, 1);  // both filled: no lookup
}

TEST_F(Selector, AnOficinaAddressEditsAsOtroKeepsItsLabelAndDropsEmptiedReferences) {
    const QString tel = telefonoLibre();
    const QString id = cliente(u"Lupe"_s, tel);
    const QString dir = direccion(id, u"Oficina"_s, u"Junto al Oxxo"_s);
    auto p = holder();
    p->telefonoCambiado(tel);
    ASSERT_TRUE(waitUntil([&] { return p->state().cliente && !p->state().buscando; }));
    ASSERT_EQ(p->state().direcciones.size(), 1);
    EXPECT_FALSE(p->state().mostrarFormulario);
    // Oficina is loaded as type Otro with Oficina as its label. Saving writes the label back as
    // the type, so opening and storing such an address does not rename it.
    p->editarDireccion(p->state().direcciones.first());
    EXPECT_EQ(p->state().tipo, u"Otro"_s);
    EXPECT_EQ(p->state().etiqueta, u"Oficina"_s);
    // Blanks alone count as empty and must reach the table as null, not as a string of spaces.
    p->setReferencias(u"  "_s);
    testing_support::await(p->guardar());
    ASSERT_TRUE(p->state().cerrado);
    const QJsonObject fila = be->queryOne(
        u"select tipo_domicilio, referencias from public.direcciones_cliente where id_direccion = $1::uuid"_s, {dir});
    EXPECT_EQ(fila.value(u"tipo_domicilio"_s).toString(), u"Oficina"_s);
    EXPECT_TRUE(fila.value(u"referencias"_s).isNull());
    EXPECT_EQ(cart.state().clienteId, id);
    // The ticket carries the id of the row inserted above, so the edit updated that address
    // instead of adding another.
    EXPECT_EQ(cart.state().direccionId, dir);
}

TEST_F(Selector, ANewPhoneWithAnEmptyFormCreatesTheCustomerAndAnAddressOfOnlyItsType) {
    const QString tel = telefonoLibre();
    auto p = holder();
    // The country prefix is typed here, yet the query below finds the customer by the bare ten
    // digits and the ticket holds the same form.
    p->telefonoCambiado(u"+52 "_s + tel);
    ASSERT_TRUE(waitUntil([&] { return p->state().mostrarFormulario && !p->state().buscando; }));
    EXPECT_FALSE(p->state().cliente);
    p->setTipo(u"Otro"_s);  // an empty label stores "Otro"
    testing_support::await(p->guardar());
    ASSERT_TRUE(p->state().cerrado);
    const QJsonObject fila = be->queryOne(
        u"select d.tipo_domicilio, d.calle_numero, d.es_predeterminada, d.latitud from public.direcciones_cliente d "
        u"join public.clientes c on c.id = d.id_cliente where c.telefono = $1"_s,
        {tel});
    EXPECT_EQ(fila.value(u"tipo_domicilio"_s).toString(), u"Otro"_s);
    // A null in the row would also read as an empty string here, so this accepts either way of
    // storing a missing street.
    EXPECT_EQ(fila.value(u"calle_numero"_s).toString(), QString());
    // Nobody marked the address as default; the first one of a new customer becomes so by itself.
    EXPECT_TRUE(fila.value(u"es_predeterminada"_s).toBool());
    EXPECT_TRUE(fila.value(u"latitud"_s).isNull());
    EXPECT_EQ(cart.state().clienteTelefono, tel);
}

TEST_F(Selector, ShortPhonesAreRefusedBeforeAnyWrite) {
    auto p = holder();
    // Two, four and three digits make nine, one short of the minimum; the blanks do not count
    // towards it.
    p->telefonoCambiado(u"33 1234 567"_s);
    testing_support::await(p->guardar(true));
    EXPECT_EQ(p->state().error, u"Teléfono inválido (mínimo 10 dígitos)"_s);
    EXPECT_FALSE(p->state().cerrado);
    EXPECT_FALSE(cart.state().clienteId);
}

// The same phone is saved twice. First the ticket holds an autolavado product and the signal must
// come once, with the phone as second argument. Then the ticket is emptied, a second provider
// finds the customer created by the first, and saving closes without the signal.
TEST_F(Selector, ACarWashTicketAsksForTheVehicleAfterAssigning) {
    Producto lavado;
    lavado.id = u"lav-1"_s;
    lavado.nombre = u"Lavado"_s;
    lavado.precioBase = 120;
    lavado.modalidadServicio = u"autolavado"_s;
    cart.addConfiguracion(lavado, {}, 1);
    const QString tel = telefonoLibre();
    auto p = holder();
    // The spy has to exist before guardar, since it records only what is emitted after its
    // construction.
    QSignalSpy spy(p.get(), &SelectorClienteProvider::abrirSelectorVehiculo);
    p->telefonoCambiado(tel);
    ASSERT_TRUE(waitUntil([&] { return p->state().mostrarFormulario && !p->state().buscando; }));
    testing_support::await(p->guardar(true));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(1).toString(), tel);
    cart.clear();
    auto q = holder();
    QSignalSpy otro(q.get(), &SelectorClienteProvider::abrirSelectorVehiculo);
    q->telefonoCambiado(tel);
    ASSERT_TRUE(waitUntil([&] { return q->state().cliente && !q->state().buscando; }));
    testing_support::await(q->guardar(true));
    EXPECT_TRUE(q->state().cerrado);
    EXPECT_EQ(otro.size(), 0);
}

// One row of the table: text and caret as they stand after a keystroke, and the text and caret
// expected back.
struct Tecleo {
    const char* texto;
    int cursor;
    const char* formateado;
    int cursorFinal;
};

// Digits are grouped 3-3-2-2, so ten digits take three blanks and a caret at the end lands on 13.
// In the second row twelve digits begin with 52, which is dropped, leaving ten. The caret follows
// the count of digits before it: after 811 it stays at 3 when nothing follows, but moves to 4 when
// a fourth digit brings in the blank.
TEST(TelefonoInputFormatter, DigitsInGroupsWithTheCaretAfterTheTypedDigit) {
    const Tecleo casos[] = {
        {"8112345678", 10, "811 234 56 78", 13},
        {"+52 81-1234 5678", 16, "811 234 56 78", 13},
        {"528112345678", 12, "811 234 56 78", 13},
        {"81123456789", 11, "811 234 56 78", 13},  // eleven not beginning with 52: first ten
        {"811", 3, "811", 3},
        {"8112", 4, "811 2", 5},
        {"811 2345", 3, "811 234 5", 4},  // caret after the third digit steps over the blank
        {"abc", 3, "", 0},
    };
    for (const Tecleo& c : casos) {
        // The previous value is empty in every row, so the expected results rest on the new text
        // and caret alone.
        const auto v = TelefonoInputFormatter::formatEditUpdate({}, {QString::fromUtf8(c.texto), c.cursor});
        EXPECT_EQ(v.texto, QString::fromUtf8(c.formateado)) << c.texto;
        EXPECT_EQ(v.cursor, c.cursorFinal) << c.texto;
    }
}

}  // namespace
