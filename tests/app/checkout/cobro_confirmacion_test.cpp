// Confirming a charge through the holder against the local back end: a draft
// is created once, a refused charge is retried on the same sale, and lines
// paid by selection close the sale with the last ones.

#include <gtest/gtest.h>

#include "backend_fixture.h"
#include "checkout_support.h"
#include "core/di/app_container.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/cobro/cobro_state.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/providers/ventas/ventas_provider.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

// Sales whose counter name starts with the mark are refused at creation while it lives.
struct CreacionRechazada {
    // The function is created first because the trigger names it. Dropping any trigger of the same
    // name lets the create succeed after a run that ended without its destructor. The trigger
    // fires before the insert, so the exception leaves no sale row behind. A null counter name
    // makes the LIKE null, which the IF treats as false, so such sales pass.
    CreacionRechazada() {
        BackendFixture::instance().exec(
            u"create or replace function public.tg_prueba_rechazo() returns trigger language plpgsql as $$ begin "
            "if new.nombre_cliente_mostrador like 'RECHAZO-%' then "
            "raise exception 'Pedido rechazado por la prueba' using errcode = 'P0001'; end if; return new; end $$"_s);
        BackendFixture::instance().exec(u"drop trigger if exists prueba_rechazo on public.ventas"_s);
        BackendFixture::instance().exec(u"create trigger prueba_rechazo before insert on public.ventas for each row "
                                        "execute function public.tg_prueba_rechazo()"_s);
    }
    // The trigger goes before the function: PostgreSQL refuses to drop a function that a trigger
    // still depends on.
    ~CreacionRechazada() {
        BackendFixture::instance().exec(u"drop trigger if exists prueba_rechazo on public.ventas"_s);
        BackendFixture::instance().exec(u"drop function if exists public.tg_prueba_rechazo()"_s);
    }
};

// Inserts a fixed-amount coupon with a stock of 5 and returns a Cupon filled by hand with the same
// values, because the holder takes the object while the back end checks the row. A column changed
// in the insert has to change in the fields below too. The code also serves as the name ($3 is
// used twice).
Cupon cuponDePrueba(const QString& codigo, double valor) {
    const QString id = BackendFixture::newUuid();
    BackendFixture::instance().exec(
        u"insert into cupones (id_cupon, id_negocio, nombre, codigo, tipo_descuento, valor, stock_maximo) "
        "values ($1::uuid, $2::uuid, $3, $3, 'monto', $4::numeric, 5)"_s,
        {id, checkout::negocio().id, codigo, valor});
    Cupon c;
    c.idCupon = id;
    c.idNegocio = checkout::negocio().id;
    c.codigo = codigo;
    c.nombre = codigo;
    c.tipoDescuento = u"monto"_s;
    c.valor = valor;
    c.stockMaximo = 5;
    return c;
}

// Counts kitchen orders instead of printing them. The callback captures this, so the Contador must
// outlive every confirmar() that received its servicios(). The other services stay as
// ServiciosCobro leaves them by default.
struct Contador {
    int comandas = 0;
    ServiciosCobro servicios() {
        ServiciosCobro s;
        s.imprimirComandas = [this](const Venta&) { ++comandas; };
        return s;
    }
};

// Follows a confirmar() that fails at its first step, the creation of the sale: it must report the
// error and leave the holder as it was, so that the cashier can try again.
TEST(CobroConfirmar, FailedCreationKeepsTheCartAndCreatesNothing) {
    checkout::Programa p;
    ASSERT_TRUE(p.entrarConCajaAbierta());
    CreacionRechazada rechazo;
    auto& cart = p.container().get<CartProvider>();
    cart.setClienteNombreManual(u"Cliente del carrito"_s);
    // The prefix is what the trigger matches; the uuid makes the final count by mark see this
    // run's sale and no earlier one.
    const QString marca = u"RECHAZO-"_s + BackendFixture::newUuid();
    AperturaCobro a;
    a.draft = checkout::borrador(checkout::taco(), u"Taco al pastor"_s, 2, 22, marca);
    CobroState s(CobroState::Frente::pantalla, a);
    s.abrirConVenta(std::nullopt);
    Contador contador;
    const CobroState::Resultado r =
        await(s.confirmar(p.container().get<VentasProvider>(), p.container().get<CortesCajaProvider>(),
                          &p.container().get<CatalogoProvider>(), &cart, contador.servicios()));
    EXPECT_EQ(r.aviso, CobroState::Aviso::error);
    EXPECT_TRUE(r.mensaje.startsWith(u"Error al crear el pedido: "_s)) << r.mensaje.toStdString();
    // Without cerrar the front end stays open, and procesando() must be back to false or a second
    // attempt would be blocked.
    EXPECT_FALSE(r.cerrar);
    EXPECT_FALSE(s.ventaActual().has_value());
    EXPECT_FALSE(s.procesando());
    // The cart is emptied after a successful charge, so its customer name still being there shows
    // that the failure path did not touch it.
    EXPECT_EQ(cart.state().clienteNombre, u"Cliente del carrito"_s);
    EXPECT_EQ(contador.comandas, 0);
    EXPECT_EQ(checkout::ventasConMarca(marca), 0);
}

