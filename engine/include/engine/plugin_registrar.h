#pragma once
// What a plug-in gets when it registers: the messenger (platform side), the
// view it may parent native dialogs to, and a place to keep its objects alive.

#include <QtCore/QObject>
#include <QtCore/QString>

#include "engine/binary_messenger.h"
#include "engine/engine_export.h"

class QWidget;

class ENGINE_EXPORT PluginRegistrar : public QObject {
    Q_OBJECT
public:
    PluginRegistrar(QString pluginName, BinaryMessenger* messenger, QWidget* view, QObject* parent = nullptr);
    const QString& pluginName() const { return pluginName_; }
    BinaryMessenger* messenger() const { return messenger_; }
    QWidget* view() const { return view_; }
    // Objects owned by the plug-in; they live as long as the engine.
    void keepAlive(QObject* object) { object->setParent(this); }
private:
    QString pluginName_;
    BinaryMessenger* messenger_;
    QWidget* view_;
};

// The registration function every plug-in library exports.
using PluginRegisterFunction = void (*)(PluginRegistrar* registrar);
