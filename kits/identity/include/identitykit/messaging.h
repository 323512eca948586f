#pragma once
// Push messages of the identity platform's messaging service for this
// installation: a registration token made once and kept in the storage folder,
// and the background handler that receives every message while one is set
// (the stream of <messagingBase>/stream?token=…, reopened when it drops).

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <functional>

#include "identitykit/event_stream_parser.h"
#include "identitykit/identity_settings.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace identitykit {

class Messaging : public QObject {
    Q_OBJECT
public:
    // A message: {"messageId", "notification": {"title","body"}?, "data": {…}}.
    using Handler = std::function<void(const QVariantMap& message)>;

    Messaging(IdentitySettings settings, QNetworkAccessManager* nam, QString storageDir, QObject* parent = nullptr);
    ~Messaging() override;

    QString getToken();
    void onBackgroundMessage(Handler handler);
    // True once the stream answered (messages sent from now on arrive).
    bool listening() const { return listening_; }

Q_SIGNALS:
    void listeningChanged();

private:
    void open();
    void closeStream();

    IdentitySettings settings_;
    QNetworkAccessManager* nam_;
    QString storageDir_;
    QString token_;
    Handler handler_;
    // The reply belongs to the network manager, which may go first at shutdown.
    QPointer<QNetworkReply> reply_;
    EventStreamParser parser_;
    QTimer retry_;
    bool listening_ = false;
};

}  // namespace identitykit
