/*
 * Builds the session screens and wires them to the navigator, the sign-out and the objects made at
 * start-up. A route name is looked up in a table of factories, and a factory gives null when a
 * holder or object it checks for is missing. The sign-up form can open the map, and the map the
 * address search; each hands its result back through an awaited navigator push. The start-up
 * objects are one shared value, so setSession must run before screens are built: a screen keeps
 * the pointers it was given then.
 */
#include "presentation/screens/shell/session_routes.h"

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

#include "core/config/env_config.h"
#include "core/di/app_container.h"
#include "data/services/geocoding_service.h"
#include "data/services/supabase_auth_bridge.h"
#include "domain/repositories/empleados_repository.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/fin_de_turno.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/auth/vinculacion_terminal_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/registro/solicitud_registro_provider.h"
#include "presentation/screens/auth/access_denied_screen.h"
#include "presentation/screens/auth/cerrar_sesion_dispositivo.h"
#include "presentation/screens/auth/configurar_pin_screen.h"
#include "presentation/screens/auth/loading_screen.h"
#include "presentation/screens/auth/login_phone_screen.h"
#include "presentation/screens/auth/pin_login_screen.h"
#include "presentation/screens/auth/solicitud_pendiente_screen.h"
#include "presentation/screens/registro/buscador_direcciones_modal.h"
#include "presentation/screens/registro/mapa_ajustar_pin_screen.h"
#include "presentation/screens/registro/solicitud_registro_screen.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/map/slippy_map_view.h"

using namespace Qt::StringLiterals;

