/*
 * Keeps the shell's snapshot in step with the providers registered in the container. The
 * constructor ties their change signals to a single refresh() and stores in the sources the
 * operations the shell can start, then takes a first reading. Each refresh() copies the current
 * snapshot, rewrites the fields it can read from the registered providers and hands the whole back
 * with set(). State therefore flows from providers to snapshot, while commands go the other way
 * through the stored actions. Each provider is optional and is looked up with has() before get().
 */
#include "presentation/screens/shell/shell_binder.h"

#include <QtCore/QPointer>

#include "core/di/app_container.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/identity_user_stream.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/catalogo/modificadores_provider.h"
#include "presentation/providers/negocio/horarios_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/reportes/dashboard_provider.h"
#include "presentation/screens/shell/session_routes.h"
#include "presentation/screens/shell/shell_sources.h"

// Both references are kept, not copied, so the container and the sources must outlive the binder.
// The has() checks run once here: a provider registered later gets no connection and no action,
// and refresh() reads it only when some other signal triggers a reading.
ShellBinder::ShellBinder(AppContainer& container, ShellSources& sources, QObject* parent)
    : QObject(parent), container_(container), sources_(sources) {
    // With this as the receiver, Qt drops the connection when either object is destroyed, so a
    // late signal cannot reach a dead binder.
    if (container_.has<IdentityUserStream>())
        connect(&container_.get<IdentityUserStream>(), &IdentityUserStream::changed, this, &ShellBinder::refresh);
    if (container_.has<ProfileProvider>()) {
        ProfileProvider& profile = container_.get<ProfileProvider>();
        connect(&profile, &ProfileProvider::changed, this, &ShellBinder::refresh);
        // The action is stored in the sources and may be called after the provider is gone.
        // QPointer turns null when its QObject is destroyed, so the call then does nothing instead
        // of using a dangling reference. The other actions below use the same pattern.
        QPointer<ProfileProvider> perfil(&profile);
        sources_.actions.cambiarSucursalActiva = [perfil](QString idNegocio) -> QCoro::Task<> {
            if (perfil) co_await perfil->cambiarSucursalActiva(idNegocio);
        };
        sources_.actions.signOut = SessionRoutes::cerrarSesion(profile);
    }
    if (container_.has<ActiveEmpleadoProvider>()) {
        ActiveEmpleadoProvider& activo = container_.get<ActiveEmpleadoProvider>();
        connect(&activo, &ActiveEmpleadoProvider::changed, this, &ShellBinder::refresh);
        QPointer<ActiveEmpleadoProvider> guard(&activo);
        sources_.actions.logoutEmpleado = [guard](std::optional<QString> reason) {
            if (guard) guard->logoutEmpleado(std::move(reason));
        };
        sources_.actions.setModoErp = [guard](bool value) {
            if (guard) guard->setModoErp(value);
        };
    }
    if (container_.has<CortesCajaProvider>()) {
        CortesCajaProvider& cortes = container_.get<CortesCajaProvider>();
        connect(&cortes, &CortesCajaProvider::changed, this, &ShellBinder::refresh);
        QPointer<CortesCajaProvider> caja(&cortes);
        // The call returns nothing. The debt reaches the shell through the provider's state, which
        // refresh() reads.
        sources_.actions.cargarDeudaPropina = [caja](QString idNegocio, QString idUsuario) {
            if (caja) caja->cargarDeudaPropinaSesion(std::move(idNegocio), std::move(idUsuario));
        };
    }
    // Both providers are needed: with one missing, neither action is installed. Neither is
    // connected to refresh(), because the snapshot takes no field from them.
    if (container_.has<CatalogoProvider>() && container_.has<ModificadoresProvider>()) {
        QPointer<CatalogoProvider> catalogo(&container_.get<CatalogoProvider>());
        QPointer<ModificadoresProvider> modificadores(&container_.get<ModificadoresProvider>());
        sources_.actions.sincronizarCatalogo = [catalogo](QString idNegocio) -> QCoro::Task<> {
            if (catalogo) co_await catalogo->sincronizarCatalogo(idNegocio);
        };
        sources_.actions.cargarGrupos = [modificadores](QString idNegocio) -> QCoro::Task<> {
            if (modificadores) co_await modificadores->cargarGrupos(idNegocio);
        };
    }
    if (container_.has<DashboardProvider>()) {
        DashboardProvider& tablero = container_.get<DashboardProvider>();
        connect(&tablero, &DashboardProvider::changed, this, &ShellBinder::refresh);
        QPointer<DashboardProvider> guard(&tablero);
        sources_.actions.refreshDashboard = [guard] {
            if (guard) guard->refresh();
        };
    }
    // The business record (guard rules 10 and 11, the header), whether it is open
    // now by its hours (checked again by the hours holder every minute) and the
    // agenda switch.
    if (container_.has<NegocioProvider>())
        connect(&container_.get<NegocioProvider>(), &NegocioProvider::changed, this, &ShellBinder::refresh);
    if (container_.has<HorariosProvider>())
        connect(&container_.get<HorariosProvider>(), &HorariosProvider::changed, this, &ShellBinder::refresh);
    if (container_.has<ModulosProvider>())
        connect(&container_.get<ModulosProvider>(), &ModulosProvider::changed, this, &ShellBinder::refresh);
    // The connections report only later changes, so the state the providers already hold has to be
    // read once here.
    refresh();
}

