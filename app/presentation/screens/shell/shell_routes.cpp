/*
 * Turns route names into the shell's screens and sheets. One table maps a name to a function that
 * builds the widget from the container, and create() tries that table, then the session routes,
 * then a placeholder screen, so its caller gets a widget in each case. A second table holds the
 * routes that open as sheets; showSheet() runs those and pushes any other route through the
 * navigator as a page. The container and the sources are process-wide pointers set from outside,
 * and the session objects live in SessionRoutes. All three should be set before the first screen
 * is asked for, because the factories read them while building.
 */
#include "presentation/screens/shell/shell_routes.h"

#include <QtCore/QHash>

#include <functional>
#include <optional>

#include "core/di/app_container.h"
#include "core/platform/identity/cloud_functions.h"
#include "core/services/r2_storage_service.h"
#include "presentation/screens/actividad/registro_actividad_screen.h"
#include "presentation/screens/admin/estatus_repartidores_screen.h"
#include "presentation/screens/empleados/administrador_empleados_page.h"
#include "presentation/screens/empleados/empleados_screen.h"
#include "presentation/screens/erp/erp_dashboard_screen.h"
#include "presentation/screens/erp/graficos/erp_graficos_screen.h"
#include "presentation/screens/erp/erp_categorias_screen.h"
#include "presentation/screens/erp/erp_transaccion_screen.h"
#include "presentation/screens/erp/grupos_screen.h"
#include "presentation/screens/erp/widgets/erp_drawer.h"
#include "presentation/screens/erp/ajustes/erp_ajustes_screen.h"
#include "presentation/screens/erp/mermas/erp_mermas_screen.h"
#include "presentation/screens/erp/widgets/erp_drawer.h"
#include "presentation/providers/erp/erp_recordatorios_provider.h"
#include "presentation/screens/erp/recordatorios/erp_recordatorios_screen.h"
#include "presentation/screens/flotilla/flotilla_finanzas_screen.h"
#include "presentation/screens/flotilla/formulario_mandado_screen.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/screens/cart/modal_historial_propinas.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/negocio/horarios_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/negocio/visibilidad_b2c_provider.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/cart/cart_sync_provider.h"
#include "presentation/screens/autoservicio/autoservicio_screen.h"
#include "presentation/screens/caja/corte_caja_screen.h"
#include "presentation/screens/auth/menu_onboarding_screen.h"
#include "presentation/screens/catalogo/ai_chat_stock_screen.h"
#include "presentation/screens/catalogo/catalogo_lista_screen.h"
#include "presentation/screens/cuentas_por_cobrar/cuentas_por_cobrar_screen.h"
#include "presentation/screens/caja/apertura_caja_screen.h"
#include "presentation/screens/impresoras/impresoras_screen.h"
#include "presentation/screens/caja/historial_cortes_screen.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/providers/settings/settings_provider.h"
#include "presentation/screens/marketing/marketing_screen.h"
#include "presentation/providers/erp/pagos_habituales_provider.h"
#include "presentation/screens/erp/proveedores/erp_proveedores_screen.h"
#include "presentation/screens/erp/pagos_habituales/erp_pagos_habituales_screen.h"
#include "presentation/screens/erp/personal/erp_personal_screen.h"
#include "presentation/screens/erp/creditos/erp_creditos_screen.h"
#include "presentation/screens/kds/kds_screen.h"
#include "presentation/screens/pedidos/pedidos_screen.h"
#include "presentation/providers/reportes/dashboard_provider.h"
#include "presentation/screens/reportes/reporte_productos_sheet.h"
#include "presentation/screens/reportes/reportes_screen.h"
#include "presentation/screens/empleados/empleado_form_sheet.h"
#include "presentation/screens/empleados/qr_vinculacion_dialog.h"
#include "presentation/screens/pos/continuous_scanner_sheet.h"
#include "presentation/screens/pos/pos_body.h"
#include "presentation/screens/pos/selector_mesas_page.h"
#include "presentation/screens/pedidos/agenda_screen.h"
#include "presentation/screens/precios_programados/precios_programados_screen.h"
#include "presentation/screens/catalogo/catalogo_ruta.h"
#include "presentation/screens/notificaciones/notifications_sheet.h"
#include "presentation/screens/negocio/deuda_cobalu_screen.h"
#include "presentation/screens/negocio/horarios_screen.h"
#include "presentation/screens/negocio/perfil_negocio_screen.h"
#include "presentation/screens/negocio/visibilidad_b2c_screen.h"
#include "presentation/screens/settings/ajustes_screen.h"
#include "presentation/screens/settings/configurar_transferencia_screen.h"
#include "presentation/screens/settings/modulos_config_screen.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/screens/shell/proximamente_screen.h"
#include "presentation/screens/shell/session_routes.h"
#include "presentation/screens/vinculaciones/vinculaciones_sheet.h"

