/*
 * Runs the create, edit and charge use cases against an in-memory repository and checks what
 * reaches it. FakeVentas counts creations and edits and keeps the arguments of the last charge, so
 * a test can prove both that a refused request never got to the repository and that an accepted
 * one arrived with the right amounts. Each parameterised run builds its own fake, because counts
 * and the stored charge are never reset.
 */
#include <gtest/gtest.h>

#include "domain/errors/carrito_vacio_exception.h"
#include "domain/errors/cliente_requerido_exception.h"
#include "domain/errors/fecha_agenda_requerida_exception.h"
#include "domain/errors/monto_insuficiente_exception.h"
#include "domain/errors/venta_rechazada_exception.h"
#include "domain/usecases/cobrar_pedido_use_case.h"
#include "domain/usecases/crear_pedido_use_case.h"
#include "domain/usecases/editar_pedido_use_case.h"
#include "repository_stubs.h"
#include "test_support.h"
#include "case_names.h"

using testing_support::await;

namespace {

// Holds the arguments of one cobrarPedido call. The fake fills it by position, so the field order
// has to match the initialiser there; swapped doubles would compile and mix up the amounts.
struct CobroRecibido {
    std::optional<QString> idCorte;
    QString idVenta;
    MetodoPago metodo;
    double cambio = 0, recibido = 0, redondeo = 0, descuento = 0;
    std::optional<QString> idCupon;
    std::optional<double> total;
};

// Calls other than the three overridden here still end in the std::logic_error of the base stub,
// which exposes a use case that touches more than expected.
class FakeVentas : public StubVentasRepository {
public:
    int creados = 0;
    int editados = 0;
    // Stays empty until a charge arrives, which is how a test proves that nothing was charged.
    std::optional<CobroRecibido> cobro;
    bool rechazar = false;

