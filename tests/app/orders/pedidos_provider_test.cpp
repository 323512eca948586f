// The orders holder: tab rules, filters and counters, the money figure, the
// automatic session, paging, polling and tagged loads. The repository serves
// pages from memory so that the order of answers can be set.

#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QtCore/QTimer>

#include <functional>

#include "../domain_sales/repository_stubs.h"
#include "core/utils/clock.h"
#include "core/utils/periodic_timer.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "test_support.h"
#include "case_names.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::pump;

namespace {

// Fired by the test; records whether it runs.
class ManualTimer : public PeriodicTimer {
public:
    // Keeps the period and the callback and runs nothing. No time passes here: a test fires a poll
    // by calling tick() itself.
    void start(std::chrono::milliseconds p, std::function<void()> f) override {
        period = p;
        tick = std::move(f);
        active = true;
    }
    // Only the flag drops. The callback and the period stay, so a tick() called after stop() would
    // still run the callback, and tests look at isActive() to learn whether polling goes on.
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    std::chrono::milliseconds period{0};
    std::function<void()> tick;
    bool active = false;
};

// An unpaid counter order of "neg" worth 100, created now. Id and folio are the same text, so a
// search by folio can be checked through the ids. The function f runs last and can therefore
// override any of these values.
Venta venta(const QString& id, std::function<void(Venta&)> f = {}) {
    Venta v;
    v.idVenta = id;
    v.folio = id;
    v.idNegocio = u"neg"_s;
    v.total = 100;
    v.creadoEn = Clock::now();
    if (f) f(v);
    return v;
}

// The ids are the prefix and a number from zero: muchas(3, "v") gives v0, v1 and v2, in that
// order. Tests name single orders by relying on this.
QList<Venta> muchas(int n, const QString& prefijo) {
    QList<Venta> out;
    for (int i = 0; i < n; ++i) out.append(venta(prefijo + QString::number(i)));
    return out;
}

// Pages sliced from `dias[negocio]`; an answer may wait `demora` ms.
class MemoriaRepository : public StubVentasRepository {
public:
    // A business without an entry answers with an empty list, not with an error.
    QHash<QString, QList<Venta>> porNegocio;
    QHash<QString, int> demora;
    // Counts page reads only; payment changes and cancellations leave it alone.
    int llamadas = 0;
    QList<std::pair<int, int>> pedidos;  // limit, offset
    // Makes page reads and payment changes throw. cancelarPedido ignores it and succeeds in both
    // cases.
    bool fallar = false;

    // The date is ignored, so a change of day reads the same orders again. Each call is recorded
    // before any wait or failure, which lets a test see reads that are still pending or that end
    // in an error.
    QCoro::Task<QList<Venta>> getHistorialPaginado(QString idNegocio, QDate, int limit, int offset) override {
        ++llamadas;
        pedidos.append({limit, offset});
        // The delay, the failure flag and the orders are taken when the call begins. What a test
        // changes during the wait reaches only later calls, as with a server that had already
        // prepared its answer.
        const int ms = demora.value(idNegocio, 0);
        const bool falla = fallar;
        const QList<Venta> todas = porNegocio.value(idNegocio);
        if (ms > 0) {
            QTimer t;
            t.setSingleShot(true);
            t.start(ms);
            co_await t;
        }
        // Thrown after the wait, so a slow read also fails late. The poll test expects this same
        // text in the provider's error.
        if (falla) throw std::runtime_error("sin conexión");
        // mid() cuts short at the end of the list: with 260 orders, offset 250 and limit 250 give
        // the last 10, and an offset past the end gives an empty page.
        co_return todas.mid(offset, limit);
    }
    // Accepts the change without writing it to porNegocio. A later read would bring back the old
    // payment method, so a new method seen in the provider's list does not come from here.
    QCoro::Task<> actualizarMetodoPagoVenta(QString, MetodoPago) override {
        if (fallar) throw std::runtime_error("rechazado");
        co_return;
    }
    QCoro::Task<> cancelarPedido(QString, QString, std::optional<QString>) override { co_return; }
};

// A provider with its repository and its timer. Members are destroyed in reverse order, so p goes
// before the repository it was built on; keep repo declared above p.
struct Mundo {
    Mundo() {
        auto t = std::make_unique<ManualTimer>();
        // The raw pointer is taken before ownership moves to the provider. It is valid only while
        // the provider keeps that timer, so no test may use it after p is gone.
        timer = t.get();
        p = std::make_unique<PedidosProvider>(repo, nullptr, std::move(t));
    }
    MemoriaRepository repo;
    ManualTimer* timer = nullptr;
    std::unique_ptr<PedidosProvider> p;