using namespace Qt::StringLiterals;

namespace {

// Returns a reference to the static pointer, so the same function serves for reading and for
// setting. The pointer is null until setContainer() runs and owns nothing: the container's
// lifetime is the caller's concern.
AppContainer*& containerRef() {
    static AppContainer* c = nullptr;
    return c;
}

// Kept like the container. Screens receive the pointer as it is at the moment they are built, so
// one built before setSources() is given null.
ShellSources*& sourcesRef() {
    static ShellSources* s = nullptr;
    return s;
}

// Routes not built yet and what each will be.
const QHash<QString, QString>& placeholders() {
    // The map has no entries, so placeholderRoutes() gives an empty list and descriptionOf() an
    // empty string for each route.
    static const QHash<QString, QString> map{
    };
    return map;
}

}  // namespace

// Besides keeping the pointer, this installs the counters in the drawer's shared set. The counters
// ask containerRef() again on each call instead of capturing the argument, so a later call with
// another container, or with null, takes effect without installing them anew.
void ShellRoutes::setContainer(AppContainer* container) {
    containerRef() = container;
    // The drawer's "Recordatorios" badge: pending reminders, red once one is overdue.
    ErpDrawer::Contadores& cuentas = ErpDrawer::contadores();
    // "Pagos habituales": the overdue templates.
    cuentas.pagosVencidos = [] {
        // Without a container or without the provider the count is 0, so the drawer can ask at any
        // time.
        AppContainer* c = containerRef();
        return c && c->has<PagosHabitualesProvider>() ? c->get<PagosHabitualesProvider>().countVencidos() : 0;
    };
    cuentas.recordatoriosPendientes = [] {
        AppContainer* c = containerRef();
        return c && c->has<ErpRecordatoriosProvider>() ? c->get<ErpRecordatoriosProvider>().countPendientes() : 0;
    };
    cuentas.recordatoriosVencidos = [] {
        AppContainer* c = containerRef();
        return c && c->has<ErpRecordatoriosProvider>() ? c->get<ErpRecordatoriosProvider>().countVencidos() : 0;
    };
}
AppContainer* ShellRoutes::container() { return containerRef(); }
// The session objects are held by SessionRoutes, and the factories below read them from there at
// build time. Routes that need the backend client give no screen of their own until it is set.
void ShellRoutes::setSession(const StartupObjects& objects) { SessionRoutes::setSession(objects); }
void ShellRoutes::setSources(ShellSources* sources) { sourcesRef() = sources; }
ShellSources* ShellRoutes::sources() { return sourcesRef(); }

