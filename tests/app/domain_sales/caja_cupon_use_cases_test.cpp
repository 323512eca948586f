/*
 * Tests closing a cash register and creating, editing and deleting coupons, against fakes that log
 * their calls. Closing reads the sales totals, then the movements, and only then writes the
 * adjusted amounts, so a failed read must leave the register open. Coupon operations validate
 * before they write, and the logs prove that a refused coupon never reaches the repository.
 * Expected messages are compared word for word, which also pins the order of the checks.
 */
#include <gtest/gtest.h>

#include "domain/errors/argument_exception.h"
#include "domain/errors/state_exception.h"
#include "domain/usecases/cerrar_caja_use_case.h"
#include "domain/usecases/crear_cupon_use_case.h"
#include "domain/usecases/editar_cupon_use_case.h"
#include "domain/usecases/eliminar_cupon_use_case.h"
#include "repository_stubs.h"
#include "test_support.h"
#include "case_names.h"

using testing_support::await;

namespace {

// Without a subtype the field is left untouched, so a movement that has none differs from one
// carrying some text.
MovimientoCaja mov(TipoMovimientoCaja tipo, double monto, const char* metodo, const char* subtipo = nullptr) {
    MovimientoCaja m;
    m.tipo = tipo;
    m.monto = monto;
    m.metodoPago = QString::fromLatin1(metodo);
    if (subtipo) m.subtipoSalida = QString::fromLatin1(subtipo);
    return m;
}

class FakeCortes : public StubCortesCajaRepository {
public:
    // Calls are logged before a fake read can throw, so the list also shows attempts that failed.
    QStringList llamadas;
    bool fallaTotales = false;
    bool fallaMovimientos = false;
    double efectivo = 0, tarjeta = 0, transferencia = 0;

