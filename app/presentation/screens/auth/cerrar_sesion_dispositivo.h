#pragma once
// Ends the device's session: the identity platform's sign-out when it is
// initialised (its listener then clears the token bridge and the profile); else
// the bridge's development session and the profile are cleared here.

#include <QCoro/QCoroTask>

class IdentityAuth;
class ProfileProvider;
class SupabaseAuthBridge;

QCoro::Task<> cerrarSesionDispositivo(IdentityAuth* identity, SupabaseAuthBridge& bridge, ProfileProvider& profile);