namespace {

// A built screen from the container; none when what it needs is missing (the
// route then falls through to the session routes and the placeholder).
using Fabrica = std::function<QWidget*(AppContainer& c, QWidget* parent)>;

// Gives an empty string while no profile is loaded. It calls get() without asking has(), so
// ProfileProvider must be registered before a route that uses it is built.
QString idPerfil(AppContainer& c) {
    const std::optional<UserProfile>& perfil = c.get<ProfileProvider>().profile();
    return perfil ? perfil->id : QString();
}

// Built once, on first use, and matched by the exact, case-sensitive route name. The functions
// receive the container on each call, so the table holds no pointer to it. The parent is handed on
// to the screen, whose lifetime then follows Qt's parent rule.
const QHash<QString, Fabrica>& fabricas() {
    static const QHash<QString, Fabrica> tabla{
        {u"CatalogoListaScreen"_s, [](AppContainer& c, QWidget* p) -> QWidget* { return CatalogoRuta::crear(c, p); }},
        {u"ErpDashboardScreen"_s, [](AppContainer& c, QWidget* p) -> QWidget* { return new ErpDashboardScreen(c, p); }},
        {u"ErpGraficosScreen"_s, [](AppContainer& c, QWidget* p) -> QWidget* { return new ErpGraficosScreen(c, p); }},
        {u"GruposScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* {
             // The menu callback has to be passed to the constructor before the screen it refers
             // to exists. It therefore captures a shared cell that is filled just after
             // construction. The cell holds a QPointer, so a call made before it is filled or
             // after the screen is destroyed finds null and opens nothing.
             auto pantalla = std::make_shared<QPointer<QWidget>>();
             // The callback keeps a reference to the container, which must therefore live as long
             // as the screen can call it.
             auto* w = new GruposScreen(c, [&c, pantalla] { if (*pantalla) ErpDrawer::abrir(c, *pantalla); }, p);
             *pantalla = w;
             return w;
         }},
        {u"ErpCategoriasScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* {
             // The same late-filled cell as for GruposScreen: the callback is created first and
             // learns its screen afterwards.
             auto pantalla = std::make_shared<QPointer<QWidget>>();
             auto* w = new ErpCategoriasScreen(c, std::nullopt, [&c, pantalla] { if (*pantalla) ErpDrawer::abrir(c, *pantalla); }, p);
             *pantalla = w;
             return w;
         }},
        {u"ErpTransaccionScreen"_s, [](AppContainer& c, QWidget* p) -> QWidget* {
             return new ErpTransaccionScreen(c, std::nullopt, std::nullopt, std::nullopt, std::nullopt, p);
         }},
        {u"AIChatStockScreen"_s, [](AppContainer& c, QWidget* p) -> QWidget* { return AIChatStockScreen::crear(c, p); }},
        {u"MenuOnboardingScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* {
             return new MenuOnboardingScreen(MenuOnboardingScreen::serviciosDe(c), p);
         }},
        {u"CorteCajaScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* { return new CorteCajaScreen(CorteCajaScreen::serviciosDe(c), p); }},
        {u"AperturaCajaScreen"_s, [](AppContainer& c, QWidget* p) -> QWidget* { return new AperturaCajaScreen(c, {}, p); }},
        {u"AjustesScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* {
             // The client is passed on as a pointer and may be null here, unlike in the routes
             // further down that dereference it and check first. The last member gives the
             // settings screen create() as a function, so it can build another route by name.
             return new AjustesScreen({c.get<NegocioProvider>(), c.get<SettingsProvider>(), c.get<ProfileProvider>(),
                                       SessionRoutes::session().identityAuth, SessionRoutes::session().client,
                                       [](const QString& ruta) { return ShellRoutes::create(ruta); }},
                                      p);
         }},
        {u"ImpresorasScreen"_s, [](AppContainer& c, QWidget* p) -> QWidget* { return new ImpresorasScreen(c, p); }},
        {u"ConfigurarTransferenciaScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* {
             // The profile may not be loaded yet; the screen then gets no phone number instead of
             // an empty one.
             const std::optional<UserProfile>& perfil = c.get<ProfileProvider>().profile();
             return new ConfigurarTransferenciaScreen(c.get<NegocioProvider>(),
                                                      perfil ? perfil->telefono : std::nullopt, p);
         }},
        {u"ModulosConfigScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* {
             return new ModulosConfigScreen(c.get<ModulosProvider>(), c.get<ProfileProvider>(), p);
         }},
        {u"PerfilNegocioScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* {
             return new PerfilNegocioScreen(c.get<NegocioProvider>(), {}, p);
         }},
        {u"HorariosScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* {
             return new HorariosScreen({c.get<HorariosProvider>(), c.get<ModulosProvider>(), c.get<NegocioProvider>(),
                                        c.get<ProfileProvider>()},
                                       p);
         }},
        {u"VisibilidadB2cScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* {
             return new VisibilidadB2cScreen(c.get<VisibilidadB2cProvider>(), c.get<ProfileProvider>().idNegocioActivo(), p);
         }},
        {u"DeudaCobaluScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* {
             // The screen takes the client by dereference, so a null one has to stop here.
             // Returning nullptr is the agreed sign for create() to go on to the session routes
             // and the placeholder. The other client checks in this table work the same way.
             if (!SessionRoutes::session().client) return nullptr;
             return new DeudaCobaluScreen(*SessionRoutes::session().client, c.get<ProfileProvider>(),
                                          c.get<R2StorageService>(), {}, p);
         }},
        {u"HistorialCortesScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* {
             return new HistorialCortesScreen(HistorialCortesScreen::serviciosDe(c), p);
         }},
        {u"AgendaScreen"_s, [](AppContainer& c, QWidget* p) -> QWidget* { return new AgendaScreen(c, p); }},
        {u"SelectorMesasScreen"_s, [](AppContainer& c, QWidget* p) -> QWidget* { return new SelectorMesasPage(c, p); }},
        {u"PosBody"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* {
             return new PosBody(c.get<CatalogoProvider>(), c.get<CartProvider>(), c.get<SettingsProvider>(),
                                c.get<PreciosProgramadosProvider>(), p);
         }},
        {u"AutoservicioScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* {
             return new AutoservicioScreen(AutoservicioScreen::serviciosDe(c), p);
         }},
        {u"PreciosProgramadosScreen"_s, [](AppContainer& c, QWidget* p) -> QWidget* { return PreciosProgramadosScreen::crear(c, p); }},
        {u"PedidosScreen"_s, [](AppContainer& c, QWidget* p) -> QWidget* { return new PedidosScreen(c, p); }},
        {u"KdsScreen"_s, [](AppContainer& c, QWidget* p) -> QWidget* { return new KdsScreen(c, false, p); }},
        {u"ReportesScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* {
             return new ReportesScreen(
                 c.get<DashboardProvider>(),
                 [](QWidget* desde) {
                     // The callback captures nothing and asks for the container when it runs, so
                     // after setContainer(nullptr) it does nothing.
                     if (containerRef())
                         ReporteProductosSheet::show(desde, ReporteProductosSheet::serviciosDe(*containerRef()));
                 },
                 p);
         }},
        {u"AdministradorEmpleadosPage"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* {
             backendkit::BackendClient* client = SessionRoutes::session().client;
             if (!client) return nullptr;
             // The QR action ignores the widget it is given and goes through showSheet(). The
             // returned task is dropped on purpose of a plain callback: a QCoro task starts at
             // once and runs on without its handle. sourcesRef() is passed as a pointer and is
             // null if setSources() has not run.
             return new AdministradorEmpleadosPage(
                 {*client, c.get<ProfileProvider>(), [](QWidget*) { ShellRoutes::showSheet(u"QrVinculacionDialog"_s); },
                  SessionRoutes::cerrarSesion(c.get<ProfileProvider>()), sourcesRef()},
                 p);
         }},
        {u"RegistroActividadScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* { return RegistroActividadScreen::crear(c, p); }},
        {u"EmpleadosScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* {
             // A fleet manager's face of this screen is the fleet home.
             const auto& perfil = c.get<ProfileProvider>().profile();
             // Goes back through create() and not straight to the other factory, so a missing
             // client still ends in a session screen or the placeholder. These two roles therefore
             // never reach EmpleadosScreen. The target route does not redirect in turn, so the
             // nesting stops after one step.
             if (perfil && (perfil->rol == UserRole::fleetManager || perfil->rol == UserRole::fleetManagerPending))
                 return ShellRoutes::create(u"AdministradorEmpleadosPage"_s, p);
             return new EmpleadosScreen(EmpleadosScreen::serviciosDe(c), p);
         }},
        {u"CuentasPorCobrarScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* { return new CuentasPorCobrarScreen(c, QString(), p); }},
        {u"MarketingScreen"_s, [](AppContainer& c, QWidget* p) -> QWidget* { return MarketingScreen::crear(c, p); }},
        {u"ErpMermasScreen"_s, [](AppContainer& c, QWidget* p) -> QWidget* { return new ErpMermasScreen(c, p); }},
        {u"ErpRecordatoriosScreen"_s, [](AppContainer& c, QWidget* p) -> QWidget* { return new ErpRecordatoriosScreen(c, p); }},
        {u"ErpAjustesScreen"_s, [](AppContainer& c, QWidget* p) -> QWidget* { return new ErpAjustesScreen(c, p); }},
        {u"ErpProveedoresScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* { return ErpProveedoresScreen::crear(c, p); }},
        {u"ErpPagosHabitualesScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* { return ErpPagosHabitualesScreen::crear(c, p); }},
        {u"ErpPersonalScreen"_s, [](AppContainer& c, QWidget* p) -> QWidget* { return ErpPersonalScreen::crear(c, p); }},
        {u"ErpCreditosScreen"_s, [](AppContainer& c, QWidget* p) -> QWidget* { return ErpCreditosScreen::crear(c, p); }},
        {u"EstatusRepartidoresScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* {
             if (!SessionRoutes::session().client) return nullptr;
             return new EstatusRepartidoresScreen(*SessionRoutes::session().client, idPerfil(c), sourcesRef(), p);
         }},
        {u"FlotillaFinanzasScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* {
             if (!SessionRoutes::session().client) return nullptr;
             // The upload callback outlives this function, so it captures the service's address
             // and not a local reference to the container. The service must stay alive for as long
             // as the screen may upload.
             R2StorageService* storage = &c.get<R2StorageService>();
             return new FlotillaFinanzasScreen(*SessionRoutes::session().client, idPerfil(c),
                                               [storage](QByteArray b, QString tipo, QString clave) {
                                                   // The callback owns its three arguments and moves
                                                   // them on, which spares a copy of the file's bytes.
                                                   return storage->uploadBytes(std::move(b), std::move(tipo),
                                                                               std::move(clave));
                                               },
                                               p);
         }},
        {u"FormularioMandadoScreen"_s,
         [](AppContainer& c, QWidget* p) -> QWidget* {
             if (!SessionRoutes::session().client) return nullptr;
             FormularioMandadoScreen::Acciones acciones = FormularioMandadoScreen::accionesDe(c);
             // The sources are not part of what accionesDe() is given, so they are added here,
             // before the struct is moved into the screen.
             acciones.fuentes = sourcesRef();
             return new FormularioMandadoScreen(*SessionRoutes::session().client, c.get<CartProvider>(),
                                                std::move(acciones), p);
         }},
    };
    return tabla;
}

}  // namespace

