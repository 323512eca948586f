/*
 * Pins how the sale enums turn into stored text and back, and which wording the sale errors
 * produce. Some readers refuse unknown text with an ArgumentException, others fall back to a
 * default value, and the tests keep the two groups apart because switching a reader from one to
 * the other changes how existing rows load. messageOf turns a refusal into a string, so that a
 * check covers both the throw and its exact text.
 */
#include <gtest/gtest.h>

#include "domain/enums/estado_pedido.h"
#include "domain/enums/estado_venta.h"
#include "domain/enums/metodo_pago.h"
#include "domain/enums/tipo_entrega.h"
#include "domain/enums/tipo_movimiento_caja.h"
#include "domain/enums/tipo_tarifa_envio.h"
#include "domain/enums/corte_caja_estado.h"
#include "domain/enums/periodo_medicion_lavado.h"
#include "domain/errors/argument_exception.h"
#include "domain/errors/error_text.h"
#include "domain/errors/monto_insuficiente_exception.h"
#include "domain/errors/venta_no_cancelable_exception.h"
#include "domain/errors/venta_no_encontrada_exception.h"
#include "domain/errors/venta_rechazada_exception.h"
#include "case_names.h"

namespace {

// Runs the callable and returns the text of its ArgumentException. If nothing is thrown it returns
// a marker that matches no expected message, so the comparison fails; an exception of another type
// passes through and fails the test.
template <typename F>
QString messageOf(F f) {
    try {
        f();
    } catch (const ArgumentException& e) {
        return e.message();
    }
    return QStringLiteral("<sin error>");
}

// Reading back what was written must give the same value, which also requires that no two states
// share a stored text.
TEST(SaleEnums, StoredTextsRoundTrip) {
    for (auto v : {EstadoVenta::pendientePago, EstadoVenta::pagada, EstadoVenta::cancelada})
        EXPECT_EQ(EstadoVenta::fromDb(EstadoVenta(v).toDb()), v);
    // The cast relies on the enum values running from 0 without gaps, with cancelado as the last
    // one. A state declared after cancelado would not be visited.
    for (int i = 0; i <= EstadoPedido::cancelado; ++i) {
        const EstadoPedido v(static_cast<EstadoPedido::Value>(i));
        EXPECT_EQ(EstadoPedido::fromDb(v.toDb()), v);
    }
    // A round trip alone would still pass if both directions changed together, so these literals
    // fix the stored spelling: a capital, an accent with a space, and underscores.
    EXPECT_EQ(EstadoVenta(EstadoVenta::pagada).toDb(), QStringLiteral("Pagada"));
    EXPECT_EQ(EstadoPedido(EstadoPedido::enPreparacion).toDb(), QStringLiteral("en preparación"));
    EXPECT_EQ(EstadoPedido(EstadoPedido::repartidorEnPuerta).toDb(), QStringLiteral("repartidor_en_puerta"));
    EXPECT_EQ(MetodoPago(MetodoPago::credito).toDb(), QStringLiteral("credito"));
}

TEST(SaleEnums, StrictReadersRejectNearMisses) {
    // Case, accents and surrounding blanks all count for these readers. The message repeats the
    // input untouched, hence the two spaces before "local" below.
    EXPECT_EQ(messageOf([] { EstadoVenta::fromDb(QStringLiteral("pagada")); }),
              QStringLiteral("EstadoVenta desconocido: pagada"));
    EXPECT_EQ(messageOf([] { EstadoPedido::fromDb(QStringLiteral("en preparacion")); }),
              QStringLiteral("EstadoPedido desconocido: en preparacion"));
    EXPECT_EQ(messageOf([] { TipoEntrega::fromDb(QStringLiteral(" local")); }),
              QStringLiteral("TipoEntrega desconocido:  local"));
    // Reading is not one to one: "rechazado" loads as cancelado and "servicio" as agendar, so
    // these older or alternative texts must stay accepted alongside the regular ones.
    EXPECT_EQ(EstadoPedido::fromDb(QStringLiteral("rechazado")), EstadoPedido::cancelado);
    EXPECT_EQ(TipoEntrega::fromDb(QStringLiteral("servicio")), TipoEntrega::agendar);
    EXPECT_EQ(EstadoVenta::fromDb(QStringLiteral("Pagada")), EstadoVenta::pagada);
}

struct MetodoCase { const char* text; MetodoPago::Value expected; };
class MetodoPagoFromDb : public ::testing::TestWithParam<MetodoCase> {};
// Blanks and case are forgiven but accents are not: "  CREDITO " becomes "credito" and matches,
// while "crédito" matches nothing and ends as efectivo, as do "cheque" and the empty text.
TEST_P(MetodoPagoFromDb, TrimsLowerCasesElseCash) {
    EXPECT_EQ(MetodoPago::fromDb(QString::fromUtf8(GetParam().text)), GetParam().expected);
}
// Test names in GoogleTest may hold just letters, digits and underscores and cannot be empty, so
// the raw texts cannot serve as names directly.
INSTANTIATE_TEST_SUITE_P(Casos, MetodoPagoFromDb, ::testing::Values(
    MetodoCase{"  CREDITO ", MetodoPago::credito}, MetodoCase{"crédito", MetodoPago::efectivo},
    MetodoCase{" Tarjeta ", MetodoPago::tarjeta}, MetodoCase{"transferencia", MetodoPago::transferencia},
    MetodoCase{"cheque", MetodoPago::efectivo}, MetodoCase{"", MetodoPago::efectivo}),
    testing_support::nombresDeCasos([](const auto& c) { return testing_support::deletreado(c.text); }));

// These readers differ in strictness. "Gratis" and "Cerrada" miss on their capital and yield the
// defaults estandar and abierta, whereas TipoMovimientoCaja ignores blanks and case but throws on
// an unknown word.
TEST(SaleEnums, LenientReaders) {
    EXPECT_EQ(TipoTarifaEnvio::fromString(QStringLiteral("Gratis")), TipoTarifaEnvio::estandar);
    EXPECT_EQ(TipoTarifaEnvio::fromString(QStringLiteral("gratis")), TipoTarifaEnvio::gratis);
    EXPECT_EQ(CorteCajaEstado::fromString(QStringLiteral("Cerrada")), CorteCajaEstado::abierta);
    EXPECT_EQ(CorteCajaEstado::fromString(QStringLiteral("cerrada")), CorteCajaEstado::cerrada);
    EXPECT_EQ(TipoMovimientoCaja::fromString(QStringLiteral(" Salida ")), TipoMovimientoCaja::salida);
    EXPECT_EQ(messageOf([] { TipoMovimientoCaja::fromString(QStringLiteral("Retiro")); }),
              QStringLiteral("TipoMovimientoCaja desconocido: Retiro"));
    // Two keys lead to the same period, and text that is not recognised gives dia.
    EXPECT_EQ(PeriodoMedicionLavado::fromKey(QStringLiteral("6_meses")), PeriodoMedicionLavado::seisMeses);
    EXPECT_EQ(PeriodoMedicionLavado::fromKey(QStringLiteral("seis_meses")), PeriodoMedicionLavado::seisMeses);
    EXPECT_EQ(PeriodoMedicionLavado::fromKey(QStringLiteral("Semana")), PeriodoMedicionLavado::dia);
}

// toString gives the type and value name, not the stored text, so it must not be written where
// toDb is expected.
TEST(SaleEnums, TextForms) {
    EXPECT_EQ(TipoEntrega(TipoEntrega::agendar).toString(), QStringLiteral("TipoEntrega.agendar"));
    EXPECT_EQ(EstadoVenta(EstadoVenta::pendientePago).toString(), QStringLiteral("EstadoVenta.pendientePago"));
    EXPECT_EQ(PeriodoMedicionLavado(PeriodoMedicionLavado::seisMeses).toString(),
              QStringLiteral("PeriodoMedicionLavado.seisMeses"));
}

// toString puts the class name before the message, while errorText drops it for the sale errors.
TEST(SaleErrors, MessagesAndTextForms) {
    const MontoInsuficienteException monto;
    EXPECT_EQ(monto.toString(), QStringLiteral("MontoInsuficienteException: El monto recibido es menor al total."));
    // What a screen shows: the message, never the class name.
    EXPECT_EQ(errorText(monto), QStringLiteral("El monto recibido es menor al total."));
    EXPECT_EQ(VentaNoEncontradaException(QStringLiteral("v-1")).message(), QStringLiteral("Venta v-1 no existe."));
    EXPECT_EQ(VentaNoCancelableException(QStringLiteral("v-1")).message(),
              QStringLiteral("Venta v-1 no puede cancelarse: ya está cancelada"));
    EXPECT_EQ(VentaRechazadaException::sinCupoAgenda().toString(),
              QStringLiteral("VentaRechazadaException: El horario seleccionado ya no tiene cupo disponible en la agenda."));
    // A plain AppException keeps a generic "Exception: " prefix in errorText, and a standard
    // exception gives its what() text unchanged.
    EXPECT_EQ(errorText(AppException(QStringLiteral("Sin red"))), QStringLiteral("Exception: Sin red"));
    EXPECT_EQ(errorText(std::runtime_error("otro")), QStringLiteral("otro"));
}

}  // namespace
