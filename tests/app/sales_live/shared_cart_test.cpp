// Two devices sharing one cart through the realtime database.

#include "sales_world.h"

#include "core/platform/identity/database_value_listener.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/cart/cart_sync_provider.h"

#include <QtCore/QElapsedTimer>

#include <gtest/gtest.h>
#include "wait_limits.h"

using namespace Qt::StringLiterals;
using sales_live::SalesWorld;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// Runs two carts in one process, each bound to its own sync object over the single realtime
// database of a SalesWorld, and checks what crosses between them. One device hosts and receives a
// code, the other joins with it, and from then on a change made on either side is awaited on the
// other. A small fixed catalogue supplies the products. The tests also count the writes that a
// burst of changes causes, and check what the sync answers without a business or with an unknown
// code.
QList<Producto> catalogo() {
    Producto taco;
    taco.id = u"taco"_s;
    taco.nombre = u"Taco"_s;
    taco.precioBase = 20;
    GrupoPersonalizacion g;
    g.id = u"g1"_s;
    OpcionPersonalizacion salsa;
    salsa.id = u"salsa"_s;
    salsa.nombre = u"Salsa"_s;
    salsa.precioAdicional = 2;
    g.opciones = {salsa};
    taco.gruposPersonalizacion = {g};
    ProductoVariante grande;
    grande.idVariante = u"grande"_s;
    grande.idProducto = u"taco"_s;
    grande.precio = 30;
    taco.variantes = {grande};
    Producto agua;
    agua.id = u"agua"_s;
    agua.nombre = u"Agua"_s;
    agua.precioBase = 10;
    return {taco, agua};
}

// The cart comes before the sync, which is given its address, so it is built first and destroyed
// last. The catalogue goes in as a callback returning a captured copy and does not depend on the
// caller's list.
struct Dispositivo {
    Dispositivo(SalesWorld& w, QList<Producto> productos) : sync(w.rtdb.get()) {
        sync.update(&cart, [productos] { return productos; }, w.negocio);
    }
    CartProvider cart;
    CartSyncProvider sync;
};

TEST(SharedCart, ALineAddedOnOneDeviceAppearsOnTheOtherWithinHalfASecond) {
    SalesWorld w;
    const QList<Producto> productos = catalogo();
    Dispositivo caja(w, productos);
    // The waiter's catalogue lacks the water: that line does not reach it.
    Dispositivo mesero(w, {productos[0]});
    // The tip is set on an empty cart, so its 10 percent becomes 1.0 only once the water at 10 is
    // added.
    caja.cart.setPropinaManual(0, 10);
    caja.cart.setCargoExtra(u"Servicio"_s, 5, 0);
    caja.cart.addConfiguracion(productos[1], {}, 1);
    const auto code = await(caja.sync.host());
    ASSERT_TRUE(code);
    EXPECT_EQ(code->size(), 6);
    EXPECT_TRUE(caja.sync.isHost());
    ASSERT_TRUE(await(mesero.sync.join(*code)));
    EXPECT_FALSE(mesero.sync.isHost());
    EXPECT_TRUE(mesero.cart.isEmpty());
    EXPECT_DOUBLE_EQ(mesero.cart.state().propinaMonto, 1.0);  // 10 % of 10, as a fixed tip
    EXPECT_DOUBLE_EQ(mesero.cart.state().propinaPorcentaje, 0);
    EXPECT_DOUBLE_EQ(mesero.cart.state().cargoExtraMonto, 0);  // written, never applied

    // Started before the change, so the time covers the host's own write delay as well as the
    // delivery.
    QElapsedTimer t;
    t.start();
    caja.cart.addConfiguracion(productos[0], {productos[0].gruposPersonalizacion[0].opciones[0]}, 2,
                               productos[0].variantes[0], u"sin cebolla"_s, 120.0);
    ASSERT_TRUE(waitUntil([&] { return mesero.cart.values().size() == 1; }, std::chrono::seconds(3)));
    EXPECT_LT(t.elapsed(), testing_support::stretched(std::chrono::milliseconds(500)).count()) << "llegó en " << t.elapsed() << " ms";
    const CartItem& l = mesero.cart.values()[0];
    // Index 1, because the water is the host's first line. Both devices must agree on the id,
    // since the guest's increment below goes by it.
    EXPECT_EQ(l.id, caja.cart.values()[1].id);
    EXPECT_EQ(l.qty, 2);
    EXPECT_EQ(l.variante->idVariante, u"grande"_s);
    EXPECT_EQ(l.opciones.size(), 1);
    EXPECT_EQ(l.notas, u"sin cebolla"_s);
    EXPECT_FALSE(l.pesoGramos);  // the weight is not shared

    // And back: the guest's change reaches the host.
    mesero.cart.incrByKey(l.id);
    // The quantity is 2 + 1 = 3, and the host drops to one line: the guest's cart, which never
    // held the water, replaces the host's.
    ASSERT_TRUE(waitUntil([&] { return caja.cart.values().size() == 1 && caja.cart.values()[0].qty == 3; },
                          std::chrono::seconds(3)));

    await(mesero.sync.unpair());
    EXPECT_FALSE(mesero.sync.code());
    EXPECT_EQ(mesero.cart.values().size(), 1);  // the cart keeps its lines
}

