// The business's own couriers: the remote data source over the local back end
// and the holder's list rules (load once, case-blind adds, reactivation, order,
// a branch switch and sign-out).

#include "backend_fixture.h"
#include "test_support.h"

#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "data/datasources/remote/repartidores_locales_remote_data_source.h"
#include "data/repositories/repartidores_locales_repository_impl.h"
#include "presentation/providers/repartidores/repartidores_locales_provider.h"
#include "case_names.h"
#include "wait_limits.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

// Drives the courier list from the provider through the repository and remote data source to a
// local back end, while direct SQL seeds rows and checks what was stored. The fixture gives each
// test a new business and a token minted for it, so lists start empty. Two wrappers can sit
// between provider and repository: one counts loads and creations, the other picks a repository by
// business id. The provider has to load a business before it can add couriers to it.
QString deadBaseUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    // Port 0 made the system pick a free port; closing the socket leaves an address where nothing
    // listens, so a request to it fails to connect.
    probe.close();
    return u"http://127.0.0.1:"_s + QString::number(port);
}

// The real repository, counting the loads that reach it.
class CountingRepository : public RepartidoresLocalesRepository {
public:
    explicit CountingRepository(RepartidoresLocalesRepository& inner) : inner_(inner) {}
    QCoro::Task<QList<RepartidorLocal>> getRepartidores(QString id) override {
        // Counted before the inner call, so a load that throws is counted too.
        ++cargas;
        co_return co_await inner_.getRepartidores(id);
    }
    QCoro::Task<RepartidorLocal> crearRepartidor(QString id, QString nombre) override {
        ++creaciones;
        co_return co_await inner_.crearRepartidor(id, nombre);
    }
    QCoro::Task<> actualizarRepartidor(QString id, QString nombre) override {
        co_await inner_.actualizarRepartidor(id, nombre);
    }
    QCoro::Task<> eliminarRepartidor(QString id) override { co_await inner_.eliminarRepartidor(id); }
    int cargas = 0;
    int creaciones = 0;

private:
    // Not owned: the wrapped repository has to outlive this object and any task started through
    // it.
    RepartidoresLocalesRepository& inner_;
};

// Each business's calls go to the repository of its own back-end token.
class Ruteado : public RepartidoresLocalesRepository {
public:
    explicit Ruteado(QHash<QString, RepartidoresLocalesRepository*> r) : rutas(std::move(r)) {}
    QCoro::Task<QList<RepartidorLocal>> getRepartidores(QString id) override {
        // An id missing from the hash yields a null pointer, so a test must route each business it
        // loads.
        co_return co_await rutas.value(id)->getRepartidores(id);
    }
    QCoro::Task<RepartidorLocal> crearRepartidor(QString id, QString nombre) override {
        co_return co_await rutas.value(id)->crearRepartidor(id, nombre);
    }
    // Renames and deletions are accepted without effect; the tests that use this class only load
    // lists.
    QCoro::Task<> actualizarRepartidor(QString, QString) override { co_return; }
    QCoro::Task<> eliminarRepartidor(QString) override { co_return; }
    // Public so that a test can point a business at another repository between two loads of the
    // same provider.
    QHash<QString, RepartidoresLocalesRepository*> rutas;
};

// Keeps the list's order, so comparing the result checks the sorting as well as the members.
QStringList nombres(const QList<RepartidorLocal>& lista) {
    QStringList out;
    for (const RepartidorLocal& r : lista) out << r.nombre;
    return out;
}

class RepartidoresLocales : public ::testing::Test {
protected:
    void SetUp() override {
        be = &BackendFixture::instance();
        negocio = nuevoNegocio(u"Taquería Beto"_s);
        // The business comes first: the token is minted for the profile id derived from it, the
        // same id nuevoNegocio stored in the profile row.
        token = be->mintToken(uidDe(negocio), u"authenticated"_s, negocio);
        client = clientFor(be->baseUrl(), token);
        remote = std::make_unique<RepartidoresLocalesRemoteDataSource>(*client);
        repo = std::make_unique<RepartidoresLocalesRepositoryImpl>(*remote);
    }

