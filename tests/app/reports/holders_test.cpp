// The dashboard holder's binding, refresh and load order (over a repository
// whose answers arrive when the test says), and the partners holder and
// repository against the local back end.

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

#include <QCoro/QCoroTimer>

#include <functional>

#include "backend_fixture.h"
#include "backendkit/backend_request_error.h"
#include "presentation/providers/reportes/dashboard_provider.h"
#include "presentation/providers/reportes/socios_provider.h"
#include "reports_world.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// Every answer waits until released; each call records what it was asked.
class RepoControlado : public DashboardRepository {
public:
    // One request as the provider made it, shared by the list, the coroutine waiting on it and the
    // test that releases it. suelta lets the answer go, and falla turns it into an exception.
    struct Llamada {
        QString tipo, idNegocio, rango;
        bool suelta = false;
        bool falla = false;
    };
    // Kept in call order and never emptied, so the counts in a test cover everything asked since
    // the repository was made.
    QList<std::shared_ptr<Llamada>> llamadas;

    std::shared_ptr<Llamada> anotar(QString tipo, QString id, QString rango = {}) {
        auto l = std::make_shared<Llamada>(Llamada{std::move(tipo), std::move(id), std::move(rango)});
        llamadas.append(l);
        return l;
    }
    // The pointer is taken by value so that the coroutine's frame keeps the record alive while
    // suspended. It looks every 2 ms, so a released answer arrives only once the event loop runs.
    static QCoro::Task<> esperar(std::shared_ptr<Llamada> l) {
        while (!l->suelta) co_await QCoro::sleepFor(std::chrono::milliseconds(2));
        // The provider's tests expect this text back as the stored error message.
        if (l->falla) throw std::runtime_error("sin conexión");
    }
    // Counts requests made, whether or not they have been answered.
    int cuantas(const QString& tipo) const {
        return int(std::count_if(llamadas.cbegin(), llamadas.cend(), [&](const auto& l) { return l->tipo == tipo; }));
    }
    // Searches from the newest backwards. A test that needs an older request must keep its pointer
    // before the next one of the same kind is made. Gives null when there was none.
    std::shared_ptr<Llamada> ultima(const QString& tipo) const {
        for (auto it = llamadas.crbegin(); it != llamadas.crend(); ++it)
            if ((*it)->tipo == tipo) return *it;
        return nullptr;
    }

    // A QCoro task starts running at once and not when awaited, so the request is on record as
    // soon as the provider makes it. That is why tests can call ultima right after start.
    QCoro::Task<DashboardResumen> getResumen(QString id, bool, std::optional<QString>) override {
        auto l = anotar(u"resumen"_s, id);
        co_await esperar(l);
        co_return DashboardResumen{double(llamadas.size()), 1};
    }
    QCoro::Task<QList<PuntoGrafica>> getDatosGrafica(QDateTime, QDateTime, QString id, QString rango) override {
        auto l = anotar(u"grafica"_s, id, rango);
        co_await esperar(l);
        // The value tells which range was answered: 7 for "1w" and 1 for any other.
        co_return QList<PuntoGrafica>{PuntoGrafica{QDateTime::currentDateTime(), rango == u"1w"_s ? 7.0 : 1.0}};
    }
    QCoro::Task<QList<EstadisticaMensual>> getMetricasAnuales(QString id) override {
        auto l = anotar(u"metricas"_s, id);
        co_await esperar(l);
        co_return QList<EstadisticaMensual>{EstadisticaMensual{2025, 6, 100, 2, {}}};
    }
    QCoro::Task<QList<ReporteProductoItem>> getReporteProductosVendidos(QDateTime, QDateTime, QString id,
                                                                        std::optional<QStringList> cats,
                                                                        std::optional<QStringList>) override {
        // The categories go into the rango field and come back as the product's name, so a test
        // can tell which request filled the report. The fixed 1000 and 2.5 are the basis for the
        // share and piece checks.
        auto l = anotar(u"reporte"_s, id, cats ? cats->join(u',') : QString());
        co_await esperar(l);
        ReporteProductoItem r;
        r.nombreProducto = cats ? cats->join(u',') : u"todas"_s;
        r.totalGenerado = 1000;
        r.cantidadTotal = 2.5;
        co_return QList<ReporteProductoItem>{r};
    }
};

