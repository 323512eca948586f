#pragma once
#include <QtCore/QStringList>

class Engine;

// Registers the twelve plug-ins, in the alphabetical order of their registrar names.
void RegisterPluginSet(Engine* engine);

// The registrar names in registration order.
QStringList PluginRegistrarNames();
