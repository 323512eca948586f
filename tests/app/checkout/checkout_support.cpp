/*
 * Runs the whole app window against the local back end for the checkout tests, and makes and reads
 * the sales data they need. Programa builds the window; entrarConCajaAbierta must then succeed
 * before anything is charged, as it clears leftovers, signs in, types the PIN, opens the register
 * and waits for the catalogue. The row readers query the database directly, so they show what was
 * stored and not what the app believes. Everything works on the one business of the process.
 */
#include "checkout_support.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/app/app_update_gate.h"
#include "presentation/app/onboarding_or_auth_guard.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/screens/auth/pin_login_screen.h"
#include "presentation/screens/shell/auth_guard.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace checkout {

// Gives each run a clean start: sessions left open by an earlier test are closed, and the
// cashier's failed PIN attempts, stored under "negocio:<business id>:<cashier id>", are deleted.
void limpiar() {
    auto& be = BackendFixture::instance();
    be.exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() "
            "where id_negocio = $1::uuid and estado = 'abierta'"_s,
            {checkout::negocio().id});
    be.exec(u"delete from interno.intentos_pin where clave = $1"_s,
            {u"negocio:"_s + checkout::negocio().id + u":"_s + checkout::negocio().cajero});
}

Programa::Programa() {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    root = std::make_unique<CobaluMerkandoApp>(app.container(), app.prefs());
    root->resize(390, 844);
    root->show();
}

// Signs out while the window still exists, lets pending events run for 100 ms, and only then
// destroys the window, which uses the container owned by app.
Programa::~Programa() {
    app.signOut();
    testing_support::pump(std::chrono::milliseconds(100));
    root.reset();
}

// Walks down from the gate through the onboarding guard and gives null while either layer is not
// in place. It is looked up afresh on each call because the layers appear as the app starts.
AuthGuard* Programa::guard() const {
    auto* gate = root->gate();
    auto* first = gate ? qobject_cast<OnboardingOrAuthGuard*>(gate->child()) : nullptr;
    return first ? qobject_cast<AuthGuard*>(first->child()) : nullptr;
}

// Needs guard() to be non-null already. Only digits are pressed, with no confirming key; a PIN
// that does not lead to the home screen ends in false after 15 seconds.
bool Programa::teclearPin(const QString& pin) {
    if (!waitUntil([&] { return qobject_cast<PinLoginScreen*>(guard()->screen()) != nullptr; },
                   std::chrono::seconds(15)))
        return false;
    auto* teclado = qobject_cast<PinLoginScreen*>(guard()->screen());
    for (QChar c : pin) teclado->onNumberPressed(c.digitValue());
    return waitUntil([&] { return guard()->decision().screen == GuardScreen::home; }, std::chrono::seconds(15));
}

// Only the acting employee leaves; the signed-in account stays, so the PIN screen comes back for
// the next one.
bool Programa::relevo(const QString& pin) {
    testing_support::await(container().get<ActiveEmpleadoProvider>().logoutEmpleado());
    return teclearPin(pin);
}

bool Programa::entrarConCajaAbierta() {
    limpiar();
    if (!waitUntil([&] { return guard() != nullptr; })) return false;
    app.signIn(checkout::negocio().cajero);
    if (!teclearPin(u"333333"_s)) return false;
    auto& cortes = container().get<CortesCajaProvider>();
    // Waits for the provider to settle on either answer, with or without an open register, before
    // opening one.
    if (!ui_test::waitForState(cortes, [](const CortesCajaState& s) {
            return s.status == CortesCajaStatus::sinCaja || s.status == CortesCajaStatus::abierta;
        }))
        return false;
    const std::optional<CorteCaja> corte =
        testing_support::await(cortes.abrir(checkout::negocio().id, checkout::negocio().cajero, false, 500));
    if (!corte) return false;
    idCorte_ = corte->idCorte;
    // The open register is not enough: products must have arrived and the scheduled prices must
    // have finished loading, or a test could start too early.
    auto& catalogo = container().get<CatalogoProvider>();
    auto& precios = container().get<PreciosProgramadosProvider>();
    return waitUntil([&] { return !catalogo.state().productos.isEmpty() && !precios.isLoading(); },
                     std::chrono::seconds(15)) &&
           cortes.corteOperativo().has_value();
}

// Makes a draft with one line and no discount, so all amounts agree: 3 at 25 gives 75 as line
// subtotal, subtotal and total.
VentaDraft borrador(const QString& idProducto, const QString& nombre, int n, double precio, const QString& marca) {
    VentaDraft d;
    d.idNegocio = checkout::negocio().id;
    d.idUsuario = checkout::negocio().cajero;
    d.subtotal = n * precio;
    d.total = n * precio;
    d.nombreClienteMostrador = marca;
    DetalleVentaDraft linea;
    linea.idProducto = idProducto;
    linea.cantidad = n;
    linea.precioUnitario = precio;
    linea.subtotal = n * precio;
    linea.nombreProducto = nombre;
    d.detalles = {linea};
    return d;
}

QStringList movimientos(const QString& idVenta) {
    QStringList out;
    for (const auto& r : BackendFixture::instance().query(
             u"select concepto, tipo, monto::float8 as monto from movimientos_caja where id_venta = $1::uuid "
             "order by creado_en"_s,
             {idVenta})) {
        const QJsonObject o = r.toObject();
        // QString::number drops trailing zeros, so an amount of 50.00 reads "50" in the expected
        // strings.
        out << u"%1|%2|%3"_s.arg(o.value(u"concepto"_s).toString(), o.value(u"tipo"_s).toString(),
                                 QString::number(o.value(u"monto"_s).toDouble()));
    }
    return out;
}

QJsonObject fila(const QString& idVenta) {
    return BackendFixture::instance().queryOne(
        u"select estado_venta, folio::text as folio, total::float8 as total, subtotal::float8 as subtotal, "
        "monto_pagado::float8 as monto_pagado, descuento::float8 as descuento, metodo_pago, id_cupon::text as id_cupon "
        "from ventas where id_venta = $1::uuid"_s,
        {idVenta});
}

// Counts within this business only, so a mark has to be unique just among its own sales.
int ventasConMarca(const QString& marca) {
    return BackendFixture::instance()
        .queryOne(u"select count(*)::int as n from ventas where nombre_cliente_mostrador = $1 and id_negocio = $2::uuid"_s,
                  {marca, negocio().id})
        .value(u"n"_s)
        .toInt();
}

}  // namespace checkout
