/*
 * Creates the identity adapters for a registrar. The core and database adapters take the registrar
 * as QObject parent, which deletes them, so no pointer is kept here.
 */
#include "identity/identity_plugins.h"

#include "identity/identity_auth_adapter.h"
#include "identity/identity_core_adapter.h"
#include "identity/identity_database_adapter.h"

void IdentityAuthPluginRegisterWithRegistrar(PluginRegistrar* registrar) { new IdentityAuthAdapter(registrar); }
void IdentityCorePluginRegisterWithRegistrar(PluginRegistrar* registrar) { new IdentityCoreAdapter(registrar); }
void IdentityDatabasePluginRegisterWithRegistrar(PluginRegistrar* registrar) { new IdentityDatabaseAdapter(registrar); }