// Only marks the request. The provider sees the answer after a waitUntil or a pump has let the
// event loop run.
void soltar(const std::shared_ptr<RepoControlado::Llamada>& l, bool falla = false) {
    l->falla = falla;
    l->suelta = true;
}

// The second start has the same business and session while the refresh timer is running, so it
// must not ask again, even with the first answer still pending.
TEST(DashboardProviderTest, MismoEnlaceConElRelojEnMarchaNoPideOtraVez) {
    RepoControlado repo;
    DashboardProvider p(repo);
    p.start(u"n1"_s, false, u"c1"_s);
    p.start(u"n1"_s, false, u"c1"_s);
    EXPECT_EQ(repo.cuantas(u"resumen"_s), 1);
    EXPECT_TRUE(p.refrescoActivo());
    EXPECT_EQ(p.status(), DashboardStatus::loading);
    soltar(repo.ultima(u"resumen"_s));
    ASSERT_TRUE(waitUntil([&] { return p.status() == DashboardStatus::loaded; }));
    p.start(u"n1"_s, false, u"c2"_s);  // another session: a fresh refresh
    EXPECT_EQ(repo.cuantas(u"resumen"_s), 2);
}

// A failed refresh changes the status but not the figures. The status also stays loaded while the
// refresh runs, unlike the first load, which reports loading.
TEST(DashboardProviderTest, UnFalloDelResumenConservaLasUltimasCifras) {
    RepoControlado repo;
    DashboardProvider p(repo);
    p.start(u"n1"_s, false, u"c1"_s);
    soltar(repo.ultima(u"resumen"_s));
    ASSERT_TRUE(waitUntil([&] { return p.status() == DashboardStatus::loaded; }));
    const DashboardResumen antes = p.resumen();
    p.refresh();
    EXPECT_EQ(p.status(), DashboardStatus::loaded);  // no flicker while it runs
    soltar(repo.ultima(u"resumen"_s), true);
    ASSERT_TRUE(waitUntil([&] { return p.status() == DashboardStatus::error; }));
    EXPECT_EQ(p.resumen(), antes);
}

// F1: another business empties what the former one showed and drops its answers.
TEST(DashboardProviderTest, OtroNegocioVaciaYDescartaRespuestasViejas) {
    RepoControlado repo;
    DashboardProvider p(repo);
    p.start(u"n1"_s);
    p.cargarMetricas();
    p.cargarDatosGrafica(u"1d"_s);
    soltar(repo.ultima(u"metricas"_s));
    soltar(repo.ultima(u"grafica"_s));
    // Both lists must hold data first, or finding them empty after the change of business would
    // prove nothing.
    ASSERT_TRUE(waitUntil([&] { return !p.state().metricas.isEmpty() && !p.state().puntosGrafica.isEmpty(); }));
    // Forced, because metrics already loaded are not asked for again. It leaves a request of n1 in
    // flight, as does the report below, when n2 takes over.
    p.cargarMetricas(true);
    const auto vieja = repo.ultima(u"metricas"_s);
    p.cargarReporteProductos({}, {}, u"n1"_s);
    const auto reporteViejo = repo.ultima(u"reporte"_s);
    p.start(u"n2"_s);
    EXPECT_TRUE(p.state().metricas.isEmpty());
    EXPECT_TRUE(p.state().puntosGrafica.isEmpty());
    EXPECT_TRUE(p.state().reporteProductos.isEmpty());
    // The old request has not finished, but its answer will be discarded, so the flag has to be
    // lowered here or it would stay raised.
    EXPECT_FALSE(p.state().isLoadingMetricas);
    soltar(vieja);
    soltar(reporteViejo);
    // There is no condition to wait for when nothing should happen. 30 ms spans several of the 2
    // ms polls, enough for both late answers to arrive and be dropped.
    testing_support::pump(std::chrono::milliseconds(30));
    EXPECT_TRUE(p.state().metricas.isEmpty());
    EXPECT_TRUE(p.state().reporteProductos.isEmpty());
    p.cargarMetricas();
    // Needs no force: the change of business emptied the metrics, so this load goes out, and for
    // n2.
    EXPECT_EQ(repo.ultima(u"metricas"_s)->idNegocio, u"n2"_s);
}