// Starts from a copy of the last snapshot, so a field that no registered provider fills keeps its
// value. The order of the blocks matters: the profile sets the acting person and the active
// business, the business status then depends on that active business, the active employee may
// replace the acting person, and the tip debt is looked up by the final acting id.
void ShellBinder::refresh() {
    ShellSnapshot s = sources_.snapshot();
    const auto* user = container_.has<IdentityUserStream>() ? &container_.get<IdentityUserStream>() : nullptr;
    s.guard.identityUser = user && user->signedIn();
    using P = AuthGuardInput::Profile;
    // Cleared up front because the branch for a missing profile below does not touch these fields.
    // Without this, the previous person's role, name and id would survive in the copy after the
    // profile goes away.
    s.profileRole.reset();
    s.actingRole.reset();
    s.actingName.clear();
    s.actingId.clear();
    if (container_.has<ProfileProvider>()) {
        const ProfileProvider& profile = container_.get<ProfileProvider>();
        // There is no default case, so a new status has to be mapped by hand; until then the value
        // from the last snapshot would stay.
        switch (profile.status()) {
        case ProfileStatus::initial: s.guard.profileStatus = P::initial; break;
        case ProfileStatus::loading: s.guard.profileStatus = P::loading; break;
        case ProfileStatus::loaded: s.guard.profileStatus = P::loaded; break;
        case ProfileStatus::notFound: s.guard.profileStatus = P::notFound; break;
        case ProfileStatus::error: s.guard.profileStatus = P::error; break;
        }
        s.guard.profileError = profile.state().errorMessage.value_or(QString());
        if (const auto& perfil = profile.profile()) {
            s.guard.rol = perfil->rol;
            s.guard.negocioBloqueado = perfil->negocioBloqueado;
            s.profileRole = perfil->rol;
            s.actingRole = perfil->rol;
            s.actingName = perfil->nombre;
            s.actingId = perfil->id;
            s.idNegocioPerfil = perfil->idNegocio.value_or(QString());
        } else {
            s.idNegocioPerfil.clear();
            // With no profile the guard works with cliente and an unblocked business, while
            // profileRole and actingRole stay unset from the reset above. Code that must tell "no
            // profile" from a real cliente has to look at those optionals.
            s.guard.rol = UserRole::cliente;
            s.guard.negocioBloqueado = false;
        }
        // The active business is asked of the provider and can differ from idNegocioPerfil, which
        // comes from the profile record itself.
        s.guard.idNegocio = profile.idNegocioActivo();
        s.idNegocioActivo = profile.idNegocioActivo();
        s.nombreFlotilla = profile.state().nombreFlotilla;
        // The list comes with the copied snapshot, so it is emptied before appending. Otherwise
        // three branches would become six on the second refresh.
        s.sucursales.clear();
        for (const Negocio& n : profile.state().sucursales) s.sucursales.append(ShellBranch{n.id, n.nombre});
        // The business header from the branch record until the business holder gives it.
        if (const std::optional<Negocio> negocio = profile.negocioActual()) {
            s.negocioLoaded = true;
            s.negocioNombre = negocio->nombre;
            s.urlLogo = negocio->urlLogo.value_or(QString());
            s.urlPortada = negocio->urlPortada.value_or(QString());
        } else {
            s.negocioLoaded = false;
            s.negocioNombre.clear();
            s.urlLogo.clear();
            s.urlPortada.clear();
        }
    } else {
        // Without the profile holder a signed-in device waits for it.
        s.guard.profileStatus = s.guard.identityUser ? P::loading : P::initial;
    }
    // Without the business holder its rules are passed over.
    using B = AuthGuardInput::Business;
    // Reset on each pass because s still carries the last reading.
    s.guard.businessStatus = B::other;
    s.guard.businessHeld = false;
    s.guard.onboardingCompletado = false;
    if (container_.has<NegocioProvider>()) {
        const NegocioState& n = container_.get<NegocioProvider>().state();
        switch (n.status) {
        // Nothing to load without an active business (a platform administrator
        // without one): the wait would never end, so the rule is passed.
        case NegocioStatus::initial: s.guard.businessStatus = s.idNegocioActivo ? B::initial : B::other; break;
        case NegocioStatus::loading: s.guard.businessStatus = B::loading; break;
        case NegocioStatus::loaded: s.guard.businessStatus = B::loaded; break;
        case NegocioStatus::error: s.guard.businessStatus = B::error; break;
        // Saving counts as other, so a write in progress is not mistaken for a load or a failure.
        case NegocioStatus::saving:
        case NegocioStatus::saved: s.guard.businessStatus = B::other; break;
        }
        // Taken from the record and not from the status: if the provider keeps its old record
        // while it reloads, the business still counts as held.
        s.guard.businessHeld = n.negocio.has_value();
        s.guard.onboardingCompletado = n.negocio && n.negocio->onboardingCompletado;
        // Replaces the header taken from the branch record. While there is no business record, the
        // branch's name and images stay in place.
        if (n.negocio) {
            s.negocioLoaded = true;
            s.negocioNombre = n.negocio->nombre;
            s.urlLogo = n.negocio->urlLogo.value_or(QString());
            s.urlPortada = n.negocio->urlPortada.value_or(QString());
        }
    }
    s.estaAbierto = container_.has<HorariosProvider>() && container_.get<HorariosProvider>().estaAbierto();
    s.serviciosAgenda = container_.has<ModulosProvider>() && container_.get<ModulosProvider>().config().serviciosAgenda;
    // An active employee takes over the acting fields, while guard.rol and profileRole stay with
    // the signed-in profile. With profile id 7 and employee id 12, actingId ends as 12; once the
    // employee logs out, the next refresh gives 7 again.
    if (container_.has<ActiveEmpleadoProvider>()) {
        const ActiveEmpleadoState& activo = container_.get<ActiveEmpleadoProvider>().state();
        s.guard.empleadoActivo = activo.empleadoActivo;
        s.guard.empleadoIsLoading = activo.isLoading;
        s.guard.necesitaConfigurarPin = activo.necesitaConfigurarPin;
        s.guard.modoErp = activo.modoErp;
        if (activo.empleadoActivo) {
            s.actingRole = activo.empleadoActivo->rol;
            s.actingName = activo.empleadoActivo->nombre;
            s.actingId = activo.empleadoActivo->id;
        }
    }
    // Must come after the acting person is settled, since the debt is chosen by actingId. Say
    // actingId is 12 and the last load was for 7: the stored answer for 12 is used, and if there
    // is none the debt is 0. A last load with an empty user id serves as the final fallback.
    if (container_.has<CortesCajaProvider>()) {
        const CortesCajaState& caja = container_.get<CortesCajaProvider>().state();
        using R = AuthGuardInput::Register;
        switch (caja.status) {
        case CortesCajaStatus::initial: s.guard.registerStatus = R::initial; break;
        case CortesCajaStatus::checking:
        case CortesCajaStatus::loading: s.guard.registerStatus = R::checking; break;
        // An error counts as known too, so a failed check does not leave the guard in the checking
        // state.
        case CortesCajaStatus::abierta:
        case CortesCajaStatus::sinCaja:
        case CortesCajaStatus::error: s.guard.registerStatus = R::known; break;
        }
        s.guard.hayCajaAbierta = caja.hayCajaAbierta;
        s.guard.cierresDetectados = caja.cierresDetectados;
        s.cortePropio = caja.cortePropio.has_value();
        // The last load may be another employee's (a payout reloads the one paid):
        // then the acting user's own last answer.
        if (caja.deudaPropinaSesion && caja.deudaPropinaSesion->idUsuario == s.actingId)
            s.deudaPropina = caja.deudaPropinaSesion->deudaPendiente;
        else if (const auto propia = caja.deudasPropinas.constFind(s.actingId); propia != caja.deudasPropinas.cend())
            s.deudaPropina = propia->deudaPendiente;
        else
            s.deudaPropina = caja.deudaPropinaSesion && caja.deudaPropinaSesion->idUsuario.isEmpty()
                                 ? caja.deudaPropinaSesion->deudaPendiente
                                 : 0;
        s.cargandoDeudaPropina = caja.cargandoDeudaPropina;
    }
    if (container_.has<DashboardProvider>()) {
        const DashboardProvider& tablero = container_.get<DashboardProvider>();
        s.totalVentas = tablero.resumen().total;
        s.numeroPedidos = tablero.resumen().pedidos;
        s.dashboardLoading = tablero.status() == DashboardStatus::loading;
    }
    // The time is fixed at this reading and does not advance until the next refresh().
    s.guard.now = QDateTime::currentDateTime();
    // The finished copy goes over in one call, so the sources never hold a mix of old and new
    // fields from a half-done reading.
    sources_.set(s);
}
