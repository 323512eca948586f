/*
 * Signs out of the Google account first and then of the identity platform, falling back to
 * clearing the local session.
 */
#include "presentation/screens/auth/cerrar_sesion_dispositivo.h"

#include <QtCore/QPointer>

#include "core/platform/identity/google_auth_service.h"
#include "core/platform/identity/identity_auth.h"
#include "data/services/supabase_auth_bridge.h"
#include "presentation/providers/auth/profile_provider.h"

QCoro::Task<> cerrarSesionDispositivo(IdentityAuth* identity, SupabaseAuthBridge& bridge, ProfileProvider& profile) {
    // The profile may be destroyed during the waits below.
    QPointer<ProfileProvider> perfil(&profile);
    // Beside the identity platform, the Google account of this process.
    co_await GoogleAuthService::signOut(identity);
    if (identity && identity->isStarted()) {
        try {
            co_await identity->signOut();
            co_return;
        } catch (const std::exception& e) {
            qDebug().noquote() << "Error al cerrar sesión: " + QString::fromUtf8(e.what());
        }
    }
    // Also reached when the platform's sign-out throws, so a failure there still clears the
    // session here.
    bridge.clearDevSession();
    if (perfil) perfil->clearProfile();
}