TEST(SharedCart, ThreeChangesWithin100msGiveOneWrite) {
    SalesWorld w;
    const QList<Producto> productos = catalogo();
    Dispositivo caja(w, productos);
    const auto code = await(caja.sync.host());
    ASSERT_TRUE(code);
    auto nodo = w.rtdb->ref(CartSyncProvider::rutaCarrito(w.negocio, *code)).onValue();
    QList<QVariant> valores;
    QObject::connect(nodo.get(), &DatabaseValueListener::value, [&](const QVariant& v) { valores.append(v); });
    ASSERT_TRUE(waitUntil([&] { return valores.size() == 1; }));  // the host's first write

    // The adds fall at about 0, 40 and 80 ms. Pumping keeps the event loop running in between, so
    // a write made for each change would show up as extra values.
    caja.cart.addConfiguracion(productos[0], {}, 1);
    testing_support::pump(std::chrono::milliseconds(40));
    caja.cart.addConfiguracion(productos[1], {}, 1);
    testing_support::pump(std::chrono::milliseconds(40));
    caja.cart.addConfiguracion(productos[1], {}, 2);
    ASSERT_TRUE(waitUntil([&] { return valores.size() == 2; }, std::chrono::seconds(3)));
    // Waits on after the second value, so that a late third write would still be counted.
    testing_support::pump(std::chrono::milliseconds(600));
    EXPECT_EQ(valores.size(), 2);
    // Taco, water and water again: the repeated product gets a line of its own instead of raising
    // the quantity.
    EXPECT_EQ(valores.last().toMap().value(u"items"_s).toMap().size(), 3);
}

TEST(SharedCart, HostingWithoutABusinessAnswersNoneAndAnUnknownCodeJoinsNothing) {
    SalesWorld w;
    CartProvider cart;
    CartSyncProvider sinNegocio(w.rtdb.get());
    sinNegocio.update(&cart, {}, std::nullopt);
    EXPECT_FALSE(await(sinNegocio.host()));

    CartSyncProvider otro(w.rtdb.get());
    otro.update(&cart, {}, w.negocio);
    EXPECT_FALSE(await(otro.join(u"000000"_s)));
    EXPECT_FALSE(otro.code());

    // A device that hosted a code and joins it again finds its own write and applies nothing.
    cart.addConfiguracion(catalogo()[0], {}, 1);
    const auto code = await(otro.host());
    ASSERT_TRUE(code);
    // The join still answers true; the single line shows that the taco was neither doubled nor
    // dropped.
    EXPECT_TRUE(await(otro.join(*code)));
    EXPECT_EQ(cart.values().size(), 1);
}

}  // namespace