// An unknown name and a factory that returns nullptr are treated alike: both fall through. For
// example, "DeudaCobaluScreen" with a client gives its screen; without one it is offered to
// SessionRoutes and, if that has nothing either, ends as a ProximamenteScreen. The result is not
// null, and with a null parent the caller has to take charge of the widget.
QWidget* ShellRoutes::create(const QString& route, QWidget* parent) {
    if (AppContainer* c = containerRef()) {
        const auto f = fabricas().constFind(route);
        if (f != fabricas().cend())
            if (QWidget* screen = (*f)(*c, parent)) return screen;
    }
    // Reached without a container as well, so the session routes may be handed a null pointer.
    if (QWidget* screen = SessionRoutes::create(route, containerRef(), parent)) return screen;
    // A fleet manager or operator may land on a screen not built yet as the
    // first screen: it offers the sign-out.
    std::function<QCoro::Task<>()> salir;
    // The sign-out function stays empty unless a profile with one of the two roles is loaded, so
    // for anyone else the placeholder is built without that operation.
    if (containerRef() && containerRef()->has<ProfileProvider>()) {
        ProfileProvider& perfil = containerRef()->get<ProfileProvider>();
        const auto& p = perfil.profile();
        if (p && (p->rol == UserRole::fleetManager || p->rol == UserRole::fleetOperator))
            salir = SessionRoutes::cerrarSesion(perfil);
    }
    return new ProximamenteScreen(route, descriptionOf(route), parent, std::move(salir));
}

