#pragma once
// Failures of a channel call, as the application sees them.

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <stdexcept>

#include "engine/engine_export.h"

// The other side answered with an error envelope.
struct ENGINE_EXPORT PlatformException : std::runtime_error {
    PlatformException(QString code, QString message, QVariant details = {})
        : std::runtime_error(("PlatformException(" + code + ", " + message + ")").toStdString()),
          code(std::move(code)), message(std::move(message)), details(std::move(details)) {}
    QString code;
    QString message;
    QVariant details;
};

// Nobody serves the method (or the channel).
struct ENGINE_EXPORT MissingPluginException : std::runtime_error {
    explicit MissingPluginException(const QString& what)
        : std::runtime_error(("MissingPluginException(" + what + ")").toStdString()) {}
};
