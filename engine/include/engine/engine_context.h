#pragma once
// What the engine hands to the application image's entry point.

#include <QtCore/QString>
#include <QtCore/QStringList>

class BinaryMessenger;
class QWidget;

struct EngineContext {
    // The application's side of the channels.
    BinaryMessenger* messenger = nullptr;
    // The view the application draws into (its root widget goes inside).
    QWidget* view = nullptr;
    // The engine's asset folder.
    QString assetFolder;
    // The entry point's arguments (UTF-8 texts as the host passed them).
    QList<QByteArray> arguments;
};

// Entry point exported by the application image: extern "C" int cobalu_main(EngineContext*).
using EngineEntrypoint = int (*)(EngineContext* context);
