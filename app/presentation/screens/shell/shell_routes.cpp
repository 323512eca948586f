#include "presentation/screens/shell/shell_routes.h"

#include <QtCore/QHash>

#include "presentation/screens/shell/proximamente_screen.h"

namespace {

AppContainer*& containerRef() {
    static AppContainer* c = nullptr;
    return c;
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
        {QStringLiteral("CatalogoListaScreen"), QStringLiteral("Catálogo")},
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

QWidget* ShellRoutes::create(const QString& route, QWidget* parent) {
    return new ProximamenteScreen(route, descriptionOf(route), parent);
}

QStringList ShellRoutes::placeholderRoutes() {
    QStringList out = placeholders().keys();
    out.sort();
    return out;
}

QString ShellRoutes::descriptionOf(const QString& route) { return placeholders().value(route, route); }