    // Another branch with one courier, and a repository under its own token.
    struct Sucursal {
        QString id;
        // The chain lives on the heap, so the references taken by the data source and the
        // repository stay valid when a Sucursal is moved or copied.
        std::shared_ptr<backendkit::BackendClient> client;
        std::shared_ptr<RepartidoresLocalesRemoteDataSource> remote;
        std::shared_ptr<RepartidoresLocalesRepositoryImpl> repo;
    };
    Sucursal sucursal(const QString& repartidor) {
        Sucursal s;
        s.id = nuevoNegocio(u"Sucursal"_s);
        fila(s.id, repartidor);
        // The branch gets a token of its own instead of the fixture's, which was minted for
        // another business.
        s.client = clientFor(be->baseUrl(), be->mintToken(uidDe(s.id), u"authenticated"_s, s.id));
        s.remote = std::make_shared<RepartidoresLocalesRemoteDataSource>(*s.client);
        s.repo = std::make_shared<RepartidoresLocalesRepositoryImpl>(*s.remote);
        return s;
    }

    QString nuevoNegocio(const QString& nombre) {
        const QString id = BackendFixture::newUuid();
        // The two rows name each other: the business is inserted with a profile id that exists
        // only after the second insert, and that profile points back through id_negocio.
        be->exec(u"insert into public.negocios(id, nombre, id_profile) values ($1::uuid, $2, $3)"_s, {id, nombre, uidDe(id)});
        be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Dueño', 'admin', $2::uuid)"_s,
                 {uidDe(id), id});
        return id;
    }
    // Computed from the business id alone, so the inserts and the token agree without storing it:
    // a business "abc" has the profile "rep-abc".
    static QString uidDe(const QString& idNegocio) { return u"rep-"_s + idNegocio; }

    // Writes straight to the table, past the provider and repository. Passing false for activo
    // seeds a courier in the state a deletion leaves behind.
    void fila(const QString& idNegocio, const QString& nombre, bool activo = true) {
        be->exec(u"insert into public.repartidores_locales(id_negocio, nombre, activo) values ($1::uuid, $2, $3)"_s,
                 {idNegocio, nombre, activo});
    }

    std::unique_ptr<backendkit::BackendClient> clientFor(const QString& url, const QString& t) const {
        backendkit::BackendClientOptions options;
        // The limit goes through the shared stretching helper instead of being fixed at 3000 ms.
        options.requestTimeout = testing_support::stretched(std::chrono::milliseconds(3000));
        // The lambda holds its own copy of the token, because the client may ask for it long after
        // this method has returned.
        return std::make_unique<backendkit::BackendClient>(
            QUrl(url), be->anonKey(), std::make_shared<backendkit::QtHttpClient>(),
            [t]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(t); }, options);
    }

    BackendFixture* be = nullptr;
    QString negocio, token;
    // Declared in the order they are built on one another, so destruction runs backwards:
    // repository, data source, client.
    std::unique_ptr<backendkit::BackendClient> client;
    std::unique_ptr<RepartidoresLocalesRemoteDataSource> remote;
    std::unique_ptr<RepartidoresLocalesRepositoryImpl> repo;
};

