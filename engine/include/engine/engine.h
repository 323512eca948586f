#pragma once
// The user-interface engine: loads the application image and runs its entry
// point, and carries the channels between the application and the plug-ins.

#include <QtCore/QHash>
#include <QtCore/QLibrary>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

#include "engine/binary_messenger.h"
#include "engine/engine_context.h"
#include "engine/engine_export.h"
#include "engine/engine_project.h"

class PluginRegistrar;
class QWidget;

class ENGINE_EXPORT Engine : public QObject {
    Q_OBJECT
public:
    // Loads the application image; isValid() is false when it cannot be loaded
    // or has no entry point (lastError() says why).
    explicit Engine(const EngineProject& project, QObject* parent = nullptr);
    ~Engine() override;

    bool isValid() const { return entry_ != nullptr; }
    QString lastError() const { return error_; }

    // Runs the entry point with the given view, from the event loop.
    void run(QWidget* view);
    bool hasRun() const { return ran_; }
    int entrypointResult() const { return result_; }

    BinaryMessenger* messenger() const { return messenger_; }
    PluginRegistrar* registrarForPlugin(const QString& pluginName);

    void reloadSystemFonts();
    // After the standard streams were redirected.
    void resyncOutputStreams();

Q_SIGNALS:
    void systemFontsReloaded();

private:
    EngineProject project_;
    QLibrary library_;
    EngineEntrypoint entry_ = nullptr;
    QString error_;
    BinaryMessenger* messenger_;
    QHash<QString, PluginRegistrar*> registrars_;
    QWidget* view_ = nullptr;
    std::unique_ptr<EngineContext> context_;
    bool ran_ = false;
    int result_ = 0;
};