    // Replaces the orders of "neg" and waits until start() has finished, so the lines after it see
    // a loaded list.
    void cargar(QList<Venta> ventas) {
        repo.porNegocio[u"neg"_s] = std::move(ventas);
        await(p->start(u"neg"_s));
    }
    // Counts the change notices sent while f runs. Work that finishes later in the event loop is
    // missed unless f pumps it. The connection is cut before returning because the slot writes to
    // the local n.
    int avisos(const std::function<void()>& f) {
        int n = 0;
        auto c = QObject::connect(p.get(), &PedidosProvider::changed, [&] { ++n; });
        f();
        QObject::disconnect(c);
        return n;
    }
};

// Keeps the order of the list, so comparisons also check the sorting.
QStringList ids(const QList<Venta>& l) {
    QStringList out;
    for (const Venta& v : l) out.append(v.idVenta);
    return out;
}

// --- Tab rules -------------------------------------------------------------

struct TabCase {
    const char* nombre;
    std::function<void(Venta&)> arma;
    QList<PedidosTab> tabs;  // besides todos
};

class ReglaTab : public ::testing::TestWithParam<TabCase> {};

TEST_P(ReglaTab, PerteneceSoloASusPestanas) {
    const TabCase& c = GetParam();
    const Venta v = venta(u"x"_s, c.arma);
    for (PedidosTab t : {PedidosTab::mesas, PedidosTab::envios, PedidosTab::paraLlevar, PedidosTab::mostrador,
                         PedidosTab::pendientes, PedidosTab::porCobrar, PedidosTab::completados})
        EXPECT_EQ(PedidosTabX::matches(t, v), c.tabs.contains(t)) << c.nombre << " tab " << int(t);
    EXPECT_TRUE(PedidosTabX::matches(PedidosTab::todos, v));
}

INSTANTIATE_TEST_SUITE_P(
    Pedidos, ReglaTab,
    ::testing::Values(
        TabCase{"mostrador sin mesa", [](Venta&) {},
                {PedidosTab::mostrador, PedidosTab::pendientes, PedidosTab::porCobrar}},
        TabCase{"mesa solo por nombre",
                [](Venta& v) { v.nombreMesa = u"Terraza"_s; },
                {PedidosTab::mesas, PedidosTab::pendientes, PedidosTab::porCobrar}},
        TabCase{"llevar sin subtipo con envío 30 es envío",
                [](Venta& v) {
                    // A fee without a sub-type is enough to make this a delivery. Being paid takes
                    // it out of porCobrar, but it stays in pendientes because it has not been
                    // handed over.
                    v.tipoEntrega = TipoEntrega::llevar;
                    v.costoEnvio = 30;
                    v.estadoVenta = EstadoVenta::pagada;
                },
                {PedidosTab::envios, PedidosTab::pendientes}},
        TabCase{"pasa con envío es para llevar",
                [](Venta& v) {
                    // The same fee of 30 as in the case above, but the sub-type "pasa" outweighs
                    // it and the order counts as a pick-up.
                    v.tipoEntrega = TipoEntrega::llevar;
                    v.subTipoEntrega = u"pasa"_s;
                    v.costoEnvio = 30;
                },
                {PedidosTab::paraLlevar, PedidosTab::pendientes, PedidosTab::porCobrar}},
        TabCase{"llevar domicilio sin dirección",
                [](Venta& v) {
                    // The sub-type alone decides here: neither a fee nor an address is set.
                    v.tipoEntrega = TipoEntrega::llevar;
                    v.subTipoEntrega = u"domicilio"_s;
                },
                {PedidosTab::envios, PedidosTab::pendientes, PedidosTab::porCobrar}},
        TabCase{"domicilio entregado y pagado",
                [](Venta& v) {
                    // Delivered and paid together move the order to completados and out of both
                    // pendientes and porCobrar.
                    v.tipoEntrega = TipoEntrega::domicilio;
                    v.estadoPedido = EstadoPedido::entregado;
                    v.estadoVenta = EstadoVenta::pagada;
                },
                {PedidosTab::envios, PedidosTab::completados}},
        TabCase{"agendado cancelado",
                [](Venta& v) {
                    v.tipoEntrega = TipoEntrega::agendar;
                    v.estadoPedido = EstadoPedido::cancelado;
                    v.estadoVenta = EstadoVenta::cancelada;
                },
                {}}),
    testing_support::nombresDeCasos([](const auto& c) { return c.nombre; }));

// --- Filters and counters ----------------------------------------------------

TEST(PedidosProvider, FiltrosEnOrdenYContadores) {
    Mundo m;
    // A null name leaves the courier unset. The call with {} below passes such a null string and
    // gives the order that counts as "sin asignar".
    auto envio = [](const QString& repartidor) {
        return [repartidor](Venta& v) {
            v.tipoEntrega = TipoEntrega::domicilio;
            if (!repartidor.isNull()) v.nombreRepartidor = repartidor;
        };
    };
    // Four deliveries and one counter order. 101 and 102 belong to one courier once blanks and
    // case are ignored, 103 has none and 104 has only a fleet id.
    m.cargar({venta(u"101"_s, envio(u"  Luis "_s)), venta(u"102"_s, envio(u"luis"_s)), venta(u"103"_s, envio({})),
              venta(u"104"_s,
                    [](Venta& v) {
                        v.tipoEntrega = TipoEntrega::domicilio;
                        v.idRepartidor = u"flota-1"_s;  // only a fleet courier: no named chip, not "sin asignar"
                    }),
              venta(u"205"_s, [](Venta& v) { v.nombreClienteMostrador = u"Marco"_s; })});
    PedidosProvider& p = *m.p;
    // The courier counts need not add up to the total: 2 for Luis and 1 without a courier make 3
    // of the 4 deliveries, as 104 falls in neither group.
    EXPECT_EQ(p.countFor(PedidosTab::envios), 4);
    EXPECT_EQ(p.countForRepartidor(u"LUIS"_s), 2);
    EXPECT_EQ(p.countForRepartidor(PedidosProvider::kSinAsignar), 1);
    EXPECT_EQ(p.countForRepartidor(std::nullopt), 4);

    p.setTab(PedidosTab::envios);
    p.setFiltroRepartidor(u"Luis"_s);
    EXPECT_EQ(ids(p.ventasFiltradas()), (QStringList{u"101"_s, u"102"_s}));
    // The same courier again clears the filter; leaving the tab clears it too.
    p.setFiltroRepartidor(u"Luis"_s);
    EXPECT_FALSE(p.state().filtroRepartidor);
    p.setFiltroRepartidor(PedidosProvider::kSinAsignar);
    EXPECT_EQ(ids(p.ventasFiltradas()), QStringList{u"103"_s});
    p.setTab(PedidosTab::todos);
    EXPECT_FALSE(p.state().filtroRepartidor);
    p.setTab(PedidosTab::envios);
    EXPECT_EQ(p.ventasFiltradas().size(), 4);

    // A search narrows the list and the courier badges, never the tab badges.
    p.setFiltroTexto(u"10"_s);
    EXPECT_EQ(p.countFor(PedidosTab::todos), 5);
    EXPECT_EQ(p.countForRepartidor(std::nullopt), 4);
    // Trimmed and without regard to case, this finds only Marco's counter order. No delivery is
    // left for the courier badges, while the envios tab still counts its 4.
    p.setFiltroTexto(u" MAR "_s);
    EXPECT_EQ(p.countForRepartidor(std::nullopt), 0);
    EXPECT_EQ(p.countFor(PedidosTab::envios), 4);
    p.setTab(PedidosTab::todos);
    EXPECT_EQ(ids(p.ventasFiltradas()), QStringList{u"205"_s});
    // Blanks only let everything through; no accent folding.
    p.setFiltroTexto(u"   "_s);
    EXPECT_EQ(p.ventasFiltradas().size(), 5);
    p.setFiltroTexto(u"marcó"_s);
    EXPECT_TRUE(p.ventasFiltradas().isEmpty());
}

// What a search finds: the folio, the counter name, the phone or the table, each on its own.
struct BusquedaCase {
    const char* nombre;
    const char* texto;
    QStringList esperados;
};

// Each case runs against the same three orders, so a wrong match shows up as an extra id.
class Busqueda : public ::testing::TestWithParam<BusquedaCase> {};

TEST_P(Busqueda, EncuentraCadaCampoPorSeparado) {
    Mundo m;
    // Folio "12" stands next to a name beginning with "3" on purpose. If the fields were joined
    // before searching, "123" would match "12" + "3 Reyes"; the case noCruzaDeUnCampoAOtro expects
    // nothing.
    m.cargar({venta(u"12"_s, [](Venta& v) { v.nombreClienteMostrador = u"3 Reyes"_s; }),
              venta(u"40"_s, [](Venta& v) { v.telefonoCliente = u"5598760000"_s; }),
              venta(u"77"_s, [](Venta& v) { v.nombreMesa = u"Terraza Ñandú"_s; })});
    // The case texts are UTF-8 bytes, so they are decoded as such; "ÑANDÚ" has letters of more
    // than one byte and must still find "Ñandú".
    m.p->setFiltroTexto(QString::fromUtf8(GetParam().texto));
    EXPECT_EQ(ids(m.p->ventasFiltradas()), GetParam().esperados);
}

INSTANTIATE_TEST_SUITE_P(
    Pedidos, Busqueda,
    ::testing::Values(BusquedaCase{"folio", "12", {u"12"_s}},
                      BusquedaCase{"nombreSinMayusculas", "REYES", {u"12"_s}},
                      BusquedaCase{"mesaConEñe", "ÑANDÚ", {u"77"_s}},
                      BusquedaCase{"telefono", "559876", {u"40"_s}},
                      BusquedaCase{"noCruzaDeUnCampoAOtro", "123", {}},
                      BusquedaCase{"espaciosAlrededor", "  terraza ", {u"77"_s}}),
    testing_support::nombresDeCasos([](const auto& c) { return c.nombre; }));

// The list and its counters follow every change of the orders and the filters, also
// one that keeps the same number of orders, with a search typed before it.
TEST(PedidosProvider, ListaYContadoresSiguenCadaCambioConBusqueda) {
    Mundo m;
    m.cargar({venta(u"a"_s, [](Venta& v) { v.nombreClienteMostrador = u"Ana"_s; }),
              venta(u"b"_s, [](Venta& v) {
                  v.nombreClienteMostrador = u"Beto"_s;
                  v.estadoVenta = EstadoVenta::pagada;
              })});
    PedidosProvider& p = *m.p;
    p.setFiltroTexto(u"beto"_s);
    EXPECT_EQ(ids(p.ventasFiltradas()), QStringList{u"b"_s});
    // The count by service kind follows the search, unlike the tab badges: 1 of the 2 orders.
    EXPECT_EQ(p.countForTipo(FiltroTipoServicio::todos), 1);
    // The same two orders come back, renamed: the search reads the new names.
    m.repo.porNegocio[u"neg"_s] = {venta(u"a"_s, [](Venta& v) { v.nombreClienteMostrador = u"Beto"_s; }),
                                   venta(u"b"_s, [](Venta& v) {
                                       v.nombreClienteMostrador = u"Carla"_s;
                                       v.estadoVenta = EstadoVenta::pagada;
                                   })};
    await(p.refresh());
    // Now "a" is the one called Beto. The number of orders and the number of matches are the same
    // as before the refresh, so a result cached by size would still show "b".
    EXPECT_EQ(ids(p.ventasFiltradas()), QStringList{u"a"_s});
    EXPECT_EQ(p.countForTipo(FiltroTipoServicio::todos), 1);
    // A filter other than the search narrows what the search already found.
    p.setFiltroTexto(QString());
    p.toggleSoloPorCobrar();
    EXPECT_EQ(ids(p.ventasFiltradas()), QStringList{u"a"_s});
    // This toggle does narrow the tab badges, which a search does not: "b" is a paid counter order
    // and drops out, leaving 1 of 2.
    EXPECT_EQ(p.countFor(PedidosTab::todos), 1);
    p.toggleSoloPorCobrar();
    EXPECT_EQ(p.countFor(PedidosTab::todos), 2);
    p.setTab(PedidosTab::porCobrar);
    p.setFiltroTexto(u"carla"_s);
    EXPECT_TRUE(p.ventasFiltradas().isEmpty());
    p.setTab(PedidosTab::todos);
    EXPECT_EQ(ids(p.ventasFiltradas()), QStringList{u"b"_s});
    // The catalogue decides the service kinds: a car-wash product moves an order between them.
    Producto lavado;
    lavado.id = u"p-lav"_s;
    lavado.modalidadServicio = u"autolavado"_s;
    DetalleVenta d;
    d.idDetalle = u"d"_s;
    d.idProducto = u"p-lav"_s;
    d.cantidad = 1;
    // Index 1 is order "b". The product line reaches the provider with the next refresh, but its
    // service kind stays unknown until the catalogue holds the product, hence the 0 below.
    m.repo.porNegocio[u"neg"_s][1].detalles = {d};
    await(p.refresh());
    p.setFiltroTexto(QString());
    EXPECT_EQ(p.countForTipo(FiltroTipoServicio::autolavado), 0);
    // Only the catalogue changes, with no new read of the orders, and the count must go from 0 to
    // 1.
    p.syncCatalogo({lavado}, {});
    EXPECT_EQ(p.countForTipo(FiltroTipoServicio::autolavado), 1);
    p.setFiltroTipoServicio(FiltroTipoServicio::autolavado);
    EXPECT_EQ(ids(p.ventasFiltradas()), QStringList{u"b"_s});
}

TEST(PedidosProvider, SoloPorCobrarYContadoresDeEntrega) {
    Mundo m;
    m.cargar({venta(u"a"_s,
                    [](Venta& v) {  // pick-up with a fee: delivery for the toggle, pick-up for the counter
                        v.tipoEntrega = TipoEntrega::llevar;
                        v.subTipoEntrega = u"pasa"_s;
                        v.costoEnvio = 20;
                        v.estadoVenta = EstadoVenta::pagada;
                    }),
              venta(u"b"_s, [](Venta& v) { v.estadoVenta = EstadoVenta::pagada; }),
              venta(u"c"_s,
                    [](Venta& v) {
                        // Neither sub-type nor fee: the address alone makes this the one order in
                        // countDomicilioTotal.
                        v.tipoEntrega = TipoEntrega::llevar;
                        v.direccionEntregaSnapshot = u"Calle 1"_s;
                    })});
    EXPECT_EQ(m.p->countDomicilioTotal(), 1);
    EXPECT_EQ(m.p->countParaLlevarPasa(), 1);
    m.p->toggleSoloPorCobrar();
    // "a" stays although it is paid, and "b", a paid counter order, goes. "c" stays because it is
    // unpaid.
    EXPECT_EQ(ids(m.p->ventasFiltradas()), (QStringList{u"a"_s, u"c"_s}));
}

TEST(PedidosProvider, TotalDelDiaYSesionAutomatica) {
    Mundo m;
    CorteCaja abierta{.idCorte = u"c2"_s, .totalEfectivo = 50};
    CorteCaja cerrada{.idCorte = u"c1"_s, .estado = CorteCajaEstado::cerrada};
    // What each order adds to the figure: the paid one 250 - 30 of fee = 220, the credit one only
    // the 40 received, the unpaid one its advance of 60, and the cancelled one nothing despite its
    // 999.
    m.cargar({venta(u"pagada"_s,
                    [](Venta& v) {
                        v.estadoVenta = EstadoVenta::pagada;
                        v.total = 250;
                        v.costoEnvio = 30;
                        v.idCorte = u"c2"_s;
                    }),
              venta(u"credito"_s,
                    [](Venta& v) {
                        v.estadoVenta = EstadoVenta::pagada;
                        v.metodoPago = MetodoPago::credito;
                        v.montoPagado = 40;
                        v.idCorte = u"c2"_s;
                    }),
              venta(u"abono-otra"_s,
                    [](Venta& v) {
                        v.montoPagado = 60;
                        v.idCorte = u"c1"_s;
                    }),
              venta(u"cancelada"_s,
                    [](Venta& v) {
                        v.estadoVenta = EstadoVenta::cancelada;
                        v.montoPagado = 999;
                    })});
    EXPECT_DOUBLE_EQ(m.p->totalDelDia(), 220 + 40 + 60);

    class CortesRepo : public StubCortesCajaRepository {
    public:
        QList<CorteCaja> lista;
        QCoro::Task<QList<CorteCaja>> getCortesDelDia(QDate, QString, std::optional<QString>) override {
            QList<CorteCaja> copia = lista;  // the answer is moved out of the coroutine
            co_return copia;
        }
    } cortes;
    cortes.lista = {cerrada};
    await(m.p->cargarCortesDelDia(cortes, u"neg"_s, u"u"_s, true));
    EXPECT_FALSE(m.p->state().idCorteSeleccionado);  // every session closed: all
    // Both c2 and c3 are open and the closed c1 comes first, so c2 is chosen only if closed
    // sessions are skipped and list order decides.
    cortes.lista = {cerrada, abierta, CorteCaja{.idCorte = u"c3"_s}};
    await(m.p->cargarCortesDelDia(cortes, u"neg"_s, u"u"_s, true));
    EXPECT_EQ(m.p->state().idCorteSeleccionado, u"c2"_s);  // the first open one

    // An unpaid order of another session stays listed and counted, not in the figure.
    EXPECT_TRUE(ids(m.p->ventasFiltradas()).contains(u"abono-otra"_s));
    EXPECT_EQ(m.p->countFor(PedidosTab::todos), 3);
    // The advance of 60 belongs to session c1, so with c2 selected 320 becomes 260.
    EXPECT_DOUBLE_EQ(m.p->totalDelDia(), 220 + 40);

    // "All" chosen by the user survives reloads of the day; a new day resets it.
    m.p->setCorteSeleccionado(std::nullopt);
    await(m.p->cargarCortesDelDia(cortes, u"neg"_s, u"u"_s, true));
    EXPECT_FALSE(m.p->state().idCorteSeleccionado);
    EXPECT_DOUBLE_EQ(m.p->totalDelDia(), 320);  // sessions add 50 < orders
    await(m.p->setFechaSeleccionada(Clock::now().addDays(-1)));
    await(m.p->cargarCortesDelDia(cortes, u"neg"_s, u"u"_s, true));
    EXPECT_EQ(m.p->state().idCorteSeleccionado, u"c2"_s);
}

TEST(PedidosProvider, CatalogoSinLavadoDevuelveElFiltroATodos) {
    Mundo m;
    Producto lavado;
    lavado.id = u"p-lav"_s;
    lavado.modalidadServicio = u"autolavado"_s;
    m.cargar({venta(u"a"_s)});
    m.p->syncCatalogo({lavado}, {});
    m.p->setFiltroTipoServicio(FiltroTipoServicio::autolavado);
    EXPECT_EQ(m.p->state().filtroTipoServicio, FiltroTipoServicio::autolavado);
    EXPECT_EQ(m.avisos([&] { m.p->syncCatalogo({lavado}, {}); }), 0);  // unchanged: silent
    // An empty catalogue has no car-wash product, so a filter on that kind cannot stay selected.
    m.p->syncCatalogo({}, {});
    EXPECT_EQ(m.p->state().filtroTipoServicio, FiltroTipoServicio::todos);
}

// --- Loading -----------------------------------------------------------------

TEST(PedidosProvider, PaginasDe250) {
    Mundo m;
    m.cargar(muchas(260, u"v"_s));
    // A full page of 250 means there may be more. The second read brings only 10, and that short
    // page ends the paging.
    EXPECT_EQ(m.p->ventas().size(), 250);
    EXPECT_TRUE(m.p->state().hayMas);
    EXPECT_TRUE(m.timer->isActive());
    EXPECT_EQ(m.timer->period, std::chrono::milliseconds(15000));
    await(m.p->cargarSiguientePagina());
    EXPECT_EQ(m.p->ventas().size(), 260);
    EXPECT_FALSE(m.p->state().hayMas);
    EXPECT_FALSE(m.p->state().cargandoMas);
    EXPECT_EQ(m.repo.pedidos.last(), (std::pair<int, int>{250, 250}));
    // A later poll re-reads as many as are loaded, from the start.
    m.timer->tick();
    // tick() returns nothing to wait for, so the event loop runs for a while to let the poll
    // finish.
    pump(std::chrono::milliseconds(50));
    EXPECT_EQ(m.repo.pedidos.last(), (std::pair<int, int>{260, 0}));
    // Repeating start reloads the first page in place.
    await(m.p->start(u"neg"_s));
    EXPECT_EQ(m.p->ventas().size(), 250);
    EXPECT_EQ(m.p->status(), PedidosStatus::loaded);
}

TEST(PedidosProvider, PollCambiaSoloCuandoAlgoCambia) {
    Mundo m;
    QList<Venta> dia = muchas(3, u"v"_s);
    m.cargar(dia);
    // Unchanged: no notice (an idle list does not repaint).
    EXPECT_EQ(m.avisos([&] {
        m.timer->tick();
        pump(std::chrono::milliseconds(50));
    }),
              0);
    // One paid amount moves: one notice, and an order no longer in the window stays at the end.
    QList<Venta> nueva = {dia[1].copyWith({.montoPagado = 30.0}), dia[2]};
    // v0 is missing from the new answer and v1 has a payment. The merged list has the fresh orders
    // first and then the one kept, so index 0 is now v1.
    m.repo.porNegocio[u"neg"_s] = nueva;
    EXPECT_EQ(m.avisos([&] {
        m.timer->tick();
        pump(std::chrono::milliseconds(50));
    }),
              1);
    EXPECT_EQ(ids(m.p->ventas()), (QStringList{u"v1"_s, u"v2"_s, u"v0"_s}));
    EXPECT_DOUBLE_EQ(m.p->ventas()[0].montoPagado, 30.0);
    // A failed poll keeps the list and the status.
    m.repo.fallar = true;
    m.timer->tick();
    pump(std::chrono::milliseconds(50));
    EXPECT_EQ(m.p->status(), PedidosStatus::loaded);
    EXPECT_EQ(m.p->state().error, u"sin conexión"_s);
    EXPECT_EQ(m.p->ventas().size(), 3);
}

TEST(PedidosProvider, TickDuranteUnPollNoApilaOtro) {
    Mundo m;
    m.cargar(muchas(2, u"v"_s));
    // Set after the first load, so only the polls are slow. Each pump of 400 ms is longer than the
    // 200 ms answer.
    m.repo.demora[u"neg"_s] = 200;
    const int antes = m.repo.llamadas;
    m.timer->tick();
    m.timer->tick();
    m.timer->tick();
    pump(std::chrono::milliseconds(400));
    // Reads are counted as they begin, so a second poll stacked on the first would already show
    // here. The tick after the pump checks that polling is not blocked for good.
    EXPECT_EQ(m.repo.llamadas, antes + 1);
    m.timer->tick();
    pump(std::chrono::milliseconds(400));
    EXPECT_EQ(m.repo.llamadas, antes + 2);
}

TEST(PedidosProvider, ResultadoDeOtroNegocioSeDescarta) {
    Mundo m;
    m.repo.porNegocio[u"lento"_s] = muchas(2, u"lento-"_s);
    m.repo.porNegocio[u"rapido"_s] = muchas(1, u"rapido-"_s);
    m.repo.demora[u"lento"_s] = 200;
    // Not awaited: the slow read has to be pending when the other business is started. The task is
    // kept in a variable, and the pump below lets its late answer arrive and be dropped.
    auto primera = m.p->start(u"lento"_s);
    await(m.p->start(u"rapido"_s));
    pump(std::chrono::milliseconds(400));
    EXPECT_EQ(ids(m.p->ventas()), QStringList{u"rapido-0"_s});
    EXPECT_EQ(m.p->state().idNegocio, u"rapido"_s);
    // A past day stops polling; today starts it again.
    await(m.p->setFechaSeleccionada(Clock::now().addDays(-2)));
    EXPECT_FALSE(m.timer->isActive());
    await(m.p->setFechaSeleccionada(Clock::now()));
    EXPECT_TRUE(m.timer->isActive());
    m.p->stop();
    EXPECT_FALSE(m.timer->isActive());
    EXPECT_TRUE(m.p->ventas().isEmpty());
}

TEST(PedidosProvider, CancelarSinNegocioFallaYMetodoRechazadoNoCambiaNada) {
    Mundo m;
    // Nothing has been started, so there is no business to cancel for and the call throws.
    EXPECT_THROW(await(m.p->cancelarVenta(u"v0"_s)), std::runtime_error);
    m.cargar(muchas(1, u"v"_s));
    m.repo.fallar = true;
    // A rejected change is reported as false, not as an exception, and the order in the list keeps
    // its empty payment method.
    EXPECT_FALSE(await(m.p->cambiarMetodoPago(u"v0"_s, MetodoPago::tarjeta)));
    EXPECT_FALSE(m.p->ventas()[0].metodoPago);
    m.repo.fallar = false;
    EXPECT_TRUE(await(m.p->cambiarMetodoPago(u"v0"_s, MetodoPago::tarjeta)));
    EXPECT_EQ(m.p->ventas()[0].metodoPago, MetodoPago::tarjeta);
}

}  // namespace
