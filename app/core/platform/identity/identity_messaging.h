#pragma once
// Push messages of the identity platform, through "cobalu/identity/messaging"
// and its background stream: the installation's registration token and the
// handler of messages received in the background.

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class BinaryMessenger;
class EventSubscription;

class IdentityMessaging : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<QCoro::Task<>(QVariantMap message)>;

    explicit IdentityMessaging(BinaryMessenger* messenger, QObject* parent = nullptr);
    ~IdentityMessaging() override;

    QCoro::Task<QString> getToken();
    // Replaces the handler; every message after this reaches it.
    void onBackgroundMessage(Handler handler);

private:
    BinaryMessenger* messenger_;
    std::unique_ptr<EventSubscription> subscription_;
    std::shared_ptr<Handler> handler_;
};
