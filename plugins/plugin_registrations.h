/*
 * Declares one entry point per plug-in, all with the same signature, so whoever loads them can
 * treat them alike.
 */
#pragma once
// Registration functions of the plug-in libraries.

#include "engine/plugin_registrar.h"

// C linkage keeps each symbol name unmangled, so it can be looked up by its plain text; it also
// rules out overloads. Default visibility keeps it exported under -fvisibility=hidden.
#define COBALU_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

COBALU_PLUGIN_EXPORT void AppLinksPluginRegisterWithRegistrar(PluginRegistrar* registrar);
COBALU_PLUGIN_EXPORT void ConnectivityPluginRegisterWithRegistrar(PluginRegistrar* registrar);
COBALU_PLUGIN_EXPORT void FileSelectorPluginRegisterWithRegistrar(PluginRegistrar* registrar);
COBALU_PLUGIN_EXPORT void LinePrinterPluginRegisterWithRegistrar(PluginRegistrar* registrar);
COBALU_PLUGIN_EXPORT void LocationPluginRegisterWithRegistrar(PluginRegistrar* registrar);
COBALU_PLUGIN_EXPORT void ObjectStoreCorePluginRegisterWithRegistrar(PluginRegistrar* registrar);
COBALU_PLUGIN_EXPORT void PdfPrintingPluginRegisterWithRegistrar(PluginRegistrar* registrar);
COBALU_PLUGIN_EXPORT void SharePluginRegisterWithRegistrar(PluginRegistrar* registrar);
COBALU_PLUGIN_EXPORT void UrlLauncherPluginRegisterWithRegistrar(PluginRegistrar* registrar);