namespace {

// Created on first use and then overwritten in place by setSession, so a reference from session()
// shows the new values.
StartupObjects& objects() {
    static StartupObjects o;
    return o;
}

// Uses the process-wide bridge when start-up supplied none, so callers get a reference in either
// case.
SupabaseAuthBridge& bridge() {
    return objects().authBridge ? *objects().authBridge : SupabaseAuthBridge::instance();
}

// The fallback covers both a missing configuration and a key for which nonBlank gives nothing.
QString setting(const QString& key, const QString& fallback) {
    if (const EnvConfig* config = EnvConfig::current())
        if (const auto v = config->nonBlank(key)) return *v;
    return fallback;
}

// Copies the configuration as it is now, with a key that has no value entered as an empty string.
// A service already built does not follow later changes.
GeocodingService::Settings geocodingSettings() {
    QHash<QString, QString> values;
    if (const EnvConfig* config = EnvConfig::current())
        for (const QString& key : config->keys()) values.insert(key, config->value(key).value_or(QString()));
    return GeocodingService::settingsFrom(values);
}

// What a sign-up screen owns besides its widgets; deleted with the screen.
struct RegistroRecursos : QObject {
    // Must stay declared before provider, which takes a reference to it. Members are built in this
    // order and destroyed in reverse, so the provider goes first.
    GeocodingService geocoding;
    SolicitudRegistroProvider provider;
    RegistroRecursos(backendkit::BackendClient& client, IdentityAuth* identity, ProfileProvider& profile)
        : geocoding(geocodingSettings()), provider(client, identity, bridge(), profile, geocoding) {}
};

// The address search pushed over the map; its choice or none.
QCoro::Task<std::optional<QJsonObject>> abrirBuscador(GeocodingService* geocoding) {
    auto* modal = new BuscadorDireccionesModal(*geocoding);
    // The page closes itself by popping with its result, and that value is what pushForResult
    // yields below. No choice travels as an invalid QVariant.
    QObject::connect(modal, &BuscadorDireccionesModal::terminado, modal, [modal](std::optional<QJsonObject> r) {
        Navigator::navigatorKey()->popPage(modal, r ? QVariant(*r) : QVariant());
    });
    const QVariant result = co_await Navigator::navigatorKey()->pushForResult(modal);
    // Tests validity, not content: a QVariant that holds an empty object is valid and still counts
    // as a choice.
    if (!result.isValid()) co_return std::nullopt;
    co_return result.toJsonObject();
}

// The full-screen map pushed over the form; its result or none.
QCoro::Task<std::optional<QJsonObject>> abrirMapa(GeocodingService* geocoding, MapPoint inicio) {
    // The map receives the search as a callable, so the search opens on top of it and its choice
    // returns to the map. Both pages use geocoding through a raw pointer or reference, so the
    // sign-up screen that owns it must outlive them.
    auto* mapa = new MapaAjustarPinScreen(
        inicio, *geocoding, SessionRoutes::tileUrlTemplate(),
        [geocoding]() -> QCoro::Task<std::optional<QJsonObject>> { return abrirBuscador(geocoding); });
    QObject::connect(mapa, &MapaAjustarPinScreen::terminado, mapa, [mapa](std::optional<QJsonObject> r) {
        Navigator::navigatorKey()->popPage(mapa, r ? QVariant(*r) : QVariant());
    });
    const QVariant result = co_await Navigator::navigatorKey()->pushForResult(mapa);
    if (!result.isValid()) co_return std::nullopt;
    co_return result.toJsonObject();
}

// A pushed page that closes itself: the page's own pointer, filled once it exists.
using PaginaPropia = std::shared_ptr<QPointer<QWidget>>;

// The holder is shared because the closures are made before the page exists. QPointer clears
// itself when the page is destroyed, so a late call then does nothing.
void cerrarPagina(const PaginaPropia& pagina) {
    if (*pagina) Navigator::navigatorKey()->popPage(*pagina);
}

// The approval wait of a branch: going back returns to the screen that opened
// the form (the point of sale, still in its business).
QWidget* pendienteSucursal(ProfileProvider& profile) {
    auto pagina = std::make_shared<QPointer<QWidget>>();
    SolicitudPendienteScreen::Acciones acciones;
    acciones.cerrarSesion = SessionRoutes::cerrarSesion(profile);
    acciones.telefonoSoporte = SessionRoutes::supportPhone();
    acciones.hayPantallaDebajo = true;
    acciones.regresar = [pagina] { cerrarPagina(pagina); };
    // Approval and going back both just close this page. The copy must come after regresar is set,
    // or aprobado would be empty.
    acciones.aprobado = acciones.regresar;
    auto* screen = new SolicitudPendienteScreen(true, profile, bridge(), objects().identityAuth, std::move(acciones));
    *pagina = screen;
    return screen;
}

// Request mode (the guard's, no way back), or a branch or a direct creation
// pushed from the account sheet, which closes back to the point of sale.
QWidget* solicitudRegistro(ProfileProvider& profile, QWidget* parent, bool esSucursal, bool esAltaDirecta) {
    // The client is dereferenced on the next line, so without one no form is built.
    if (!objects().client) return nullptr;
    // The screen needs the provider in its constructor, so these resources are made first without
    // a parent and handed to the screen afterwards.
    auto* recursos = new RegistroRecursos(*objects().client, objects().identityAuth, profile);
    GeocodingService* geocoding = &recursos->geocoding;
    auto pagina = std::make_shared<QPointer<QWidget>>();
    SolicitudRegistroScreen::Navegacion nav;
    nav.abrirMapa = [geocoding](MapPoint inicio) { return abrirMapa(geocoding, inicio); };
    // With neither flag set the form is in request mode: cerrar stays unset and a sign-out is
    // offered instead.
    if (esSucursal || esAltaDirecta) {
        nav.cerrar = [pagina] { cerrarPagina(pagina); };
        // The wait takes the form's place.
        QPointer<ProfileProvider> perfil(&profile);
        nav.abrirPendiente = [pagina, perfil](bool) {
            // Checked before the form is closed, since the wait cannot be built without the
            // profile and the user would lose the form for nothing.
            if (!perfil) return;
            // The form goes before the wait is pushed, so the wait lies directly on the page that
            // opened the form, and going back from it does not return to a form already sent.
            cerrarPagina(pagina);
            Navigator::navigatorKey()->push(pendienteSucursal(*perfil));
        };
    } else {
        // In request mode the guard follows the profile to the approval wait by itself.
        nav.abrirPendiente = [](bool) {};
        nav.cerrarSesion = SessionRoutes::cerrarSesion(profile);
    }
    auto* screen = new SolicitudRegistroScreen(esSucursal, esAltaDirecta, recursos->provider, std::move(nav),
                                               SessionRoutes::tileUrlTemplate(), parent);
    // From here the screen deletes the resources. Child objects go after the screen's own
    // destructor and members, so the provider it refers to is still there while those run.
    recursos->setParent(screen);
    *pagina = screen;
    return screen;
}

QWidget* loginPhone(QWidget* parent) {
    auto* vinculacion = new VinculacionTerminalProvider(objects().identityAuth, objects().realtimeDb);
    auto* screen = new LoginPhoneScreen(*vinculacion, objects().identityAuth, SessionRoutes::legalSiteBase(), parent);
    // The screen takes the provider by reference and so is built second; this gives the provider
    // its owner.
    vinculacion->setParent(screen);
    return screen;
}

}  // namespace

