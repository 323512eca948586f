// The credit holder over a scripted repository: which answers it keeps when loads
// overlap or fail, how it filters and orders the debtors, and what a refused write does.
#include <gtest/gtest.h>

#include <QtCore/QTimer>

#include <QCoro/QCoroTimer>

#include <stdexcept>

#include "presentation/providers/creditos/creditos_provider.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// Runs the credit holder without any back end: RepositorioGuion answers from fields the test fills
// in, and the tests look at the holder's lists, selection, totals and change signals. The script
// is consumed by call order, one entry per portfolio load, and a delay on an entry makes an
// earlier load finish after a later one. cuenta() builds the accounts for those answers, with the
// key doubling as the name so that results can be compared by key alone.
CreditoCliente cuenta(const QString& clave, double saldo, std::optional<QString> telefono = std::nullopt,
                      const QString& folioVale = QString()) {
    CreditoCliente c;
    c.clave = clave;
    c.clienteNombre = clave;
    c.clienteTelefono = std::move(telefono);
    c.saldo = saldo;
    DeudaItem d;
    d.idVenta = clave + u"-v"_s;
    // The ticket folio is a 1 followed by the whole part of the balance: 30 gives "130". The folio
    // search relies on this.
    d.folio = u"1%1"_s.arg(int(saldo));
    d.total = saldo;
    d.saldo = saldo;
    c.deudas = {d};
    if (!folioVale.isEmpty()) {
        ValeCliente v;
        v.folio = folioVale;
        // The voucher's 10 is not added to c.saldo, so a total that includes vouchers comes out
        // higher than the sum of the balances.
        v.monto = 10;
        c.vales = {v};
    }
    c.fechaReferencia = QDateTime::currentDateTime();
    return c;
}

// Answers what the test put in, after the delay the test set for that call.
class RepositorioGuion : public CreditosRepository {
public:
    // The tests fill this by position, as in {{}, 0, true}, so the field order must stay:
    // accounts, delay, failure.
    struct Respuesta {
        QList<CreditoCliente> clientes;
        int demoraMs = 0;
        bool falla = false;
    };
    QList<Respuesta> cargas;  // one per getCarteraClientes, in order
    QList<EmpleadoCartera> empleados;
    std::optional<CreditoCliente> porTelefono;
    // Serves both as the position in cargas and as the count of loads made. Set it back to 0 when
    // the script is replaced.
    int llamadasCartera = 0;
    bool rechazarEscritura = false;

    QCoro::Task<QList<CreditoCliente>> getCarteraClientes(QString) override {
        // The counter moves before any wait, so overlapping calls take different entries. Calls
        // past the end repeat the last entry, and an empty script answers an empty list. r is a
        // copy, so the answer survives a change of cargas during the delay.
        const Respuesta r = cargas.value(llamadasCartera++, cargas.isEmpty() ? Respuesta{} : cargas.last());
        if (r.demoraMs) co_await QCoro::sleepFor(std::chrono::milliseconds(r.demoraMs));
        // Thrown after the delay, so an entry can describe a load that is slow and also fails.
        if (r.falla) throw std::runtime_error("sin red");
        co_return r.clientes;
    }
    QCoro::Task<std::optional<CreditoCliente>> getClienteCreditoPorTelefono(QString, QString) override {
        co_return porTelefono;
    }
    QCoro::Task<QList<EmpleadoCartera>> getCarteraEmpleados(QString) override { co_return empleados; }
    QCoro::Task<ResultadoAbonoCredito> registrarAbonoGeneralCliente(CreditoCliente, Abono) override {
        // Thrown inside the coroutine, so the refusal reaches the caller when the task is awaited
        // and not at the call itself.
        if (rechazarEscritura) throw std::runtime_error("El monto no puede superar el saldo pendiente.");
        co_return ResultadoAbonoCredito{};
    }
    QCoro::Task<ResultadoAbonoCredito> registrarAbonoValeCliente(QString, QString, Abono) override { co_return {}; }
    QCoro::Task<ResultadoAbonoCredito> registrarAbonoCliente(QString, Abono) override { co_return {}; }
    QCoro::Task<ValeCliente> crearValeCliente(NuevoVale) override { co_return {}; }
    QCoro::Task<> actualizarLimiteCreditoCliente(QString, QString, double) override { co_return; }
    QCoro::Task<CreditoEmpleado> registrarMovimientoEmpleado(MovimientoEmpleado) override { co_return {}; }
    QCoro::Task<> eliminarMovimientoEmpleado(QString, QString) override { co_return; }
};