// F2: the newer load of a kind wins whatever order the answers arrive in.
TEST(DashboardProviderTest, LaCargaMasNuevaDeCadaTipoGana) {
    RepoControlado repo;
    DashboardProvider p(repo);
    p.start(u"n1"_s);
    p.cargarDatosGrafica(u"1d"_s);
    const auto primera = repo.ultima(u"grafica"_s);
    p.cargarDatosGrafica(u"1w"_s);
    // Answers the second request first. The "1d" request stays held in primera and is released
    // once the newer one is in.
    soltar(repo.ultima(u"grafica"_s));
    ASSERT_TRUE(waitUntil([&] { return !p.state().isLoadingGrafica; }));
    soltar(primera);
    testing_support::pump(std::chrono::milliseconds(30));
    ASSERT_EQ(p.state().puntosGrafica.size(), 1);
    // 7 can come only from the "1w" answer. If the late "1d" answer had been accepted, this would
    // be 1.
    EXPECT_DOUBLE_EQ(p.state().puntosGrafica.first().ganancia, 7.0);
    EXPECT_EQ(p.state().rangoGrafica, u"1w"_s);

    // The same race for the report, told apart by category because both requests have equal dates
    // and business.
    p.cargarReporteProductos({}, {}, u"n1"_s, QStringList{u"vieja"_s});
    const auto reporteViejo = repo.ultima(u"reporte"_s);
    p.cargarReporteProductos({}, {}, u"n1"_s, QStringList{u"nueva"_s});
    soltar(repo.ultima(u"reporte"_s));
    ASSERT_TRUE(waitUntil([&] { return !p.state().isLoadingReporte; }));
    soltar(reporteViejo);
    testing_support::pump(std::chrono::milliseconds(30));
    EXPECT_EQ(p.state().reporteProductos.first().nombreProducto, u"nueva"_s);
}

TEST(DashboardProviderTest, FallosVacianSuListaYGuardanElTexto) {
    RepoControlado repo;
    DashboardProvider p(repo);
    p.start(u"n1"_s);
    p.cargarReporteProductos({}, {}, u"n1"_s);
    soltar(repo.ultima(u"reporte"_s), true);
    p.cargarDatosGrafica(u"1d"_s);
    soltar(repo.ultima(u"grafica"_s), true);
    p.cargarMetricas();
    soltar(repo.ultima(u"metricas"_s), true);
    // Each kind has its own error field, so one failing load does not overwrite another's message.
    // All three have to be set before the checks.
    ASSERT_TRUE(waitUntil([&] {
        return p.state().errorReporte && p.state().errorGrafica && p.state().errorMetricas;
    }));
    EXPECT_EQ(*p.state().errorGrafica, u"sin conexión"_s);
    EXPECT_TRUE(p.state().reporteProductos.isEmpty());
    // A failure also has to end the loading state.
    EXPECT_FALSE(p.state().isLoadingMetricas);
}

TEST(DashboardProviderTest, MetricasSoloSeCarganSiFaltanOConFuerza) {
    RepoControlado repo;
    DashboardProvider p(repo);
    p.cargarMetricas();  // no business bound
    // Without a business the call returns without asking the repository.
    EXPECT_EQ(repo.cuantas(u"metricas"_s), 0);
    p.start(u"n1"_s);
    p.cargarMetricas();
    soltar(repo.ultima(u"metricas"_s));
    ASSERT_TRUE(waitUntil([&] { return !p.state().metricas.isEmpty(); }));
    p.cargarMetricas();
    // Once metrics are present a plain call does nothing. Only the forced one below reaches the
    // repository again.
    EXPECT_EQ(repo.cuantas(u"metricas"_s), 1);
    p.cargarMetricas(true);
    EXPECT_EQ(repo.cuantas(u"metricas"_s), 2);
}

