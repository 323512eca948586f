#pragma once
// Serves "cobalu/identity/core": initialising the project from the
// installation's settings, its options, and callable functions.

#include <QObject>

class PluginRegistrar;

class IdentityCoreAdapter : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kChannel = "cobalu/identity/core";
    explicit IdentityCoreAdapter(PluginRegistrar* registrar);
};
