#include "presentation/screens/shell/shell_routes.h"

#include <QtCore/QHash>

#include <optional>

#include "core/di/app_container.h"
#include "core/platform/identity/cloud_functions.h"
#include "core/services/r2_storage_service.h"
#include "presentation/screens/actividad/registro_actividad_screen.h"
#include "presentation/screens/admin/estatus_repartidores_screen.h"
#include "presentation/screens/flotilla/flotilla_finanzas_screen.h"
#include "presentation/screens/flotilla/formulario_mandado_screen.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/screens/cart/modal_historial_propinas.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/cart/cart_sync_provider.h"
#include "presentation/screens/autoservicio/autoservicio_screen.h"
#include "presentation/screens/caja/corte_caja_screen.h"
#include "presentation/screens/catalogo/catalogo_lista_screen.h"
#include "presentation/screens/cuentas_por_cobrar/cuentas_por_cobrar_screen.h"
#include "presentation/screens/caja/apertura_caja_screen.h"
#include "presentation/screens/impresoras/impresoras_screen.h"
#include "presentation/screens/caja/historial_cortes_screen.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/providers/settings/settings_provider.h"
#include "presentation/screens/marketing/marketing_screen.h"
#include "presentation/screens/kds/kds_screen.h"
#include "presentation/screens/pedidos/pedidos_screen.h"
#include "presentation/providers/reportes/dashboard_provider.h"
#include "presentation/screens/reportes/reporte_productos_sheet.h"
#include "presentation/screens/reportes/reportes_screen.h"
#include "presentation/screens/pos/continuous_scanner_sheet.h"
#include "presentation/screens/pos/pos_body.h"
#include "presentation/screens/pos/selector_mesas_page.h"
#include "presentation/screens/pedidos/agenda_screen.h"
#include "presentation/screens/precios_programados/precios_programados_screen.h"
#include "presentation/screens/catalogo/catalogo_ruta.h"
#include "presentation/screens/notificaciones/notifications_sheet.h"
#include "presentation/screens/shell/proximamente_screen.h"
#include "presentation/screens/shell/session_routes.h"
#include "presentation/screens/vinculaciones/vinculaciones_sheet.h"

namespace {

AppContainer*& containerRef() {
    static AppContainer* c = nullptr;
    return c;
}

// Routes not built yet and what each will be.
const QHash<QString, QString>& placeholders() {
    static const QHash<QString, QString> map{
        {QStringLiteral("MenuOnboardingScreen"), QStringLiteral("Importación del catálogo inicial")},
        {QStringLiteral("AdministradorEmpleadosPage"), QStringLiteral("Administrador de Empleados")},
        {QStringLiteral("ErpDashboardScreen"), QStringLiteral("Consola ERP (Finanzas)")},
        {QStringLiteral("AIChatStockScreen"), QStringLiteral("Asistente de inventario")},
        {QStringLiteral("ModalPropinaMesa"), QStringLiteral("Propina de la mesa")},
        {QStringLiteral("VisibilidadB2cScreen"), QStringLiteral("Catálogo a Domicilio")},
        {QStringLiteral("DeudaCobaluScreen"), QStringLiteral("Deuda con Cobalu")},
        {QStringLiteral("HorariosScreen"), QStringLiteral("Horarios de Atención")},
        {QStringLiteral("EmpleadosScreen"), QStringLiteral("Empleados")},
        {QStringLiteral("PerfilNegocioScreen"), QStringLiteral("Perfil del negocio")},
        {QStringLiteral("DialogoPinErp"), QStringLiteral("PIN de la Consola ERP")},
    };
    return map;
}

}  // namespace

void ShellRoutes::setContainer(AppContainer* container) { containerRef() = container; }
AppContainer* ShellRoutes::container() { return containerRef(); }
void ShellRoutes::setSession(const StartupObjects& objects) { SessionRoutes::setSession(objects); }

