/*
 * Seeds a business with its owner and an open cash session straight into the database, signs the
 * owner in on a live application and shows the navigator in a window. The constructor works in a
 * fixed order: rows, then holders and binder, then the sign-in, and the window last. The helpers
 * add employees, sales and sale lines by SQL and ticket nodes through the realtime client, under
 * the same business id, so an id returned by venta can be the key publicar writes. The navigator
 * key, shell routes and message host are reached through static calls and outlive an instance, so
 * the destructor detaches them before the window and binder go.
 */
#include "kds_world.h"

#include <QtWidgets/QApplication>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/platform/identity/realtime_database.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/shell/shell_binder.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;

namespace kds_test {

// The two ids are left out of the map when empty, so a line without a product has no idProducto
// key instead of a blank one.
QVariantMap linea(const QString& nombre, bool preparado, int qty, const QString& idProducto, const QString& idCategoria) {
    QVariantMap m{{u"nombre"_s, nombre}, {u"qty"_s, qty}, {u"preparado"_s, preparado}, {u"esAgregado"_s, false}};
    if (!idProducto.isEmpty()) m.insert(u"idProducto"_s, idProducto);
    if (!idCategoria.isEmpty()) m.insert(u"idCategoria"_s, idCategoria);
    return m;
}

KdsWorld::KdsWorld() {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    auto& be = BackendFixture::instance();
    negocio = BackendFixture::newUuid();
    // The first 8 characters of the business id keep owners of different worlds apart: a business
    // 3f2a9c10-... gives kds-duena-3f2a9c10.
    duena = u"kds-duena-"_s + negocio.left(8);
    be.exec(u"insert into public.negocios(id, nombre, id_profile) values ($1::uuid, 'Taquería KDS', $2)"_s, {negocio, duena});
    be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Lucía', 'admin', $2::uuid)"_s,
            {duena, negocio});
    be.exec(u"insert into public.empleados_negocio (id, id_negocio, pin_acceso, rol, nombre_pos, estado_acceso) "
            "values ($1, $2::uuid, '111111', 'admin', 'Lucía', true)"_s,
            {duena, negocio});
    // venta puts its sales in this open session, so the row has to exist before any helper runs.
    corte = BackendFixture::newUuid();
    be.exec(u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado) "
            "values ($1::uuid, $2::uuid, $3, 500, 'abierta')"_s,
            {corte, negocio, duena});
    auto& perfil = app.container().get<ProfileProvider>();
    // The results of this call and the next are dropped: they are made so that the container has
    // resolved both holders before the binder and the sign-in.
    app.container().get<ActiveEmpleadoProvider>();
    app.container().get<CortesCajaProvider>();
    sources_ = std::make_unique<ShellSources>();
    binder_ = std::make_unique<ShellBinder>(app.container(), *sources_);
    app.signIn(duena);
    // Profile and business load asynchronously after the sign-in and in separate holders, hence
    // two waits. Their results are not checked, so construction goes on after 20 seconds at the
    // latest.
    testing_support::waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20));
    auto& negocioP = app.container().get<NegocioProvider>();
    testing_support::waitUntil([&] { return negocioP.negocio().has_value(); }, std::chrono::seconds(20));
    ShellRoutes::setContainer(&app.container());
    view_ = std::make_unique<NavigatorView>();
    // The key and the message host take a raw pointer to view_, which is why the destructor sets
    // both to null before releasing it.
    Navigator::navigatorKey()->attach(view_.get());
    FloatingMessages::setHost(view_.get());
    view_->resize(390, 844);
    view_->show();
    QApplication::setActiveWindow(view_.get());
}

KdsWorld::~KdsWorld() {
    FloatingMessages::hideAll();
    FloatingMessages::setHost(nullptr);
    Navigator::navigatorKey()->popToFirst();
    // An empty page replaces the one under test, and the pump lets pending events run while the
    // container and sources that page used still exist.
    Navigator::navigatorKey()->replaceAll(new QWidget);
    testing_support::pump(std::chrono::milliseconds(20));
    Navigator::navigatorKey()->attach(nullptr);
    ShellRoutes::setContainer(nullptr);
    view_.reset();
    // The binder was built on *sources_, so it goes first.
    binder_.reset();
    sources_.reset();
    app.signOut();
}