namespace {

// The routes that open as a sheet over the current page; done when it closes.
using FabricaHoja = QCoro::Task<> (*)(AppContainer& c);

// Written as a coroutine that awaits the sheet, which keeps its locals alive in the coroutine
// frame until the sheet is done. The sheet gets a raw pointer to one of them, so returning the
// task without awaiting it would leave that pointer dangling.
QCoro::Task<> hojaVinculaciones(AppContainer& c) {
    // The callable functions go through start-up's channel; without it the
    // terminal sheet says the identity platform is not available.
    std::optional<CloudFunctions> functions;
    // The optional is filled only when there is a messenger; otherwise the sheet receives nullptr
    // for the functions.
    if (BinaryMessenger* messenger = SessionRoutes::session().messenger) functions.emplace(messenger);
    // The providers are passed by address and fetched without has(), so they must be registered
    // before this sheet is opened.
    VincularMonitorSheet::Fuentes monitores{.db = SessionRoutes::session().realtimeDb,
                                            .profile = &c.get<ProfileProvider>(),
                                            .negocio = &c.get<NegocioProvider>(),
                                            .empleados = &c.get<EmpleadosProvider>()};
    co_await VinculacionesSheet::show(c.get<CartSyncProvider>(), functions ? &*functions : nullptr, monitores);
}

QCoro::Task<> hojaNotificaciones(AppContainer& c) { co_await NotificationsSheet::show(c); }

QCoro::Task<> hojaEscaner(AppContainer& c) {
    ContinuousScannerSheet::show(nullptr, c.get<CatalogoProvider>(), c.get<CartProvider>());
    // show() is not awaited, so this task is done as soon as show() returns. The co_return is what
    // makes the function a coroutine and lets it fit the table's signature.
    co_return;
}

QCoro::Task<> hojaEmpleado(AppContainer& c) {
    EmpleadoFormSheet::abrir(EmpleadoFormSheet::serviciosDe(c), nullptr);
    // As with the scanner, the task ends when abrir() returns.
    co_return;
}

// The container is not needed, but the parameter stays so that the function matches the table's
// type.
QCoro::Task<> hojaQrVinculacion(AppContainer&) {
    std::optional<CloudFunctions> functions;
    if (BinaryMessenger* messenger = SessionRoutes::session().messenger) functions.emplace(messenger);
    // Both pointers may be null: the database when the session has none, the functions when there
    // is no messenger. The functions object lives in this coroutine's frame, so the await below
    // must last as long as the dialog uses it.
    const QrVinculacionDialog::Fuentes fuentes{.db = SessionRoutes::session().realtimeDb,
                                                   .functions = functions ? &*functions : nullptr};
    co_await QrVinculacionDialog::abrir(fuentes);
}

// Holds plain function pointers, so a lookup that defaults to nullptr is enough to tell whether a
// route is a sheet.
const QHash<QString, FabricaHoja>& hojas() {
    static const QHash<QString, FabricaHoja> tabla{
        {u"VinculacionesSheet"_s, &hojaVinculaciones},
        {u"NotificationsSheet"_s, &hojaNotificaciones},
        {u"ContinuousScannerSheet"_s, &hojaEscaner},
        {u"EmpleadoFormSheet"_s, &hojaEmpleado},
        {u"QrVinculacionDialog"_s, &hojaQrVinculacion},
    };
    return tabla;
}

}  // namespace