// Calls confirmar() twice on one CobroState. The first call creates the sale and fails at the
// charge; the second must reuse that sale, so neither the row nor the kitchen order may be
// duplicated.
TEST(CobroConfirmar, RefusedChargeIsRetriedOnTheSameSaleWithoutSecondKitchenOrder) {
    checkout::Programa p;
    ASSERT_TRUE(p.entrarConCajaAbierta());
    const QString marca = u"REINTENTO-"_s + BackendFixture::newUuid();
    // Eight characters of a uuid keep the code unique between runs, in upper case like the codes
    // used elsewhere in these tests.
    const Cupon cupon = cuponDePrueba(u"R"_s + BackendFixture::newUuid().left(8).toUpper(), 10);
    auto& cart = p.container().get<CartProvider>();
    cart.setClienteNombreManual(u"Cliente del carrito"_s);
    AperturaCobro a;
    a.draft = checkout::borrador(checkout::taco(), u"Taco al pastor"_s, 2, 22, marca);
    CobroState s(CobroState::Frente::pantalla, a);
    s.abrirConVenta(std::nullopt);
    // Two tacos at 22 make 44, and the coupon takes 10 off, which leaves 34 due.
    s.setCupon(cupon, 10);
    EXPECT_DOUBLE_EQ(s.totalBase(), 34);
    // The coupon is switched off between applying it and confirming.
    BackendFixture::instance().exec(u"update cupones set activo = false where id_cupon = $1::uuid"_s, {cupon.idCupon});
    Contador contador;
    // One lambda serves both attempts, so they differ only in the coupon's state in the database,
    // not in their arguments.
    auto confirmar = [&] {
        return await(s.confirmar(p.container().get<VentasProvider>(), p.container().get<CortesCajaProvider>(),
                                 &p.container().get<CatalogoProvider>(), &cart, contador.servicios()));
    };
    const CobroState::Resultado rechazado = confirmar();
    EXPECT_EQ(rechazado.aviso, CobroState::Aviso::error);
    EXPECT_TRUE(rechazado.mensaje.startsWith(u"Error al cobrar: "_s)) << rechazado.mensaje.toStdString();
    EXPECT_TRUE(rechazado.mensaje.contains(u"expirado o está inactivo"_s)) << rechazado.mensaje.toStdString();
    // An ASSERT, since the next line dereferences the optional. The sale exists although the
    // charge failed, and keeping it in the holder is what allows the retry.
    ASSERT_TRUE(s.ventaActual().has_value());
    const QString idVenta = s.ventaActual()->idVenta;
    EXPECT_EQ(checkout::fila(idVenta).value(u"estado_venta"_s).toString(), u"pendiente_pago"_s);
    EXPECT_EQ(cart.state().clienteNombre, u"Cliente del carrito"_s);
    // The kitchen order goes out with the creation of the sale, before the charge is known to
    // succeed, so the count is already 1 here.
    EXPECT_EQ(contador.comandas, 1);

    BackendFixture::instance().exec(u"update cupones set activo = true where id_cupon = $1::uuid"_s, {cupon.idCupon});
    const CobroState::Resultado cobrado = confirmar();
    EXPECT_EQ(cobrado.aviso, CobroState::Aviso::exito) << cobrado.mensaje.toStdString();
    EXPECT_TRUE(cobrado.cerrar);
    // The same id and a single row with the mark show that the retry charged the pending sale and
    // did not create another.
    EXPECT_EQ(s.ventaActual()->idVenta, idVenta);
    EXPECT_EQ(checkout::ventasConMarca(marca), 1);
    EXPECT_EQ(contador.comandas, 1);
    const QJsonObject f = checkout::fila(idVenta);
    EXPECT_EQ(f.value(u"estado_venta"_s).toString(), u"Pagada"_s);
    EXPECT_DOUBLE_EQ(f.value(u"total"_s).toDouble(), 34);
    EXPECT_DOUBLE_EQ(f.value(u"descuento"_s).toDouble(), 10);
    EXPECT_EQ(cobrado.mensaje, u"Pedido #"_s + f.value(u"folio"_s).toString() + u" cobrado exitosamente"_s);
    // One unit of stock for two attempts: the refused charge must not have used up the coupon.
    EXPECT_EQ(BackendFixture::instance()
                  .queryOne(u"select stock_usado from cupones where id_cupon = $1::uuid"_s, {cupon.idCupon})
                  .value(u"stock_usado"_s)
                  .toInt(),
              1);
    // Now that the charge went through, the cart has lost its manual customer name.
    EXPECT_FALSE(cart.state().clienteNombre.has_value());
}

