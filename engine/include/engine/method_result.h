#pragma once
// The answer a handler gives to one method call: exactly one of success,
// error or notImplemented (later calls are ignored).

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>

#include "engine/engine_export.h"

class ENGINE_EXPORT MethodResult {
public:
    explicit MethodResult(std::function<void(const QByteArray&)> reply);
    void success(const QVariant& result = {}) const;
    void error(const QString& code, const QString& message = {}, const QVariant& details = {}) const;
    void notImplemented() const;
private:
    struct State;
    std::shared_ptr<State> state_;
};