// The session's identity and bridge are read when the sign-out runs. The acting
// employee's shift end goes first, while the device's token is still valid.
std::function<QCoro::Task<>()> SessionRoutes::cerrarSesion(ProfileProvider& profile) {
    // The closure is kept by screens and may be called after the profile holder is gone, hence a
    // weak pointer in place of the reference.
    QPointer<ProfileProvider> perfil(&profile);
    return [perfil]() -> QCoro::Task<> {
        if (!perfil) co_return;
        // The container is looked up when the sign-out runs, so the employee logged out is the one
        // acting at that moment, not when the screen was built.
        AppContainer* c = ShellRoutes::container();
        ActiveEmpleadoProvider* activo = c ? c->find<ActiveEmpleadoProvider>() : nullptr;
        if (activo && activo->empleadoActivo()) co_await activo->logoutEmpleado();
        // Waited for even when no employee is active, since the shift end of one who left earlier
        // may still be under way.
        co_await fin_de_turno::esperarPendientes();
        // Checked again because the event loop runs during the awaits above, and the holder may
        // have been destroyed meanwhile.
        if (!perfil) co_return;
        co_await cerrarSesionDispositivo(objects().identityAuth, bridge(), *perfil);
    };
}

// Replaces the whole set, so a field left empty in the new value drops the old one; a default
// StartupObjects resets the session.
void SessionRoutes::setSession(const StartupObjects& o) { objects() = o; }
const StartupObjects& SessionRoutes::session() { return objects(); }

QString SessionRoutes::legalSiteBase() { return setting(u"COBALU_SITIO_WEB"_s, u"https://cobalu.mx"_s); }
GeocodingService& SessionRoutes::geocoding() {
    // Made at the first call with the settings of that moment. Sign-up forms do not share it: each
    // owns a service in its RegistroRecursos.
    static auto* g = new GeocodingService(geocodingSettings());  // outlives the application object
    return *g;
}

QString SessionRoutes::tileUrlTemplate() {
    return setting(u"MAP_TILES_URL"_s, QString::fromLatin1(SlippyMapView::kDefaultTiles));
}
QString SessionRoutes::supportPhone() { return setting(u"SOPORTE_TELEFONO"_s, QString()); }
QString SessionRoutes::supportEmail() { return setting(u"SOPORTE_CORREO"_s, u"soporte@cobalu.mx"_s); }

QWidget* SessionRoutes::accessDenied(const QString& message, AppContainer* c, QWidget* parent) {
    if (!c || !c->has<ProfileProvider>()) return nullptr;
    auto salir = cerrarSesion(c->get<ProfileProvider>());
    // The wrapper drops the returned task, which runs on by itself once started.
    return new AccessDeniedScreen(message, [salir] { salir(); }, parent);
}