void KdsWorld::agregarEmpleado(const QString& nombre, const QString& rol, const QString& pin, const QString& filtro) {
    // The id comes from the role and the business, so one business can hold one employee per role
    // through this helper.
    const QString id = u"kds-"_s + rol + u"-"_s + negocio.left(8);
    BackendFixture::instance().exec(
        u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, $2, $3, $4::uuid)"_s,
        {id, nombre, rol, negocio});
    // An empty text is not valid JSON, so nullif turns a missing filter into null before the cast.
    BackendFixture::instance().exec(
        u"insert into public.empleados_negocio (id, id_negocio, pin_acceso, rol, nombre_pos, estado_acceso, filtro_kds) "
        "values ($1, $2::uuid, $3, $4, $5, true, nullif($6, '')::jsonb)"_s,
        {id, negocio, pin, rol, nombre, filtro});
}

bool KdsWorld::entrarConPin(const QString& pin) {
    auto& e = app.container().get<ActiveEmpleadoProvider>();
    const bool ok = await(e.loginEmpleadoConPin(negocio, pin, true));
    // Lets the listeners of the new employee run before the test looks at the screen.
    testing_support::pump(std::chrono::milliseconds(20));
    return ok;
}

QString KdsWorld::venta(const QString& sets) {
    const QString id = BackendFixture::newUuid();
    auto& be = BackendFixture::instance();
    be.exec(u"insert into ventas(id_venta, id_negocio, id_usuario, id_corte, total, subtotal) "
            "values ($1::uuid, $2::uuid, $3, $4::uuid, 0, 0)"_s,
            {id, negocio, duena, corte});
    // sets is SQL pasted after "set", such as tipo_entrega = 'local', so it brings its own quotes.
    // Left empty, the row keeps its column defaults.
    if (!sets.isEmpty()) be.exec(u"update ventas set "_s + sets + u" where id_venta = $1::uuid"_s, {id});
    return id;
}

QString KdsWorld::detalle(const QString& idVenta) {
    const QString id = BackendFixture::newUuid();
    BackendFixture::instance().exec(u"insert into detalles_venta(id_detalle, id_venta, cantidad) values ($1::uuid, $2::uuid, 1)"_s,
                                    {id, idVenta});
    return id;
}

RealtimeDatabase& KdsWorld::rtdb() { return *app.startup().objects().realtimeDb; }

void KdsWorld::publicar(const QString& idVenta, const QString& folio, const QString& tipoEntrega, QVariantMap items,
                        int minutos, QVariantMap extra) {
    // The age is taken off the current time in milliseconds: 16 minutes puts createdAt 960000 ms
    // back. Widening to qint64 first keeps the product out of int range limits.
    QVariantMap nodo{{u"folio"_s, folio},
                     {u"tipoEntrega"_s, tipoEntrega},
                     {u"createdAt"_s, Clock::nowMs() - qint64(minutos) * 60000},
                     {u"prioridad"_s, false},
                     {u"entregado"_s, false},
                     {u"origenVenta"_s, u"pos"_s},
                     {u"items"_s, items}};
    // insert replaces an existing key, so extra can override the defaults above as well as add
    // fields.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) nodo.insert(it.key(), it.value());
    await(rtdb().ref(u"negocios/"_s + negocio + u"/kds/"_s + idVenta).set(nodo));
}

void KdsWorld::mostrar(QWidget* w, QSize size) {
    // Resized before the page goes in, so that its first layout already has the requested size.
    view_->resize(size);
    Navigator::navigatorKey()->replaceAll(w);
    testing_support::pump(std::chrono::milliseconds(50));
}

}  // namespace kds_test