// The route is taken by value because a coroutine can outlive its caller's arguments once it
// suspends; the copy lives in the frame.
QCoro::Task<> ShellRoutes::showSheet(QString route) {
    AppContainer* c = containerRef();
    const FabricaHoja hoja = hojas().value(route, nullptr);
    // Both are needed to open a sheet. Without a container even a sheet's name goes on to the page
    // path below, where create() skips its own table and tries the session routes and the
    // placeholder.
    if (c && hoja) {
        co_await hoja(*c);
        // Ends here once the sheet's task is done, so the same route is not pushed as a page too.
        co_return;
    }
    // The screen is built only when there is a navigator to receive it. With none, nothing is
    // created and so no widget is left without an owner.
    if (Navigator* nav = Navigator::navigatorKey()) nav->push(create(route));
}

// The strings are taken by value so that they stay valid in the coroutine frame, then moved into
// the modal. Without a container the task simply ends and nothing is shown; with one,
// CortesCajaProvider must be registered.
QCoro::Task<> ShellRoutes::mostrarHistorialPropinas(QWidget* context, QString idNegocio, QString idUsuario,
                                                    QString nombre, double saldo) {
    AppContainer* c = containerRef();
    if (!c) co_return;
    co_await ModalHistorialPropinas::mostrar(context, c->get<CortesCajaProvider>(), std::move(idNegocio),
                                             std::move(idUsuario), std::move(nombre), saldo);
}

QStringList ShellRoutes::placeholderRoutes() {
    QStringList out = placeholders().keys();
    // QHash gives its keys in no fixed order, so sorting makes the list the same from one run to
    // the next.
    out.sort();
    return out;
}

// The session routes get the first chance to build the screen. The fallback puts the message where
// a placeholder has its description and passes no sign-out function, unlike the placeholder that
// create() builds for fleet managers and operators.
QWidget* ShellRoutes::accessDenied(const QString& message, QWidget* parent) {
    if (QWidget* screen = SessionRoutes::accessDenied(message, containerRef(), parent)) return screen;
    return new ProximamenteScreen(QStringLiteral("AccessDeniedScreen"), message, parent);
}

// A route without a description gets none: its internal name is never shown.
QString ShellRoutes::descriptionOf(const QString& route) { return placeholders().value(route); }
