#include "presentation/screens/shell/shell_binder.h"

#include "core/di/app_container.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/identity_user_stream.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/screens/shell/shell_sources.h"

ShellBinder::ShellBinder(AppContainer& container, ShellSources& sources, QObject* parent)
    : QObject(parent), container_(container), sources_(sources) {
    if (container_.has<IdentityUserStream>())
        connect(&container_.get<IdentityUserStream>(), &IdentityUserStream::changed, this, &ShellBinder::refresh);
    if (container_.has<ProfileProvider>())
        connect(&container_.get<ProfileProvider>(), &ProfileProvider::changed, this, &ShellBinder::refresh);
    if (container_.has<ActiveEmpleadoProvider>())
        connect(&container_.get<ActiveEmpleadoProvider>(), &ActiveEmpleadoProvider::changed, this,
                &ShellBinder::refresh);
    refresh();
}

void ShellBinder::refresh() {
    ShellSnapshot s = sources_.snapshot();
    const auto* user = container_.has<IdentityUserStream>() ? &container_.get<IdentityUserStream>() : nullptr;
    s.guard.identityUser = user && user->signedIn();
    using P = AuthGuardInput::Profile;
    if (container_.has<ProfileProvider>()) {
        const ProfileProvider& profile = container_.get<ProfileProvider>();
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
        } else {
            s.guard.rol = UserRole::cliente;
            s.guard.negocioBloqueado = false;
        }
        s.guard.idNegocio = profile.idNegocioActivo();
    } else {
        // Without the profile holder a signed-in device waits for it.
        s.guard.profileStatus = s.guard.identityUser ? P::loading : P::initial;
    }
    // Until the business holder is registered its rules are passed over.
    if (container_.has<ProfileProvider>()) s.guard.businessStatus = AuthGuardInput::Business::other;
    if (container_.has<ActiveEmpleadoProvider>()) {
        const ActiveEmpleadoState& activo = container_.get<ActiveEmpleadoProvider>().state();
        s.guard.empleadoActivo = activo.empleadoActivo;
        s.guard.empleadoIsLoading = activo.isLoading;
        s.guard.necesitaConfigurarPin = activo.necesitaConfigurarPin;
        s.guard.modoErp = activo.modoErp;
    }
    s.guard.now = QDateTime::currentDateTime();
    sources_.set(s);
}