namespace {

// A session route's screen from the container; none when what it needs is missing.
using FabricaSesion = std::function<QWidget*(AppContainer* c, QWidget* parent)>;

// A null container and a holder that is not registered both give null, so callers need one test.
ProfileProvider* perfilDe(AppContainer* c) {
    return c && c->has<ProfileProvider>() ? &c->get<ProfileProvider>() : nullptr;
}

// Also requires the profile holder. A caller with a non-null result may therefore get
// ProfileProvider from the container without asking again, as both PIN routes do.
ActiveEmpleadoProvider* activoDe(AppContainer* c) {
    return perfilDe(c) && c->has<ActiveEmpleadoProvider>() ? &c->get<ActiveEmpleadoProvider>() : nullptr;
}

// Fixes the two flags and returns a factory, so one form serves three routes: (false, false) for
// request mode, (true, false) for a branch and (false, true) for direct creation. The profile is
// looked up only when the factory runs.
FabricaSesion solicitud(bool sucursal, bool altaDirecta) {
    return [sucursal, altaDirecta](AppContainer* c, QWidget* parent) -> QWidget* {
        ProfileProvider* profile = perfilDe(c);
        return profile ? solicitudRegistro(*profile, parent, sucursal, altaDirecta) : nullptr;
    };
}

const QHash<QString, FabricaSesion>& fabricasSesion() {
    // Built once and kept for the process. The factories take the container as an argument, so
    // none of them holds on to an old one.
    static const QHash<QString, FabricaSesion> tabla{
        {u"LoadingScreen"_s, [](AppContainer*, QWidget* parent) -> QWidget* { return new LoadingScreen(parent); }},
        {u"LoginPhoneScreen"_s, [](AppContainer*, QWidget* parent) { return loginPhone(parent); }},
        {u"SolicitudRegistroScreen"_s, solicitud(false, false)},
        {SessionRoutes::kSolicitudSucursal, solicitud(true, false)},
        {SessionRoutes::kAltaDirecta, solicitud(false, true)},
        {u"SolicitudPendienteScreen"_s,
         [](AppContainer* c, QWidget* parent) -> QWidget* {
             ProfileProvider* profile = perfilDe(c);
             if (!profile) return nullptr;
             // Unlike the branch's wait, this one sets no regresar, as it is the guard's own
             // screen and not a pushed page.
             SolicitudPendienteScreen::Acciones acciones;
             acciones.cerrarSesion = SessionRoutes::cerrarSesion(*profile);
             acciones.telefonoSoporte = SessionRoutes::supportPhone();
             // Approved: the reloaded profile moves the guard on by itself.
             acciones.aprobado = [] {};
             return new SolicitudPendienteScreen(false, *profile, bridge(), objects().identityAuth, std::move(acciones),
                                                 parent);
         }},
        {u"PinLoginScreen"_s,
         [](AppContainer* c, QWidget* parent) -> QWidget* {
             ActiveEmpleadoProvider* activo = activoDe(c);
             // The preferences are dereferenced when the screen is built below, so their absence
             // ends the route here.
             if (!activo || !objects().prefs) return nullptr;
             ProfileProvider& profile = c->get<ProfileProvider>();
             QPointer<ProfileProvider> perfil(&profile);
             PinLoginScreen::Servicios servicios;
             // The register holder is optional. If it is not registered, or is destroyed later,
             // the question below is answered with false.
             QPointer<CortesCajaProvider> caja(c->has<CortesCajaProvider>() ? &c->get<CortesCajaProvider>() : nullptr);
             servicios.hayCajaAbierta = [caja] { return caja && caja->state().hayCajaAbierta; };
             // Asked at call time, so a business loaded or changed after the screen was built
             // gives its current logo.
             servicios.urlLogo = [perfil]() -> std::optional<QString> {
                 if (!perfil) return std::nullopt;
                 const std::optional<Negocio> negocio = perfil->negocioActual();
                 return negocio ? negocio->urlLogo : std::nullopt;
             };
             servicios.cerrarSesion = SessionRoutes::cerrarSesion(profile);
             servicios.correoSoporte = SessionRoutes::supportEmail();
             return new PinLoginScreen(profile, *activo, *objects().prefs, std::move(servicios), parent);
         }},
        {u"ConfigurarPinScreen"_s,
         [](AppContainer* c, QWidget* parent) -> QWidget* {
             ActiveEmpleadoProvider* activo = activoDe(c);
             // This route also needs the employees repository and the back-end client; both are
             // dereferenced below without a further test.
             if (!activo || !c->has<EmpleadosRepository>() || !objects().client) return nullptr;
             ProfileProvider& profile = c->get<ProfileProvider>();
             return new ConfigurarPinScreen(profile, *activo, bridge(), c->get<EmpleadosRepository>(), *objects().client,
                                            SessionRoutes::cerrarSesion(profile), parent);
         }},
    };
    return tabla;
}

}  // namespace

QWidget* SessionRoutes::create(const QString& route, AppContainer* c, QWidget* parent) {
    const auto f = fabricasSesion().constFind(route);
    // The table is a single static object, so iterators from separate calls can be compared. An
    // unknown route and a factory that lacks something both end as null, and the caller cannot
    // tell them apart.
    return f == fabricasSesion().cend() ? nullptr : (*f)(c, parent);
}