TEST_F(RepartidoresLocales, LoadsTheActiveCouriersOnceSortedWithoutRegardToCase) {
    fila(negocio, u"Beto"_s);
    fila(negocio, u"ana"_s);
    fila(negocio, u"Carla"_s, false);
    CountingRepository contado(*repo);
    RepartidoresLocalesProvider provider(contado);

    await(provider.cargarRepartidores(negocio));
    EXPECT_EQ(provider.status(), RepartidoresLocalesStatus::loaded);
    // Plain code order would put "Beto" first, as B is 66 and a is 97; ignoring case puts "ana"
    // first. Carla is inactive and left out.
    EXPECT_EQ(nombres(provider.repartidores()), (QStringList{u"ana"_s, u"Beto"_s}));
    EXPECT_EQ(provider.idNegocio(), std::optional<QString>(negocio));

    int cambios = 0;
    // Connected after the first load, so the counter sees only what the repeated call does: no
    // fetch and no change signal.
    QObject::connect(&provider, &RepartidoresLocalesProvider::changed, [&] { ++cambios; });
    await(provider.cargarRepartidores(negocio));
    EXPECT_EQ(contado.cargas, 1);
    EXPECT_EQ(cambios, 0);
}

// An empty result does not count as loaded. If it did, the second call would return early and
// Dani, inserted in between, would stay hidden.
TEST_F(RepartidoresLocales, AnEmptyListIsFetchedAgain) {
    CountingRepository contado(*repo);
    RepartidoresLocalesProvider provider(contado);
    await(provider.cargarRepartidores(negocio));
    EXPECT_TRUE(provider.repartidores().isEmpty());
    fila(negocio, u"Dani"_s);
    await(provider.cargarRepartidores(negocio));
    EXPECT_EQ(contado.cargas, 2);
    EXPECT_EQ(nombres(provider.repartidores()), QStringList{u"Dani"_s});
}

TEST_F(RepartidoresLocales, AddingAListedNameInAnotherCaseAnswersTheListedCourier) {
    fila(negocio, u"Beto"_s);
    CountingRepository contado(*repo);
    RepartidoresLocalesProvider provider(contado);
    EXPECT_FALSE(await(provider.agregarRepartidor(u"Beto"_s)).has_value()) << "no business loaded yet";
    await(provider.cargarRepartidores(negocio));

    // Trimming gives "bETO", which equals "Beto" once case is ignored. The answer is the listed
    // courier with its stored spelling, not the typed one.
    const std::optional<RepartidorLocal> mismo = await(provider.agregarRepartidor(u"  bETO "_s));
    ASSERT_TRUE(mismo);
    EXPECT_EQ(mismo->nombre, u"Beto"_s);
    EXPECT_FALSE(await(provider.agregarRepartidor(u"   "_s)).has_value());
    // None of the three adds reached the repository: no business was loaded, the name was already
    // listed, or it was blank after trimming.
    EXPECT_EQ(contado.creaciones, 0);
}

TEST_F(RepartidoresLocales, AddingADeletedCourierReactivatesItsRowUnderTheNewSpelling) {
    fila(negocio, u"Zoe"_s);
    fila(negocio, u"Memo"_s, false);
    RepartidoresLocalesProvider provider(*repo);
    await(provider.cargarRepartidores(negocio));
    // Read before the add, because reactivation rewrites the name to "MEMO" and this
    // case-sensitive query would then find no row.
    const QString idViejo =
        be->queryOne(u"select id::text from public.repartidores_locales where nombre = 'Memo' and id_negocio = $1::uuid"_s,
                     {negocio})
            .value(u"id"_s)
            .toString();

    // Memo is inactive and so absent from the loaded list; the add therefore has to go on to the
    // back end instead of answering from memory.
    const std::optional<RepartidorLocal> memo = await(provider.agregarRepartidor(u" MEMO"_s));
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->id, idViejo);
    EXPECT_EQ(memo->nombre, u"MEMO"_s);
    EXPECT_TRUE(memo->activo);
    // The reactivated courier is placed by name, ahead of Zoe, and not appended at the end.
    EXPECT_EQ(nombres(provider.repartidores()), (QStringList{u"MEMO"_s, u"Zoe"_s}));
    // Still the two seeded rows; a third would mean that the add had inserted a new courier beside
    // the old one.
    EXPECT_EQ(be->queryOne(u"select count(*)::int as n from public.repartidores_locales where id_negocio = $1::uuid"_s,
                           {negocio})
                  .value(u"n"_s)
                  .toInt(),
              2);
}