// Keeps the order of the list, so one comparison checks both which accounts are there and how they
// are sorted.
QStringList clavesDeLista(const QList<CreditoCliente>& lista) {
    QStringList out;
    for (const CreditoCliente& c : lista) out.append(c.clave);
    return out;
}

}  // namespace

TEST(CreditosProvider, UnaCargaFallidaConservaLasListasYUnaSinNegocioNoHaceNada) {
    RepositorioGuion repo;
    repo.cargas = {{{cuenta(u"a"_s, 10)}}, {{}, 0, true}};
    CreditosProvider p(repo);
    int avisos = 0;
    QObject::connect(&p, &CreditosProvider::changed, [&] { ++avisos; });
    await(p.cargarCartera(QString()));
    // A load without business gives no signal. It must not take a script entry either, or the next
    // load would get the failing one.
    EXPECT_EQ(avisos, 0);
    await(p.cargarCartera(u"n1"_s));
    // This load fails, yet the await does not throw: the holder absorbs the error, keeps "a" and
    // ends its loading state.
    await(p.cargarCartera(u"n1"_s));
    EXPECT_EQ(clavesDeLista(p.clientes()), QStringList{u"a"_s});
    EXPECT_FALSE(p.isLoading());
}

TEST(CreditosProvider, LaCargaReeligeLaCuentaPorClaveYConservaLaElegidaMientrasCorria) {
    RepositorioGuion repo;
    // Three loads in order: both accounts, then "b" alone, then "b" alone after 50 ms. The last
    // delay leaves time for a phone search while the load runs.
    repo.cargas = {{{cuenta(u"a"_s, 10), cuenta(u"b"_s, 20)}}, {{cuenta(u"b"_s, 5)}}, {{cuenta(u"b"_s, 5)}, 50}};
    CreditosProvider p(repo);
    await(p.cargarCartera(u"n1"_s));
    p.seleccionarCliente(p.clientes()[0]);
    await(p.cargarCartera(u"n1"_s));  // "a" was settled
    // The selection is matched by key against the new list; "a" is no longer in it, so nothing
    // stays selected.
    EXPECT_FALSE(p.clienteSeleccionado().has_value());

    // A registered customer without debts found by phone while a load runs stays shown.
    repo.porTelefono = cuenta(u"cli_sin_deuda"_s, 0, u"5512345678"_s);
    auto carga = p.cargarCartera(u"n1"_s);
    await(p.buscarClientePorTelefono(u"n1"_s, u"5512345678"_s));
    // The task can be moved but not copied. When it ends, its list lacks the account found by
    // phone, but that account was chosen after the load began and must stay.
    await(std::move(carga));
    ASSERT_TRUE(p.clienteSeleccionado().has_value());
    EXPECT_EQ(p.clienteSeleccionado()->clave, u"cli_sin_deuda"_s);
}

TEST(CreditosProvider, UnaCargaViejaQueTerminaDespuesNoPisaLaNuevaNiLaDeOtroNegocio) {
    RepositorioGuion repo;
    repo.cargas = {{{cuenta(u"vieja"_s, 1)}, 80}, {{cuenta(u"nueva"_s, 2)}, 0}};
    CreditosProvider p(repo);
    auto vieja = p.cargarCartera(u"n1"_s);
    auto nueva = p.cargarCartera(u"n1"_s);
    // The newer load is awaited first and the older one, 80 ms slow, after it, so the stale answer
    // arrives when the fresh one is already in place.
    await(std::move(nueva));
    await(std::move(vieja));
    EXPECT_EQ(clavesDeLista(p.clientes()), QStringList{u"nueva"_s});
    EXPECT_FALSE(p.isLoading());

    repo.cargas = {{{cuenta(u"de_n1"_s, 1)}, 80}, {{cuenta(u"de_n2"_s, 1)}, 0}};
    // Without this the next two loads would be calls 2 and 3, past the end of the new script, and
    // both would get the entry for "n2".
    repo.llamadasCartera = 0;
    auto otra = p.cargarCartera(u"n1"_s);
    await(p.cargarCartera(u"n2"_s));
    await(std::move(otra));
    EXPECT_EQ(p.idNegocio(), u"n2"_s);
    EXPECT_EQ(clavesDeLista(p.clientes()), QStringList{u"de_n2"_s});
    p.limpiar();
    EXPECT_TRUE(p.clientes().isEmpty());
    EXPECT_TRUE(p.idNegocio().isEmpty());
}

