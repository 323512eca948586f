/*
 * Keeps a device token and holds open an event stream on which messages for that token arrive.
 * Setting a handler opens the stream; received bytes pass through parser_, which calls the handler
 * for each usable message. When a request ends, a timer opens the next one for as long as a
 * handler is set. reply_ marks the current request, and signals from any other reply are ignored.
 */
#include "identitykit/messaging.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QUrlQuery>

namespace identitykit {

namespace {
constexpr int kRetryMs = 2000;
const char* const kTokenFile = "push_token";
}  // namespace

Messaging::Messaging(IdentitySettings settings, QNetworkAccessManager* nam, QString storageDir, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      nam_(nam),
      storageDir_(std::move(storageDir)),
      parser_([this](const QString& event, const QByteArray& data) {
          // Other event names are dropped, and so is data that is not a JSON object, since it
          // converts to an empty map.
          if (event != QLatin1String("message") || !handler_) return;
          const QVariantMap message = QJsonDocument::fromJson(data).object().toVariantMap();
          if (!message.isEmpty()) handler_(message);
      }) {
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &Messaging::open);
}

Messaging::~Messaging() { closeStream(); }

// Looks in memory, then in the storage file, and creates a token only when both are empty. Without
// a storage directory the token lasts as long as this object.
QString Messaging::getToken() {
    if (!token_.isEmpty()) return token_;
    const QString path = storageDir_.isEmpty() ? QString() : QDir(storageDir_).filePath(QLatin1String(kTokenFile));
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) token_ = QString::fromLatin1(file.readAll()).trimmed();
    }
    if (token_.isEmpty()) {
        QByteArray raw(24, Qt::Uninitialized);
        // Six 32-bit numbers fill the 24 bytes, which encode to 32 Base64 characters with no
        // padding.
        QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(raw.data()),
                                             reinterpret_cast<quint32*>(raw.data()) + 6);
        token_ = QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        if (!path.isEmpty()) {
            QDir().mkpath(storageDir_);
            // QSaveFile replaces the target on commit, so an interrupted write leaves no half
            // token behind.
            QSaveFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(token_.toLatin1());
                file.commit();
            }
        }
    }
    return token_;
}

// An empty handler stops listening; a new one restarts the stream even if one was running.
void Messaging::onBackgroundMessage(Handler handler) {
    handler_ = std::move(handler);
    closeStream();
    if (handler_) open();
}

void Messaging::closeStream() {
    retry_.stop();
    if (listening_) {
        listening_ = false;
        Q_EMIT listeningChanged();
    }
    if (!reply_) return;
    QNetworkReply* reply = reply_.data();
    // Clearing reply_ and disconnecting must come before abort(), which emits finished; its slot
    // would otherwise start the retry timer again.
    reply_.clear();
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void Messaging::open() {
    // Allows one request at a time, and none without a handler.
    if (!handler_ || reply_) return;
    QUrl url(settings_.messagingBase + QStringLiteral("/stream"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("token"), getToken());
    url.setQuery(q);
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/event-stream");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Zero turns the transfer timeout off, since a quiet stream is normal and must not be aborted.
    request.setTransferTimeout(0);
    // Discards any partial event left by the previous connection, which would otherwise be joined
    // to the new data.
    parser_.reset();
    QNetworkReply* reply = nam_->get(request);
    reply_ = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        if (reply != reply_) return;
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200 && !listening_) {
            listening_ = true;
            Q_EMIT listeningChanged();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (reply == reply_) parser_.feed(reply->readAll());
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply != reply_) return;
        // Must be cleared before the retry, because open() does nothing while reply_ is set.
        reply_ = nullptr;
        if (listening_) {
            listening_ = false;
            Q_EMIT listeningChanged();
        }
        if (handler_) retry_.start(kRetryMs);
    });
}

}  // namespace identitykit
