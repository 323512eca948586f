#pragma once
// State the three identity adapters share for one messenger: the identity
// project, created when the core adapter initialises it.

#include <QObject>
#include <QVariant>

#include <memory>

#include <QCoro/QCoroTask>

#include "engine/method_result.h"

class BinaryMessenger;

namespace identitykit {
class IdentityApp;
}

class IdentityHost : public QObject {
    Q_OBJECT
public:
    static IdentityHost* forMessenger(BinaryMessenger* messenger);
    ~IdentityHost() override;

    // Creates the project from the installation's settings (once).
    identitykit::IdentityApp* initialize();
    // Null until initialize().
    identitykit::IdentityApp* app() const { return app_.get(); }
    BinaryMessenger* messenger() const { return messenger_; }

    // Answers `result` when `task` ends; identity errors keep their code.
    static QCoro::Task<> respond(QCoro::Task<QVariant> task, MethodResult result);
    static void noApp(const MethodResult& result);

Q_SIGNALS:
    void initialized();

private:
    explicit IdentityHost(BinaryMessenger* messenger);
    BinaryMessenger* messenger_;
    std::unique_ptr<identitykit::IdentityApp> app_;
};
