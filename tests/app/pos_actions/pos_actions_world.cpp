/*
 * Sets up a signed-in application around an empty page, plus helpers that the point-of-sale action
 * tests use to make orders, await coroutines and take pictures. The constructor signs in, waits
 * for the data, and then hooks its window into the global navigator and the floating messages; the
 * destructor undoes those hooks. Between tests, reset returns the shared state to an empty cart
 * and a single route without signing in again. Orders made here go to the real test database, so
 * they leave rows and lower stock.
 */
#include "pos_actions_world.h"

#include <gtest/gtest.h>

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/empleados/registro_actividad_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/ventas/ventas_provider.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace pos_actions {

World::World(const QString& uid) {
    // Every order of these tests lowers the demo product's stock: give it plenty.
    BackendFixture::instance().exec(u"update productos set en_stock = 5000 where id = $1::uuid"_s, {kRefresco});
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    auto& perfil = app.container().get<ProfileProvider>();
    auto& catalogo = app.container().get<CatalogoProvider>();
    // Asks for these providers before signIn, dropping the results, so that they are already in
    // place when the user changes.
    cart();
    app.container().get<ActiveEmpleadoProvider>();
    app.container().get<CortesCajaProvider>();
    app.container().get<RegistroActividadProvider>();
    app.signIn(uid);
    // The waits follow the order in which the data is needed: profile, business, then a catalogue
    // with products, which producto() searches. Each may take up to 20 seconds.
    waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20));
    auto& negocio = app.container().get<NegocioProvider>();
    waitUntil([&] { return negocio.negocio().has_value(); }, std::chrono::seconds(20));
    waitUntil([&] { return catalogo.status() == CatalogoStatus::loaded && !catalogo.productos().isEmpty(); },
              std::chrono::seconds(20));
    window_ = std::make_unique<QWidget>();
    auto* col = new QVBoxLayout(window_.get());
    col->setContentsMargins(0, 0, 0, 0);
    view_ = new NavigatorView(window_.get());
    col->addWidget(view_);
    Navigator::navigatorKey()->attach(view_);
    page_ = new QWidget;
    // A plain QWidget paints a stylesheet background only with WA_StyledBackground set.
    page_->setProperty("page", true);
    page_->setAttribute(Qt::WA_StyledBackground);
    // This page becomes the first route, the one popToFirst returns to.
    Navigator::navigatorKey()->replaceAll(page_);
    FloatingMessages::setHost(window_.get());
    window_->resize(390, 844);
    window_->show();
}

// The navigator and the messages are global and point into window_, so they are detached here,
// before the members are destroyed.
World::~World() {
    Navigator::navigatorKey()->popToFirst();
    Navigator::navigatorKey()->attach(nullptr);
    FloatingMessages::hideAll();
    FloatingMessages::setHost(nullptr);
    app.signOut();
}

CartProvider& World::cart() { return app.container().get<CartProvider>(); }

// An unknown id records a test failure and returns an empty product, so the caller can carry on to
// its own checks.
const Producto& World::producto(const QString& id) {
    for (const Producto& p : app.container().get<CatalogoProvider>().productos())
        if (p.id == id) return p;
    static Producto none;
    ADD_FAILURE() << "no product " << id.toStdString();
    return none;
}

// Popped routes may be waiting in deleteLater, and processEvents does not deliver those deletions,
// so they are sent explicitly. The passes around it handle what closing and deleting leave queued.
void World::reset() {
    Navigator::navigatorKey()->popToFirst();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    cart().clear();
    FloatingMessages::hideAll();
    resize({390, 844});
}

void World::resize(QSize size) {
    window_->resize(size);
    testing_support::pump(std::chrono::milliseconds(30));
}