TEST(DashboardProviderTest, PorcentajeSeAcotaYRepartoSeDeriva) {
    RepoControlado repo;
    DashboardProvider p(repo);
    p.start(u"n1"_s);
    p.cargarReporteProductos({}, {}, u"n1"_s);
    soltar(repo.ultima(u"reporte"_s));
    ASSERT_TRUE(waitUntil([&] { return !p.state().reporteProductos.isEmpty(); }));
    const struct {
        double dado, guardado, socio, negocio;
    } casos[] = {{150, 100, 1000, 0}, {-5, 0, 0, 1000}, {40, 40, 400, 600}, {33.3, 33.3, 333, 667}};
    for (const auto& c : casos) {
        // A new spy in each round, so the count of 1 stands for exactly one notification per call.
        QSignalSpy spy(&p, &DashboardProvider::changed);
        p.setPorcentajeSocio(c.dado);
        EXPECT_EQ(spy.count(), 1);
        EXPECT_DOUBLE_EQ(p.state().porcentajeSocio, c.guardado);
        EXPECT_NEAR(p.state().montoSocio(), c.socio, 1e-9);
        EXPECT_NEAR(p.state().montoNegocio(), c.negocio, 1e-9);
    }
    EXPECT_DOUBLE_EQ(p.state().totalPiezasVendidas(), 2.5);
}

TEST(DashboardProviderTest, StopLimpiaTodoMenosElReporteYElPorcentaje) {
    RepoControlado repo;
    DashboardProvider p(repo);
    p.start(u"n1"_s, false, u"c1"_s);
    p.cargarReporteProductos({}, {}, u"n1"_s);
    soltar(repo.ultima(u"reporte"_s));
    // A range other than the default, so that finding "1d" after stop shows a real reset.
    p.cargarDatosGrafica(u"1y"_s);
    soltar(repo.ultima(u"grafica"_s));
    ASSERT_TRUE(waitUntil([&] { return !p.state().reporteProductos.isEmpty() && !p.state().isLoadingGrafica; }));
    p.setPorcentajeSocio(25);
    p.stop();
    EXPECT_FALSE(p.refrescoActivo());
    EXPECT_FALSE(p.state().idNegocio);
    EXPECT_EQ(p.status(), DashboardStatus::initial);
    EXPECT_TRUE(p.state().puntosGrafica.isEmpty());
    EXPECT_EQ(p.state().rangoGrafica, u"1d"_s);
    // The report and the percentage are the two things stop leaves in place. Emptying the report
    // is left to a start with a different business.
    EXPECT_EQ(p.state().reporteProductos.size(), 1);
    EXPECT_DOUBLE_EQ(p.state().porcentajeSocio, 25);
    p.start(u"n1"_s);  // the same business again keeps the report
    EXPECT_EQ(p.state().reporteProductos.size(), 1);
}

// Partners against the back end -------------------------------------------------

SocioNegocio socio(const QString& negocio, const QString& nombre, double porcentaje) {
    // idSocio stays empty, which makes guardarSocio create a partner. An object returned by a save
    // carries its id, and saving that one updates the row.
    SocioNegocio s;
    s.idNegocio = negocio;
    s.nombre = nombre;
    s.porcentajeComision = porcentaje;
    return s;
}