// Names are matched literally: a wildcard of the pattern language in a name
// neither finds another courier nor is found by one.
struct Literal {
    // The existing name is seeded as inactive, then the new one is created. The flag tells whether
    // that should reuse the seeded row.
    const char* existente;
    const char* nuevo;
    bool reactiva;
};
// The fixture already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class NombreLiteral : public RepartidoresLocales, public ::testing::WithParamInterface<Literal> {};

TEST_P(NombreLiteral, MatchesOnlyTheSameName) {
    const Literal c = GetParam();
    fila(negocio, QString::fromUtf8(c.existente), false);
    // Goes to the repository directly, so the provider's own comparison of listed names plays no
    // part.
    const RepartidorLocal r = await(repo->crearRepartidor(negocio, QString::fromUtf8(c.nuevo)));
    const int filas = be->queryOne(u"select count(*)::int as n from public.repartidores_locales where id_negocio = $1::uuid"_s,
                                   {negocio})
                          .value(u"n"_s)
                          .toInt();
    // A reused row leaves one, a new courier makes two. In an SQL pattern the underscore of
    // "Ana_B" would match the X of "AnaXB" and leave one row where two are expected.
    EXPECT_EQ(filas, c.reactiva ? 1 : 2);
    // Holds in both outcomes: "ana*" reactivates "Ana*" and the row takes the new spelling.
    EXPECT_EQ(r.nombre, QString::fromUtf8(c.nuevo));
}
INSTANTIATE_TEST_SUITE_P(Comodines, NombreLiteral,
                         ::testing::Values(Literal{"AnaXB", "Ana_B", false}, Literal{"Ana Lopez", "Ana%", false},
                                           Literal{"Ana\\B", "Ana\\B", true}, Literal{"AnaZ", "Ana*", false},
                                           Literal{"Ana*", "ana*", true}, Literal{"Ana_B", "ana_b", true}),
    testing_support::nombresDeCasos([](const auto& c) {
        return testing_support::juntar(c.existente, "y", c.nuevo);
    }));

TEST_F(RepartidoresLocales, RenamesKeepTheOrderAndABlankNameChangesNothing) {
    fila(negocio, u"Beto"_s);
    fila(negocio, u"Carla"_s);
    RepartidoresLocalesProvider provider(*repo);
    await(provider.cargarRepartidores(negocio));
    // The list is sorted, Beto then Carla, so index 1 is Carla.
    const QString idCarla = provider.repartidores().at(1).id;

    EXPECT_FALSE(await(provider.actualizarRepartidor(idCarla, u"  "_s)));
    EXPECT_TRUE(await(provider.actualizarRepartidor(idCarla, u" abi "_s)));
    // The rename moves the courier from the second place to the first, so the provider has to sort
    // again after changing a name.
    EXPECT_EQ(nombres(provider.repartidores()), (QStringList{u"abi"_s, u"Beto"_s}));
    // The table holds the trimmed name too, so the spaces were dropped before sending and not just
    // for display.
    EXPECT_EQ(be->queryOne(u"select nombre from public.repartidores_locales where id = $1::uuid"_s, {idCarla})
                  .value(u"nombre"_s)
                  .toString(),
              u"abi"_s);
}

TEST_F(RepartidoresLocales, ADeletedCourierStaysInactiveAndNoLongerLoads) {
    fila(negocio, u"Beto"_s);
    RepartidoresLocalesProvider provider(*repo);
    await(provider.cargarRepartidores(negocio));
    const QString id = provider.repartidores().first().id;

    EXPECT_TRUE(await(provider.eliminarRepartidor(id)));
    EXPECT_TRUE(provider.repartidores().isEmpty());
    // Looks the flag up by id in the table, independently of the provider's list, which is already
    // empty.
    EXPECT_FALSE(be->queryOne(u"select activo from public.repartidores_locales where id = $1::uuid"_s, {id})
                     .value(u"activo"_s)
                     .toBool());
    // Asks the repository anew, so the empty answer comes from the back end and not from what the
    // provider removed in memory.
    EXPECT_TRUE(await(repo->getRepartidores(negocio)).isEmpty());
}