// Creates a sale directly through VentasProvider, using the cart only to build the draft, so
// neither the summary nor the printing of onSendOrder takes part. Whatever the cart held before is
// lost, and it is empty afterwards.
Venta World::crearPedido(const QString& idProducto, int qty) {
    CartProvider& c = cart();
    c.clear();
    c.addConfiguracion(producto(idProducto), {}, qty);
    AccionesVentaPos acciones(container(), VariantePos::amplia, page_);
    std::optional<VentaDraft> draft = acciones.buildDraft();
    EXPECT_TRUE(draft.has_value());
    c.clear();
    std::optional<Venta> venta;
    auto crear = [](VentasProvider* v, VentaDraft d, std::optional<Venta>* out) -> QCoro::Task<> {
        *out = co_await v->crearPedido(std::move(d));
    };
    esperar(crear(&container().get<VentasProvider>(), *draft, &venta));
    EXPECT_TRUE(venta.has_value()) << container().get<VentasProvider>().state().error.value_or(QString()).toStdString();
    return venta.value_or(Venta{});
}

// Loads a sale into the cart as one being edited. Every line gets the same product, so it suits
// sales made by crearPedido with that product; only line ids and quantities come from the sale,
// and the modality is set to local.
void World::editar(const Venta& venta, const QString& idProducto) {
    CartProvider::CargaVenta carga;
    for (const DetalleVenta& d : venta.detalles) {
        CartItem it;
        it.id = d.idDetalle;
        it.producto = producto(idProducto);
        it.qty = d.cantidad;
        carga.items << it;
    }
    carga.idVenta = venta.idVenta;
    carga.folio = venta.folio;
    carga.modality = OrderModality::local;
    cart().cargarDesdeVenta(carga);
}

// Runs the event loop until the task ends, and returns false on timeout. The flag is shared
// because a task that outlasts the timeout may still finish later and write to it.
bool esperar(QCoro::Task<> tarea, std::chrono::milliseconds timeout) {
    auto hecho = std::make_shared<bool>(false);
    auto correr = [](QCoro::Task<> t, std::shared_ptr<bool> h) -> QCoro::Task<> {
        co_await std::move(t);
        *h = true;
    };
    (void)correr(std::move(tarea), hecho);
    return waitUntil([&] { return *hecho; }, timeout);
}

QString capturaConDialogo(QWidget& ventana, QDialog* dialogo, QSize size, const QString& name) {
    ventana.resize(size);
    testing_support::pump(std::chrono::milliseconds(150));
    QPixmap fondo = ventana.grab();
    // Leaves a margin around the dialog: at 1280 by 800 it gets at most 1256 by 760. The height
    // follows the width when the layout supports that, otherwise the size hint.
    const int ancho = qMin(dialogo->maximumWidth(), size.width() - 24);
    const int alto = qMin(dialogo->heightForWidth(ancho) > 0 ? dialogo->heightForWidth(ancho) : dialogo->sizeHint().height(),
                          size.height() - 40);
    dialogo->resize(ancho, alto);
    testing_support::pump(std::chrono::milliseconds(100));
    const QPixmap frente = dialogo->grab();
    {
        QPainter p(&fondo);
        // Dims the window with black at 89 of 255, about 35 percent, then centres the dialog: one
        // 480 wide in 1280 starts at x = 400.
        p.fillRect(fondo.rect(), QColor(0, 0, 0, 89));
        p.drawPixmap((size.width() - frente.width()) / 2, (size.height() - frente.height()) / 2, frente);
    }
    QLabel lienzo;
    lienzo.setPixmap(fondo);
    lienzo.resize(size);
    return testing_support::grabToPng(&lienzo, name);
}

// Gives each cart line as its id and quantity, so two snapshots can be compared as plain lists.
// Notes and prices are not part of it.
QStringList lineas(const CartProvider& cart) {
    QStringList out;
    for (const CartItem& it : cart.values()) out << it.id + u'×' + QString::number(it.qty);
    return out;
}

// Returns the activity entries for one folio of the demo business, oldest first, so tests can
// check their sequence.
QJsonArray eventosDe(const QString& folio) {
    return BackendFixture::instance().query(
        u"select tipo_evento, titulo, descripcion, monto::float8 as monto, metodo_autorizacion, id_admin_autorizador, "
        "rol_solicitante, detalles_json from registro_actividad where id_negocio = $1::uuid and folio = $2 "
        "order by creado_en"_s,
        {ui_test::kDemoNegocio, folio});
}

}  // namespace pos_actions