// Charges a sale of 44 + 55 = 99 line by line, with a new CobroState each time, as when a table
// splits the bill.
TEST(CobroConfirmar, LastLinesPaidBySelectionCloseTheSale) {
    checkout::Programa p;
    ASSERT_TRUE(p.entrarConCajaAbierta());
    auto& ventas = p.container().get<VentasProvider>();
    VentaDraft d = checkout::borrador(checkout::taco(), u"Taco al pastor"_s, 2, 22, u"SELECCION"_s);
    DetalleVentaDraft gringa;
    gringa.idProducto = checkout::gringa();
    gringa.nombreProducto = u"Gringa"_s;
    gringa.cantidad = 1;
    gringa.precioUnitario = 55;
    gringa.subtotal = 55;
    d.detalles.append(gringa);
    d.subtotal = d.total = 99;
    const std::optional<Venta> venta = await(ventas.crearPedido(d));
    ASSERT_TRUE(venta) << ventas.state().error.value_or(QString()).toStdString();
    ASSERT_EQ(venta->detalles.size(), 2);

    // A local copy that carries the amount paid from one round to the next; venta itself keeps the
    // lines as they were created.
    Venta actual = *venta;
    Contador contador;
    for (int i = 0; i < 2; ++i) {
        const DetalleVenta& linea = venta->detalles[i];
        AperturaCobro a;
        a.venta = actual;
        // The selection and its amount travel together: the ids say which lines are being paid and
        // totalACobrar how much they cost, 44 in the first round and 55 in the second.
        a.idsDetallesACobrar = QStringList{linea.idDetalle};
        a.totalACobrar = linea.subtotal;
        CobroState s(CobroState::Frente::dialogo, a);
        s.abrirConVenta(std::nullopt);
        const CobroState::Resultado r =
            await(s.confirmar(ventas, p.container().get<CortesCajaProvider>(), &p.container().get<CatalogoProvider>(),
                              &p.container().get<CartProvider>(), contador.servicios()));
        ASSERT_EQ(r.aviso, CobroState::Aviso::exito) << r.mensaje.toStdString();
        // Brings the amount paid to 44 after the first round. Without it the second charge would
        // start from a sale that looks unpaid and could not tell that 55 completes the 99.
        actual = actual.copyWith({.montoPagado = actual.montoPagado + linea.subtotal});
        EXPECT_EQ(checkout::fila(venta->idVenta).value(u"estado_venta"_s).toString(),
                  i == 0 ? u"pendiente_pago"_s : u"Pagada"_s);
    }
    const QString folio = checkout::fila(venta->idVenta).value(u"folio"_s).toString();
    // Both entries are worded as partial payments, even the one that closes the sale, and each
    // carries its own line's amount.
    EXPECT_EQ(checkout::movimientos(venta->idVenta),
              (QStringList{u"Pago parcial (división) · pedido #%1|entrada|44"_s.arg(folio),
                           u"Pago parcial (división) · pedido #%1|entrada|55"_s.arg(folio)}));
}

}  // namespace