    // This is a coroutine, so the rejection travels inside the task and is rethrown on await. The
    // counter rises before the check, so a rejected attempt is counted too.
    QCoro::Task<Venta> crearPedido(VentaDraft draft) override {
        ++creados;
        if (rechazar) throw VentaRechazadaException(QStringLiteral("Sin cupo"));
        Venta v;
        v.idVenta = QStringLiteral("v1");
        v.total = draft.total;
        co_return v;
    }
    // Echoes the sale id and sets requiereRecobro, giving the caller two values that differ from a
    // default result and so show that it is passed on.
    QCoro::Task<EditarPedidoResultado> editarPedido(VentaDraft, QString, QString idVenta) override {
        ++editados;
        EditarPedidoResultado r;
        r.venta.idVenta = idVenta;
        r.requiereRecobro = true;
        co_return r;
    }
    QCoro::Task<> cobrarPedido(std::optional<QString> idCorte, QString idVenta, MetodoPago metodo, double cambio,
                               double recibido, double redondeo, double descuento, std::optional<QString> idCupon,
                               std::optional<double> total, std::optional<CobroPedidoExtra>) override {
        cobro = CobroRecibido{idCorte, idVenta, metodo, cambio, recibido, redondeo, descuento, idCupon, total};
        co_return;
    }
};

// Builds a draft with a total of 100 and the given number of blank lines; 0 lines gives the empty
// cart.
VentaDraft draft(TipoEntrega tipo, int lineas) {
    VentaDraft d;
    d.tipoEntrega = tipo;
    d.total = 100;
    for (int i = 0; i < lineas; ++i) d.detalles.append(DetalleVentaDraft{});
    return d;
}

enum class Esperado { ok, carrito, cliente, fecha };
struct DraftCase { const char* name; VentaDraft draft; Esperado esperado; };

// Takes the draft by value, changes that copy and returns it, so a case can be built inside a
// single expression.
VentaDraft con(VentaDraft d, std::function<void(VentaDraft&)> f) { f(d); return d; }

class DraftChecks : public ::testing::TestWithParam<DraftCase> {};

// Each case runs once through creation and once through editing, since both must apply the same
// checks. An accepted draft has to produce exactly one repository call and a refused one none.
TEST_P(DraftChecks, CreateAndEditRefuseBeforeTheRepository) {
    for (bool editar : {false, true}) {
        FakeVentas repo;
        auto run = [&] {
            if (editar)
                await(EditarPedidoUseCase(repo).call({GetParam().draft, QStringLiteral("n"), QStringLiteral("v")}));
            else
                await(CrearPedidoUseCase(repo).call(GetParam().draft));
        };
        switch (GetParam().esperado) {
        case Esperado::ok: EXPECT_NO_THROW(run()); break;
        case Esperado::carrito: EXPECT_THROW(run(), CarritoVacioException); break;
        case Esperado::cliente: EXPECT_THROW(run(), ClienteRequeridoException); break;
        case Esperado::fecha: EXPECT_THROW(run(), FechaAgendaRequeridaException); break;
        }
        EXPECT_EQ(repo.creados + repo.editados, GetParam().esperado == Esperado::ok ? 1 : 0) << GetParam().name;
    }
}

// The first case lacks lines as well as a client, yet expects the cart error, so the cart check
// has to come first. A client without an address is still refused for delivery. A date is demanded
// for agendar but not for llevar.
INSTANTIATE_TEST_SUITE_P(Casos, DraftChecks, ::testing::Values(
    DraftCase{"vacio domicilio", draft(TipoEntrega::domicilio, 0), Esperado::carrito},
    DraftCase{"domicilio sin direccion",
              con(draft(TipoEntrega::domicilio, 1), [](VentaDraft& d) { d.idCliente = QStringLiteral("c"); }),
              Esperado::cliente},
    DraftCase{"domicilio con textos vacios", con(draft(TipoEntrega::domicilio, 1), [](VentaDraft& d) {
                  // An empty QString still fills the optional. The check asks whether a value is
                  // present, not whether it has text, so this draft passes.
                  d.idCliente = QString();
                  d.idDireccion = QString();
              }), Esperado::ok},
    DraftCase{"agendar sin fecha", draft(TipoEntrega::agendar, 1), Esperado::fecha},
    DraftCase{"agendar con fecha", con(draft(TipoEntrega::agendar, 1),
                  [](VentaDraft& d) { d.agendadoPara = QDateTime(QDate(2026, 1, 1), QTime(9, 0)); }), Esperado::ok},
    DraftCase{"llevar sin fecha", draft(TipoEntrega::llevar, 1), Esperado::ok}),
    testing_support::nombresDeCasos([](const auto& c) { return c.name; }));

// The repository's exception must arrive with its own type, not wrapped or swallowed. Clearing the
// flag then shows the same fake succeeding, and the edit result comes back intact.
TEST(CrearPedidoUseCase, RepositoryErrorsPassThrough) {
    FakeVentas repo;
    repo.rechazar = true;
    EXPECT_THROW(await(CrearPedidoUseCase(repo).call(draft(TipoEntrega::local, 1))), VentaRechazadaException);
    repo.rechazar = false;
    EXPECT_EQ(await(CrearPedidoUseCase(repo).call(draft(TipoEntrega::local, 1))).idVenta, QStringLiteral("v1"));
    const EditarPedidoResultado r = await(EditarPedidoUseCase(repo).call(
        {draft(TipoEntrega::local, 1), QStringLiteral("n"), QStringLiteral("v7")}));
    EXPECT_EQ(r.venta.idVenta, QStringLiteral("v7"));
    EXPECT_TRUE(r.requiereRecobro);
}

// The first amounts are inputs; cambio and recibidoEnviado are the expected change and the
// expected amount handed to the repository. descuento sits last with a default so that rows
// without a coupon can leave it out.
struct CobroCase {
    const char* name;
    MetodoPago::Value metodo;
    double total, previo, redondeo, recibido;
    std::optional<double> envioEfectivo;
    double cambio, recibidoEnviado;
    double descuento = 0;  // a coupon's, taken off the amount due
};
class CobrarPedido : public ::testing::TestWithParam<CobroCase> {};

TEST_P(CobrarPedido, ChangeAndAmountSent) {
    const CobroCase c = GetParam();
    FakeVentas repo;
    // Designated initialisers must follow the declaration order of the request's members, so new
    // ones cannot be inserted just anywhere.
    const double cambio = await(CobrarPedidoUseCase(repo).call({
        .idVenta = QStringLiteral("v1"), .metodoPago = c.metodo, .montoRecibido = c.recibido,
        .redondeo = c.redondeo, .total = c.total, .idCorte = QStringLiteral("corte"),
        .idCupon = QStringLiteral("cup"), .costoEnvioEfectivo = c.envioEfectivo, .descuento = c.descuento,
        .montoPagadoPrevio = c.previo}));
    EXPECT_DOUBLE_EQ(cambio, c.cambio) << c.name;
    // Stops the test here if no charge was recorded, because the lines below dereference the
    // optional.
    ASSERT_TRUE(repo.cobro.has_value());
    EXPECT_DOUBLE_EQ(repo.cobro->cambio, c.cambio);
    EXPECT_DOUBLE_EQ(repo.cobro->recibido, c.recibidoEnviado) << c.name;
    // The total is forwarded undiminished, with discount and rounding as separate values: a coupon
    // of 50 on 250 still sends 250.
    EXPECT_EQ(repo.cobro->total, c.total);
    EXPECT_EQ(repo.cobro->redondeo, c.redondeo);
    EXPECT_EQ(repo.cobro->idCorte, QStringLiteral("corte"));
    EXPECT_EQ(repo.cobro->idCupon, QStringLiteral("cup"));
    EXPECT_EQ(repo.cobro->descuento, c.descuento);
    EXPECT_EQ(repo.cobro->metodo, c.metodo);
}

// The amount due is total minus prior payment, cash shipping and discount, plus rounding, and not
// below 0. With 250, 40 shipping and 0.5 rounding, 210.5 is due and 300 leaves 89.5 change. A card
// with 0 received sends the amount due, 200 after a coupon of 50, while a transfer of 100 is sent
// as it is. Credit sends 0 unchecked. 0.1 + 0.2 slightly exceeds 0.3 in binary, so cash needs a
// small tolerance and the change must come out as 0.
INSTANTIATE_TEST_SUITE_P(Casos, CobrarPedido, ::testing::Values(
    CobroCase{"efectivo", MetodoPago::efectivo, 250, 0, 0, 300, std::nullopt, 50, 300},
    CobroCase{"tarjeta", MetodoPago::tarjeta, 250, 0, 0, 0, std::nullopt, 0, 250},
    CobroCase{"transferencia corta", MetodoPago::transferencia, 250, 0, 0, 100, std::nullopt, 0, 100},
    CobroCase{"abono previo", MetodoPago::efectivo, 250, 100, 0, 150, std::nullopt, 0, 150},
    CobroCase{"envio en efectivo", MetodoPago::efectivo, 250, 0, 0.5, 300, 40.0, 89.5, 300},
    CobroCase{"previo mayor al total", MetodoPago::tarjeta, 100, 150, 0, 0, std::nullopt, 0, 0},
    CobroCase{"credito sin revisar", MetodoPago::credito, 250, 0, 0, 0, std::nullopt, 0, 0},
    CobroCase{"ruido de suma", MetodoPago::efectivo, 0.1 + 0.2, 0, 0, 0.3, std::nullopt, 0, 0.3},
    CobroCase{"cupon efectivo exacto", MetodoPago::efectivo, 250, 0, 0, 200, std::nullopt, 0, 200, 50},
    CobroCase{"cupon con cambio", MetodoPago::efectivo, 250, 0, 0, 250, std::nullopt, 50, 250, 50},
    CobroCase{"cupon tarjeta", MetodoPago::tarjeta, 250, 0, 0, 0, std::nullopt, 0, 200, 50}),
    testing_support::nombresDeCasos([](const auto& c) { return c.name; }));

TEST(CobrarPedidoUseCase, CashShortRaisesWithoutCharging) {
    FakeVentas repo;
    EXPECT_THROW(await(CobrarPedidoUseCase(repo).call({.idVenta = QStringLiteral("v"),
        .metodoPago = MetodoPago::efectivo, .montoRecibido = 200, .redondeo = 0, .total = 250})),
        MontoInsuficienteException);
    // One cent short is still short: the tolerance that lets 0.3 pay for 0.1 + 0.2 has to stay
    // below 0.01.
    EXPECT_THROW(await(CobrarPedidoUseCase(repo).call({.idVenta = QStringLiteral("v"),
        .metodoPago = MetodoPago::efectivo, .montoRecibido = 249.99, .redondeo = 0, .total = 250})),
        MontoInsuficienteException);
    EXPECT_FALSE(repo.cobro.has_value());
}

}  // namespace