TEST_F(RepartidoresLocales, ABranchSwitchNeverShowsTheOtherBranchsCouriers) {
    fila(negocio, u"Beto"_s);
    const Sucursal norte = sucursal(u"Nora"_s);
    Ruteado ruteado({{negocio, repo.get()}, {norte.id, norte.repo.get()}});
    RepartidoresLocalesProvider provider(ruteado);
    await(provider.cargarRepartidores(negocio));
    ASSERT_EQ(nombres(provider.repartidores()), QStringList{u"Beto"_s});

    // Records the list as a listener would see it at each change signal, starting after the first
    // branch has loaded.
    QStringList vistos;
    QObject::connect(&provider, &RepartidoresLocalesProvider::changed,
                     [&] { vistos << nombres(provider.repartidores()).join(u','); });
    await(provider.cargarRepartidores(norte.id));
    // Exactly two signals: the old list is emptied before the new branch's answer arrives, then
    // Nora appears. Clearing only on arrival would have shown Beto under the new branch.
    EXPECT_EQ(vistos, (QStringList{QString(), u"Nora"_s}));
    EXPECT_EQ(provider.idNegocio(), std::optional<QString>(norte.id));
}

TEST_F(RepartidoresLocales, AFailedLoadForANewBranchShowsNoOtherBranchAndIsRetried) {
    fila(negocio, u"Beto"_s);
    const Sucursal norte = sucursal(u"Nora"_s);
    // Same kind of client, but aimed at a port where nobody listens, so the new branch's load
    // fails while the first branch keeps working.
    auto offline = clientFor(deadBaseUrl(), token);
    RepartidoresLocalesRemoteDataSource remoteOffline(*offline);
    RepartidoresLocalesRepositoryImpl repoOffline(remoteOffline);
    Ruteado ruteado({{negocio, repo.get()}, {norte.id, &repoOffline}});
    RepartidoresLocalesProvider provider(ruteado);
    await(provider.cargarRepartidores(negocio));

    await(provider.cargarRepartidores(norte.id));
    EXPECT_EQ(provider.status(), RepartidoresLocalesStatus::error);
    EXPECT_TRUE(provider.repartidores().isEmpty());
    // The provider already belongs to the new branch although its load failed, so the error is not
    // shown over the former branch's id.
    EXPECT_EQ(provider.idNegocio(), std::optional<QString>(norte.id));

    // The provider holds this same router, so its next load of the same id reaches a live back
    // end. The failed attempt must not pass for a finished load.
    ruteado.rutas[norte.id] = norte.repo.get();
    await(provider.cargarRepartidores(norte.id));
    EXPECT_EQ(provider.status(), RepartidoresLocalesStatus::loaded);
    EXPECT_EQ(nombres(provider.repartidores()), QStringList{u"Nora"_s});
}

TEST_F(RepartidoresLocales, SignOutEmptiesTheListAndDropsAnAnswerInFlight) {
    fila(negocio, u"Beto"_s);
    RepartidoresLocalesProvider provider(*repo);
    await(provider.cargarRepartidores(negocio));
    provider.limpiar();
    EXPECT_EQ(provider.status(), RepartidoresLocalesStatus::initial);
    EXPECT_FALSE(provider.idNegocio());

    // The task starts running at the call and suspends on the network, so the sign-out on the next
    // line happens while the request is pending.
    auto carga = provider.cargarRepartidores(negocio);
    provider.limpiar();
    // Waiting to the end lets the late answer arrive; without it the checks below would pass
    // before the answer had a chance to refill the list.
    await(std::move(carga));
    EXPECT_TRUE(provider.repartidores().isEmpty());
    EXPECT_EQ(provider.status(), RepartidoresLocalesStatus::initial);
}

}  // namespace
