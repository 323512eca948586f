#pragma once
// What the engine needs to start, built from the project folder (relative to
// the executable's folder).

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "engine/engine_export.h"

class ENGINE_EXPORT EngineProject {
public:
    explicit EngineProject(const QString& projectFolder);

    QString assetFolder() const { return assetFolder_; }
    QString icuDataPath() const { return icuDataPath_; }
    QString applicationImagePath() const { return applicationImagePath_; }

    // Empty: the image's default entry point.
    QString entrypoint() const { return entrypoint_; }
    void setEntrypoint(const QString& name) { entrypoint_ = name; }

    // UTF-8 texts.
    QList<QByteArray> entrypointArguments() const { return arguments_; }
    void setEntrypointArguments(const QList<QByteArray>& arguments) { arguments_ = arguments; }

    static constexpr const char* kDefaultEntrypoint = "cobalu_main";

private:
    QString assetFolder_;
    QString icuDataPath_;
    QString applicationImagePath_;
    QString entrypoint_;
    QList<QByteArray> arguments_;
};
