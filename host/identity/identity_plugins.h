#pragma once
// The identity platform's three adapters, linked into the host.

#include "engine/plugin_registrar.h"

void IdentityAuthPluginRegisterWithRegistrar(PluginRegistrar* registrar);
void IdentityCorePluginRegisterWithRegistrar(PluginRegistrar* registrar);
void IdentityDatabasePluginRegisterWithRegistrar(PluginRegistrar* registrar);