TEST(SociosTest, CrearEditarYBorrarSiguenLaListaPorNombre) {
    reports_test::ReportsWorld w;
    SociosProvider p(*w.socios);
    await(p.cargarSocios(w.negocio));
    EXPECT_TRUE(p.socios().isEmpty());
    // Saved out of alphabetical order, so the order checked below has to come from the provider
    // placing each new partner by name.
    const auto zeta = await(p.guardarSocio(socio(w.negocio, u"Zeta"_s, 30)));
    const auto bebidas = await(p.guardarSocio(socio(w.negocio, u"bebidas Don Pepe"_s, 40)));
    const auto alfa = await(p.guardarSocio(socio(w.negocio, u"Alfa"_s, 33.5)));
    ASSERT_TRUE(zeta && bebidas && alfa);
    EXPECT_FALSE(alfa->idSocio.isEmpty());
    ASSERT_EQ(p.socios().size(), 3);
    // Upper case before lower case, by code unit.
    EXPECT_EQ(p.socios().at(0).nombre, u"Alfa"_s);
    EXPECT_EQ(p.socios().at(2).nombre, u"bebidas Don Pepe"_s);

    // Starts from the saved partner and not from a new one, so the id and creation time travel
    // with the edit.
    SocioNegocio editado = *alfa;
    editado.nombre = u"Alfa y Omega"_s;
    editado.activo = false;
    editado.idsProductosAdicionales = {w.tacos};
    const auto guardado = await(p.guardarSocio(editado));
    ASSERT_TRUE(guardado);
    EXPECT_EQ(guardado->nombre, u"Alfa y Omega"_s);
    EXPECT_DOUBLE_EQ(guardado->porcentajeComision, 33.5);
    EXPECT_FALSE(guardado->activo);
    EXPECT_EQ(guardado->creadoEn, alfa->creadoEn);
    // The update stamp is read straight from the table, because what matters is that it was
    // stored, while creadoEn must not move.
    const QJsonObject fila = testing_support::BackendFixture::instance().queryOne(
        u"select actualizado_en is not null as sellado from socios_negocio where id_socio = $1::uuid"_s, {alfa->idSocio});
    EXPECT_TRUE(fila.value(u"sellado"_s).toBool());
    EXPECT_EQ(p.socios().at(0).nombre, u"Alfa y Omega"_s);

    EXPECT_TRUE(await(p.eliminarSocio(zeta->idSocio)));
    EXPECT_EQ(p.socios().size(), 2);
    // Saving the deleted partner matches no row: refused, list unchanged.
    const auto fantasma = await(p.guardarSocio(*zeta));
    EXPECT_FALSE(fantasma);
    ASSERT_TRUE(p.error());
    EXPECT_EQ(p.socios().size(), 2);

    // A second provider loads from the back end, which shows that the list the first one kept up
    // to date itself matches what is stored.
    SociosProvider otro(*w.socios);
    await(otro.cargarSocios(w.negocio));
    ASSERT_EQ(otro.socios().size(), 2);
    EXPECT_EQ(otro.socios().first().nombre, u"Alfa y Omega"_s);
}

TEST(SociosTest, SoloUnAdministradorEscribeYElPorcentajeQuedaEnRango) {
    reports_test::ReportsWorld w;
    // The same business seen through a cashier's session. The refusal comes back as an empty
    // result with the reason in error(), not as an exception.
    SociosProvider cajero(*w.sociosCajero);
    EXPECT_FALSE(await(cajero.guardarSocio(socio(w.negocio, u"Puesto"_s, 40))));
    ASSERT_TRUE(cajero.error());
    EXPECT_TRUE(cajero.error()->contains(u"Solo un administrador del negocio puede cambiar los socios."_s));
    // Calls the repository directly, because the provider would turn the failure into its error
    // text and the code would be lost.
    try {
        await(w.socios->crearSocio(socio(w.negocio, u"Excesivo"_s, 150)));
        ADD_FAILURE() << "aceptó 150 %";
    } catch (const backendkit::BackendRequestError& e) {
        // SQLSTATE 23514 is PostgreSQL's check violation, so the upper limit on the percentage is
        // held by the database itself, whatever a client sends.
        EXPECT_EQ(e.code(), u"23514"_s);
    }
}

}  // namespace