QWidget* ShellRoutes::create(const QString& route, QWidget* parent) {
    if (route == QStringLiteral("CatalogoListaScreen") && containerRef())
        return CatalogoRuta::crear(*containerRef(), parent);
    if (route == QStringLiteral("CorteCajaScreen") && containerRef())
        return new CorteCajaScreen(CorteCajaScreen::serviciosDe(*containerRef()), parent);
    if (route == QStringLiteral("AperturaCajaScreen") && containerRef())
        return new AperturaCajaScreen(*containerRef(), {}, parent);
    // Until the settings hub exists, its link opens the printer settings.
    if (route == QStringLiteral("AjustesScreen") && containerRef()) return new ImpresorasScreen(*containerRef(), parent);
    if (route == QStringLiteral("HistorialCortesScreen") && containerRef())
        return new HistorialCortesScreen(HistorialCortesScreen::serviciosDe(*containerRef()), parent);
    if (route == QStringLiteral("AgendaScreen") && containerRef()) return new AgendaScreen(*containerRef(), parent);
    if (route == QStringLiteral("SelectorMesasScreen") && containerRef())
        return new SelectorMesasPage(*containerRef(), parent);
    if (route == QStringLiteral("PosBody") && containerRef()) {
        AppContainer& c = *containerRef();
        return new PosBody(c.get<CatalogoProvider>(), c.get<CartProvider>(), c.get<SettingsProvider>(),
                           c.get<PreciosProgramadosProvider>(), parent);
    }
    if (route == QStringLiteral("AutoservicioScreen") && containerRef())
        return new AutoservicioScreen(AutoservicioScreen::serviciosDe(*containerRef()), parent);
    if (route == QStringLiteral("PreciosProgramadosScreen") && containerRef())
        return PreciosProgramadosScreen::crear(*containerRef(), parent);
    if (route == QStringLiteral("PedidosScreen") && containerRef()) return new PedidosScreen(*containerRef(), parent);
    if (route == QStringLiteral("KdsScreen") && containerRef()) return new KdsScreen(*containerRef(), false, parent);
    if (route == QStringLiteral("ReportesScreen") && containerRef())
        return new ReportesScreen(
            containerRef()->get<DashboardProvider>(),
            [](QWidget* desde) {
                if (containerRef())
                    ReporteProductosSheet::show(desde, ReporteProductosSheet::serviciosDe(*containerRef()));
            },
            parent);
    if (route == QStringLiteral("RegistroActividadScreen") && containerRef())
        return RegistroActividadScreen::crear(*containerRef(), parent);
    if (route == QStringLiteral("CuentasPorCobrarScreen") && containerRef())
        return new CuentasPorCobrarScreen(*containerRef(), QString(), parent);
    if (route == QStringLiteral("MarketingScreen") && containerRef())
        return MarketingScreen::crear(*containerRef(), parent);
    if (route == QStringLiteral("EstatusRepartidoresScreen") && containerRef() && SessionRoutes::session().client) {
        const std::optional<UserProfile>& perfil = containerRef()->get<ProfileProvider>().profile();
        return new EstatusRepartidoresScreen(*SessionRoutes::session().client, perfil ? perfil->id : QString(), parent);
    }
    if (route == QStringLiteral("FlotillaFinanzasScreen") && containerRef() && SessionRoutes::session().client) {
        const std::optional<UserProfile>& perfil = containerRef()->get<ProfileProvider>().profile();
        R2StorageService* storage = &containerRef()->get<R2StorageService>();
        return new FlotillaFinanzasScreen(*SessionRoutes::session().client, perfil ? perfil->id : QString(),
                                          [storage](QByteArray b, QString tipo, QString clave) {
                                              return storage->uploadBytes(std::move(b), std::move(tipo), std::move(clave));
                                          },
                                          parent);
    }
    if (route == QStringLiteral("FormularioMandadoScreen") && containerRef() && SessionRoutes::session().client)
        return new FormularioMandadoScreen(*SessionRoutes::session().client, containerRef()->get<CartProvider>(),
                                           FormularioMandadoScreen::accionesDe(*containerRef()), parent);
    if (QWidget* screen = SessionRoutes::create(route, containerRef(), parent)) return screen;
    // A fleet manager or operator may land on a screen not built yet as the
    // first screen: it offers the sign-out.
    std::function<QCoro::Task<>()> salir;
    if (containerRef() && containerRef()->has<ProfileProvider>()) {
        ProfileProvider& perfil = containerRef()->get<ProfileProvider>();
        const auto& p = perfil.profile();
        if (p && (p->rol == UserRole::fleetManager || p->rol == UserRole::fleetOperator))
            salir = SessionRoutes::cerrarSesion(perfil);
    }
    return new ProximamenteScreen(route, descriptionOf(route), parent, std::move(salir));
}

QCoro::Task<> ShellRoutes::showSheet(QString route) {
    AppContainer* c = containerRef();
    if (route == QStringLiteral("VinculacionesSheet") && c) {
        // The callable functions go through start-up's channel; without it the
        // terminal sheet says the identity platform is not available.
        std::optional<CloudFunctions> functions;
        if (BinaryMessenger* messenger = SessionRoutes::session().messenger) functions.emplace(messenger);
        VincularMonitorSheet::Fuentes monitores{.db = SessionRoutes::session().realtimeDb,
                                                .profile = &c->get<ProfileProvider>(),
                                                .negocio = &c->get<NegocioProvider>(),
                                                .empleados = &c->get<EmpleadosProvider>()};
        co_await VinculacionesSheet::show(c->get<CartSyncProvider>(), functions ? &*functions : nullptr, monitores);
        co_return;
    }
    if (route == QStringLiteral("NotificationsSheet") && c) {
        co_await NotificationsSheet::show(*c);
        co_return;
    }
    if (route == QStringLiteral("ContinuousScannerSheet") && c) {
        ContinuousScannerSheet::show(nullptr, c->get<CatalogoProvider>(), c->get<CartProvider>());
        co_return;
    }
    if (Navigator* nav = Navigator::navigatorKey()) nav->push(create(route));
}

QCoro::Task<> ShellRoutes::mostrarHistorialPropinas(QWidget* context, QString idNegocio, QString idUsuario,
                                                    QString nombre, double saldo) {
    AppContainer* c = containerRef();
    if (!c) co_return;
    co_await ModalHistorialPropinas::mostrar(context, c->get<CortesCajaProvider>(), std::move(idNegocio),
                                             std::move(idUsuario), std::move(nombre), saldo);
}

QStringList ShellRoutes::placeholderRoutes() {
    QStringList out = placeholders().keys();
    out.sort();
    return out;
}

QWidget* ShellRoutes::accessDenied(const QString& message, QWidget* parent) {
    if (QWidget* screen = SessionRoutes::accessDenied(message, containerRef(), parent)) return screen;
    return new ProximamenteScreen(QStringLiteral("AccessDeniedScreen"), message, parent);
}

// A route without a description gets none: its internal name is never shown.
QString ShellRoutes::descriptionOf(const QString& route) { return placeholders().value(route); }
