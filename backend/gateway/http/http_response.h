#pragma once
// A complete HTTP response, and HttpError, the exception a handler throws to
// answer with the JSON error shape {code, message, details, hint}.

#include <QtCore/QByteArray>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <memory>
#include <stdexcept>

class QIODevice;

namespace gateway {

struct HttpResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // A body read from a device (a stored file) as the peer takes it, instead of `body`.
    std::shared_ptr<QIODevice> bodyDevice;
    qint64 bodyDeviceSize = 0;

    HttpResponse& setHeader(const QByteArray& name, const QByteArray& value);
    QByteArray header(const QByteArray& name) const;

    static HttpResponse json(int status, const QJsonValue& value);
    static HttpResponse jsonText(int status, QByteArray body);  // body is already JSON
    static HttpResponse text(int status, QByteArray body);
    static HttpResponse empty(int status);
    static HttpResponse error(int status, const QString& code, const QString& message,
                              const QJsonValue& details = QJsonValue(), const QJsonValue& hint = QJsonValue());
    static QByteArray reasonPhrase(int status);
};

struct HttpError : std::runtime_error {
    HttpError(int status, QString code, QString message, QJsonValue details = QJsonValue(),
              QJsonValue hint = QJsonValue())
        : std::runtime_error(message.toStdString()),
          status(status), code(std::move(code)), message(std::move(message)),
          details(std::move(details)), hint(std::move(hint)) {}
    HttpResponse response() const { return HttpResponse::error(status, code, message, details, hint); }

    int status;
    QString code, message;
    QJsonValue details, hint;
};

}  // namespace gateway
