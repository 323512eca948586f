#include "presentation/screens/shell/shell_routes.h"

#include <QtCore/QHash>

#include "backendkit/backend_client.h"
#include "core/di/app_container.h"
#include "domain/repositories/empleados_repository.h"
#include "data/services/supabase_auth_bridge.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/screens/auth/cerrar_sesion_dispositivo.h"
#include "presentation/screens/auth/configurar_pin_screen.h"
#include "presentation/screens/auth/loading_screen.h"
#include "presentation/screens/auth/pin_login_screen.h"
#include "presentation/screens/catalogo/catalogo_lista_screen.h"
#include "presentation/screens/catalogo/catalogo_ruta.h"
#include "presentation/screens/shell/proximamente_screen.h"

namespace {

AppContainer*& containerRef() {
    static AppContainer* c = nullptr;
    return c;
}

struct Session {
    DevicePreferences* prefs = nullptr;
    backendkit::BackendClient* client = nullptr;
    IdentityAuth* identity = nullptr;
};

Session& session() {
    static Session s;
    return s;
}

// The session screens, when their holders are registered; none otherwise.
QWidget* sessionScreen(const QString& route, QWidget* parent) {
    if (route == QLatin1String("LoadingScreen")) return new LoadingScreen(parent);
    AppContainer* c = containerRef();
    if (!c || !c->has<ProfileProvider>() || !c->has<ActiveEmpleadoProvider>()) return nullptr;
    ProfileProvider& profile = c->get<ProfileProvider>();
    ActiveEmpleadoProvider& activo = c->get<ActiveEmpleadoProvider>();
    IdentityAuth* identity = session().identity;
    auto cerrarSesion = [&profile, identity]() -> QCoro::Task<> {
        co_await cerrarSesionDispositivo(identity, SupabaseAuthBridge::instance(), profile);
    };
    if (route == QLatin1String("PinLoginScreen") && session().prefs) {
        PinLoginScreen::Servicios servicios;
        servicios.hayCajaAbierta = [] { return false; };
        servicios.urlLogo = [] { return std::optional<QString>(); };
        servicios.cerrarSesion = cerrarSesion;
        return new PinLoginScreen(profile, activo, *session().prefs, std::move(servicios), parent);
    }
    if (route == QLatin1String("ConfigurarPinScreen") && c->has<EmpleadosRepository>() && session().client)
        return new ConfigurarPinScreen(profile, activo, SupabaseAuthBridge::instance(), c->get<EmpleadosRepository>(),
                                       *session().client, cerrarSesion, parent);
    return nullptr;
}

// Routes not built yet and what each will be.
const QHash<QString, QString>& placeholders() {
    static const QHash<QString, QString> map{
        {QStringLiteral("LoginPhoneScreen"), QStringLiteral("Inicio de sesión del dispositivo")},
        {QStringLiteral("LoadingScreen"), QStringLiteral("Cargando")},
        {QStringLiteral("SolicitudRegistroScreen"), QStringLiteral("Solicitud de registro del negocio")},
        {QStringLiteral("SolicitudPendienteScreen"), QStringLiteral("Solicitud en revisión")},
        {QStringLiteral("AccessDeniedScreen"), QStringLiteral("Acceso denegado")},
        {QStringLiteral("MenuOnboardingScreen"), QStringLiteral("Importación del catálogo inicial")},
        {QStringLiteral("ConfigurarPinScreen"), QStringLiteral("Configuración del PIN")},
        {QStringLiteral("PinLoginScreen"), QStringLiteral("Ingreso con PIN")},
        {QStringLiteral("AdministradorEmpleadosPage"), QStringLiteral("Administrador de Empleados")},
        {QStringLiteral("AutoservicioScreen"), QStringLiteral("Autoservicio")},
        {QStringLiteral("ErpDashboardScreen"), QStringLiteral("Consola ERP (Finanzas)")},
        {QStringLiteral("AperturaCajaScreen"), QStringLiteral("Apertura de caja")},
        {QStringLiteral("TabletLayout"), QStringLiteral("Punto de venta (pantalla amplia)")},
        {QStringLiteral("PosBody"), QStringLiteral("Punto de venta")},
        {QStringLiteral("KdsScreen"), QStringLiteral("Historial & KDS")},
        {QStringLiteral("PedidosScreen"), QStringLiteral("Pedidos")},
        {QStringLiteral("CorteCajaScreen"), QStringLiteral("Corte de Caja")},
        {QStringLiteral("CuentasPorCobrarScreen"), QStringLiteral("Cuentas por Cobrar")},
        {QStringLiteral("VinculacionesSheet"), QStringLiteral("Vinculaciones")},
        {QStringLiteral("RegistroActividadScreen"), QStringLiteral("Registro de Actividad")},
        {QStringLiteral("PreciosProgramadosScreen"), QStringLiteral("Precios Programados")},
        {QStringLiteral("MarketingScreen"), QStringLiteral("Marketing")},
        {QStringLiteral("VisibilidadB2cScreen"), QStringLiteral("Catálogo a Domicilio")},
        {QStringLiteral("ReportesScreen"), QStringLiteral("Reportes y Métricas")},
        {QStringLiteral("DeudaCobaluScreen"), QStringLiteral("Deuda con Cobalu")},
        {QStringLiteral("HorariosScreen"), QStringLiteral("Horarios de Atención")},
        {QStringLiteral("EmpleadosScreen"), QStringLiteral("Empleados")},
        {QStringLiteral("AjustesScreen"), QStringLiteral("Ajustes")},
        {QStringLiteral("AgendaScreen"), QStringLiteral("Agenda")},
        {QStringLiteral("PerfilNegocioScreen"), QStringLiteral("Perfil del negocio")},
        {QStringLiteral("DialogoPinErp"), QStringLiteral("PIN de la Consola ERP")},
        {QStringLiteral("ModalHistorialPropinas"), QStringLiteral("Historial de propinas")},
    };
    return map;
}

}  // namespace

void ShellRoutes::setContainer(AppContainer* container) { containerRef() = container; }
AppContainer* ShellRoutes::container() { return containerRef(); }
void ShellRoutes::setSession(DevicePreferences* prefs, backendkit::BackendClient* client, IdentityAuth* identity) {
    session() = Session{prefs, client, identity};
}

QWidget* ShellRoutes::create(const QString& route, QWidget* parent) {
    if (route == QStringLiteral("CatalogoListaScreen") && containerRef())
        return CatalogoRuta::crear(*containerRef(), parent);
    if (QWidget* screen = sessionScreen(route, parent)) return screen;
    return new ProximamenteScreen(route, descriptionOf(route), parent);
}

QStringList ShellRoutes::placeholderRoutes() {
    QStringList out = placeholders().keys();
    out.sort();
    return out;
}

QString ShellRoutes::descriptionOf(const QString& route) { return placeholders().value(route, route); }