    QCoro::Task<TotalesVentasCorte> getTotalesVentasCorte(QString) override {
        llamadas << QStringLiteral("totales");
        if (fallaTotales) throw std::runtime_error("sin red");
        // The last three numbers are the cash, card and transfer sales that the movements below
        // then adjust.
        co_return TotalesVentasCorte{3, 0, 1000, 500, 200};
    }
    QCoro::Task<QList<MovimientoCaja>> getMovimientos(QString) override {
        llamadas << QStringLiteral("movimientos");
        if (fallaMovimientos) throw std::runtime_error("sin red");
        // Cash works out as 1000 + 100 - 80 = 1020. The cash refund of 20, marked "ajuste_venta",
        // is not taken off, or the result would be 1000.
        co_return QList<MovimientoCaja>{
            mov(TipoMovimientoCaja::entrada, 100, "efectivo"), mov(TipoMovimientoCaja::entrada, 50, "tarjeta"),
            mov(TipoMovimientoCaja::entrada, 30, "credito"), mov(TipoMovimientoCaja::salida, 80, "efectivo"),
            mov(TipoMovimientoCaja::salida, 60, "transferencia"),
            mov(TipoMovimientoCaja::reembolso, 20, "efectivo", "ajuste_venta"),
            mov(TipoMovimientoCaja::reembolso, 15, "tarjeta")};
    }
    // Keeps the amounts it is given, in the order cash, card, transfer, so that a test can check
    // what would have been stored.
    QCoro::Task<CorteCaja> cerrarCaja(QString idCorte, double e, double t, double tr, std::optional<QJsonObject>) override {
        llamadas << QStringLiteral("cerrar");
        efectivo = e;
        tarjeta = t;
        transferencia = tr;
        CorteCaja c;
        c.idCorte = idCorte;
        c.estado = CorteCajaEstado::cerrada;
        co_return c;
    }
};

TEST(CerrarCajaUseCase, TotalsAdjustedByMovements) {
    FakeCortes repo;
    // The use case is a temporary that lives until the end of this full expression. Awaiting
    // inside the same expression keeps it alive while its coroutine runs.
    const CorteCaja c = await(CerrarCajaUseCase(repo).call({QStringLiteral("c1")}));
    EXPECT_EQ(c.estado, CorteCajaEstado::cerrada);
    EXPECT_EQ(repo.llamadas, (QStringList{QStringLiteral("totales"), QStringLiteral("movimientos"), QStringLiteral("cerrar")}));
    // Card refunds and entries of an unknown method count nowhere.
    EXPECT_DOUBLE_EQ(repo.efectivo, 1020);
    // Card is 500 + 50 = 550, leaving the 15 refund aside, and transfer is 200 - 60 = 140.
    EXPECT_DOUBLE_EQ(repo.tarjeta, 550);
    EXPECT_DOUBLE_EQ(repo.transferencia, 140);
}

TEST(CerrarCajaUseCase, NothingIsClamped) {
    // With no sales at all, outgoing movements alone drive the totals below zero. The result must
    // stay -40 so that a shortfall remains visible instead of being raised to 0.
    const auto t = CerrarCajaUseCase::calcularTotales(TotalesVentasCorte{},
        {mov(TipoMovimientoCaja::salida, 40, "efectivo"), mov(TipoMovimientoCaja::salida, 10, "transferencia")});
    EXPECT_DOUBLE_EQ(t.efectivo, -40);
    EXPECT_DOUBLE_EQ(t.transferencia, -10);
    EXPECT_DOUBLE_EQ(t.tarjeta, 0);
}

TEST(CerrarCajaUseCase, AFailedReadDoesNotClose) {
    // Each pass makes exactly one of the two reads fail, with a new fake so that calls from the
    // first pass cannot leak into the second.
    for (bool totales : {true, false}) {
        FakeCortes repo;
        repo.fallaTotales = totales;
        repo.fallaMovimientos = !totales;
        EXPECT_THROW(await(CerrarCajaUseCase(repo).call({QStringLiteral("c1")})), std::runtime_error);
        EXPECT_FALSE(repo.llamadas.contains(QStringLiteral("cerrar")));
    }
}

class FakeMarketing : public StubMarketingRepository {
public:
    // Creating logs the code and the other two log the id, so an entry shows both the operation
    // and the coupon it was given.
    QStringList llamadas;
    QCoro::Task<> crearCupon(Cupon c) override { llamadas << QStringLiteral("crear:") + c.codigo; co_return; }
    QCoro::Task<> editarCupon(Cupon c) override { llamadas << QStringLiteral("editar:") + c.idCupon; co_return; }
    QCoro::Task<> eliminarCupon(QString id) override { llamadas << QStringLiteral("eliminar:") + id; co_return; }
};

Cupon cupon(const char* id, const char* codigo, double valor, int stockMaximo, int usado = 0) {
    Cupon c;
    c.idCupon = QString::fromLatin1(id);
    c.codigo = QString::fromLatin1(codigo);
    c.valor = valor;
    c.stockMaximo = stockMaximo;
    c.stockUsado = usado;
    return c;
}

// Returns the message of an AppException, or a null string if nothing was thrown. QString treats
// null and empty as equal, so an empty expected text means success. Exceptions of other types pass
// through and fail the test.
template <typename F>
QString error(F f) {
    try {
        f();
    } catch (const AppException& e) {
        return e.message();
    }
    return {};
}

struct CuponCase { const char* name; Cupon cupon; const char* crear; const char* editar; };
class CuponChecks : public ::testing::TestWithParam<CuponCase> {};
TEST_P(CuponChecks, RefusedBeforeWriting) {
    FakeMarketing repo;
    EXPECT_EQ(error([&] { await(CrearCuponUseCase(repo).call(GetParam().cupon)); }), QString::fromUtf8(GetParam().crear));
    EXPECT_EQ(error([&] { await(EditarCuponUseCase(repo).call(GetParam().cupon)); }), QString::fromUtf8(GetParam().editar));
    // Each empty expectation stands for a call that should write, so a valid coupon gives 2 log
    // entries and one refused by both gives 0. A write that happened before the check would raise
    // the count.
    const int escritos = (QString::fromUtf8(GetParam().crear).isEmpty() ? 1 : 0) +
                         (QString::fromUtf8(GetParam().editar).isEmpty() ? 1 : 0);
    EXPECT_EQ(repo.llamadas.size(), escritos) << GetParam().name;
}
// Only a truly empty code is refused; one made of spaces passes. The last coupon breaks every rule
// at once and so shows which check comes first: creating complains about the code, editing about
// the missing id.
INSTANTIATE_TEST_SUITE_P(Casos, CuponChecks, ::testing::Values(
    CuponCase{"valido", cupon("k", "DIEZ", 10, 5), "", ""},
    CuponCase{"codigo de espacios pasa", cupon("k", "   ", 10, 5), "", ""},
    CuponCase{"codigo vacio", cupon("k", "", 10, 5), "El código del cupón no puede estar vacío",
              "El código del cupón no puede estar vacío"},
    CuponCase{"valor cero", cupon("k", "X", 0, 5), "El valor del descuento debe ser mayor a 0",
              "El valor del descuento debe ser mayor a 0"},
    CuponCase{"stock cero", cupon("k", "X", 5, 0), "El stock máximo debe ser mayor a 0", "El stock máximo debe ser mayor a 0"},
    CuponCase{"sin id al editar", cupon("", "", 0, 0), "El código del cupón no puede estar vacío",
              "El ID del cupón no puede estar vacío al editar"}),
    testing_support::nombresDeCasos([](const auto& c) { return c.name; }));

TEST(EliminarCuponUseCase, UsedCouponsStay) {
    FakeMarketing repo;
    // A single use out of five is enough to block deletion, and it does so with StateException.
    EXPECT_THROW(await(EliminarCuponUseCase(repo).call(cupon("k", "X", 5, 5, 1))), StateException);
    EXPECT_EQ(error([&] { await(EliminarCuponUseCase(repo).call(cupon("", "X", 5, 5))); }),
              QStringLiteral("El ID del cupón no puede estar vacío"));
    EXPECT_TRUE(repo.llamadas.isEmpty());
    // The same coupon with no uses is deleted, which shows that the use count caused the first
    // refusal.
    await(EliminarCuponUseCase(repo).call(cupon("k", "X", 5, 5, 0)));
    EXPECT_EQ(repo.llamadas, QStringList{QStringLiteral("eliminar:k")});
}

}  // namespace
