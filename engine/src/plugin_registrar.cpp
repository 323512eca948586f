/*
 * Stores the plugin's name with the messenger and view it was given.
 */
#include "engine/plugin_registrar.h"

PluginRegistrar::PluginRegistrar(QString pluginName, BinaryMessenger* messenger, QWidget* view, QObject* parent)
    : QObject(parent), pluginName_(std::move(pluginName)), messenger_(messenger), view_(view) {}