TEST(CreditosProvider, BusquedaPorFolioYOrdenes) {
    RepositorioGuion repo;
    repo.cargas = {{{cuenta(u"sin_tel"_s, 30), cuenta(u"ana"_s, 10, u"555"_s, u"EF-001"_s),
                     cuenta(u"beto"_s, 20, u"111"_s, u"EF-002"_s)}}};
    CreditosProvider p(repo);
    await(p.cargarCartera(u"n1"_s));
    EXPECT_EQ(clavesDeLista(p.clientesFiltrados()), (QStringList{u"sin_tel"_s, u"beto"_s, u"ana"_s}));  // largest debt first
    p.setOrden(u"telefono"_s);
    // An account without phone sorts ahead, then "111" before "555".
    EXPECT_EQ(clavesDeLista(p.clientesFiltrados()), (QStringList{u"sin_tel"_s, u"beto"_s, u"ana"_s}));
    p.setOrden(u"menor_monto"_s);
    p.setSearchQuery(u"ef-00"_s);
    // The search ignores case and looks into voucher folios: "ef-00" is in EF-001 and EF-002,
    // while sin_tel has no voucher.
    EXPECT_EQ(clavesDeLista(p.clientesFiltrados()), (QStringList{u"ana"_s, u"beto"_s}));
    p.setSearchQuery(u"13"_s);  // part of the ticket folio "130"
    EXPECT_EQ(clavesDeLista(p.clientesFiltrados()), QStringList{u"sin_tel"_s});
    EXPECT_EQ(p.totalClientesDeudores(), 3);
    // Balances of 30, 10 and 20 plus two vouchers of 10 make 80. Both totals cover the whole
    // portfolio although the search shows one account.
    EXPECT_DOUBLE_EQ(p.totalCarteraClientes(), 80);
}

TEST(CreditosProvider, TotalesDeEmpleados) {
    RepositorioGuion repo;
    EmpleadoCartera debe;
    debe.id = u"e1"_s;
    debe.totalCargos = 300;
    debe.totalAbonos = 100;
    CreditoEmpleado consumo;
    consumo.tipo = u"cargo"_s;
    consumo.subtipo = u"consumo"_s;
    consumo.monto = 300;
    debe.movimientos = {consumo};
    EmpleadoCartera aFavor;
    aFavor.id = u"e2"_s;
    aFavor.totalCargos = 50;
    aFavor.totalAbonos = 80;
    // The employee in credit is listed first on purpose: the last check then shows that the holder
    // puts the debtor ahead.
    repo.empleados = {aFavor, debe};
    CreditosProvider p(repo);
    await(p.cargarCartera(u"n1"_s));
    // Balances are 300 - 100 = 200 and 50 - 80 = -30. The negative one is not netted, or the total
    // would be 170.
    EXPECT_DOUBLE_EQ(p.totalCarteraEmpleados(), 200);
    EXPECT_EQ(p.totalEmpleadosConDeuda(), 1);
    EXPECT_DOUBLE_EQ(p.totalConsumosEmpleados(), 300);
    EXPECT_EQ(p.empleadosFiltrados().first().id, u"e1"_s);
}

TEST(CreditosProvider, UnaEscrituraRechazadaAvisaYNoRecarga) {
    RepositorioGuion repo;
    repo.rechazarEscritura = true;
    CreditosProvider p(repo);
    int avisos = 0;
    QObject::connect(&p, &CreditosProvider::changed, [&] { ++avisos; });
    CreditosRepository::Abono abono;
    abono.idNegocio = u"n1"_s;
    try {
        await(p.registrarAbonoGeneralCliente(cuenta(u"a"_s, 10), abono));
        ADD_FAILURE() << "the refusal did not reach the caller";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "El monto no puede superar el saldo pendiente.");
    }
    // The holder signals twice even for a refused write, and the zero below shows that it asked
    // for no reload.
    EXPECT_EQ(avisos, 2);
    EXPECT_EQ(repo.llamadasCartera, 0);
}
