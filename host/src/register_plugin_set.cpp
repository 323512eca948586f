/*
 * Keeps the plug-ins in one table and derives both the registration and the list of names from it,
 * so the two cannot drift apart. Each entry gets its own registrar from the engine, requested by
 * name, and its function is called with it.
 */
#include "src/register_plugin_set.h"

#include "engine/engine.h"
#include "engine/plugin_registrar.h"
#include "plugins/plugin_registrations.h"
#include "identity/identity_plugins.h"

namespace {
struct PluginEntry {
    const char* name;
    PluginRegisterFunction registerWith;
};

// Table order is registration order, and the header promises it is alphabetical, so a new entry
// belongs at its sorted place. Names are read as Latin-1 and should stay plain ASCII.
const PluginEntry kPlugins[] = {
    {"AppLinksPlugin", AppLinksPluginRegisterWithRegistrar},
    {"ConnectivityPlugin", ConnectivityPluginRegisterWithRegistrar},
    {"FileSelectorPlugin", FileSelectorPluginRegisterWithRegistrar},
    {"IdentityAuthPlugin", IdentityAuthPluginRegisterWithRegistrar},
    {"IdentityCorePlugin", IdentityCorePluginRegisterWithRegistrar},
    {"IdentityDatabasePlugin", IdentityDatabasePluginRegisterWithRegistrar},
    {"LinePrinterPlugin", LinePrinterPluginRegisterWithRegistrar},
    {"LocationPlugin", LocationPluginRegisterWithRegistrar},
    {"ObjectStoreCorePlugin", ObjectStoreCorePluginRegisterWithRegistrar},
    {"PdfPrintingPlugin", PdfPrintingPluginRegisterWithRegistrar},
    {"SharePlugin", SharePluginRegisterWithRegistrar},
    {"UrlLauncherPlugin", UrlLauncherPluginRegisterWithRegistrar},
};
}  // namespace

// The engine is used without a null check, so it must exist; HostWindow::OnOpened verifies that
// before calling.
void RegisterPluginSet(Engine* engine) {
    for (const PluginEntry& plugin : kPlugins)
        plugin.registerWith(engine->registrarForPlugin(QString::fromLatin1(plugin.name)));
}

QStringList PluginRegistrarNames() {
    QStringList names;
    for (const PluginEntry& plugin : kPlugins) names.append(QString::fromLatin1(plugin.name));
    return names;
}
