/*
 * Uploads a file in two steps: it asks the back end for a signed address, then sends the bytes
 * there with PUT. The stored key comes from the back end's answer, not from the caller, and the
 * public address is built from it. Failures reach the caller as exceptions. The client is held by
 * reference and must outlive this service.
 */
#include "core/services/r2_storage_service.h"

#include "backendkit/backend_client.h"

#include <QCoro/QCoroNetworkReply>
#include <QtCore/QJsonObject>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

R2StorageService::R2StorageService(const backendkit::BackendClient& client, QString publicBase)
    : client_(client), publicBase_(std::move(publicBase)) {
    while (publicBase_.endsWith(u'/')) publicBase_.chop(1);
}

R2StorageService::~R2StorageService() = default;

QCoro::Task<QString> R2StorageService::uploadBytes(QByteArray bytes, QString contentType, QString key) {
    // Only the first folder and the extension are sent: "negocios/7/logo_a.PNG" asks for
    // "negocios" and "png". The key therefore needs an extension.
    const QString carpeta = key.section(u'/', 0, 0);
    const QString extension = key.section(u'.', -1).toLower();
    const QJsonObject body{{u"carpeta"_s, carpeta}, {u"extension"_s, extension}};
    const QJsonValue answer = co_await client_.functions().invoke(u"storage-presign"_s, body);
    const QJsonObject firma = answer.toObject();
    const QString url = firma.value(u"url"_s).toString();
    const QString clave = firma.value(u"key"_s).toString();
    if (url.isEmpty() || clave.isEmpty()) throw std::runtime_error("R2 upload falló [0]: respuesta de firma vacía");
    // The content type is part of the signature: the back end's, for the extension.
    const QString tipo = firma.value(u"contentType"_s).toString(contentType);

    // The manager owns the reply and must live until the upload ends; the coroutine keeps it
    // across the wait.
    auto nam = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request{QUrl(url, QUrl::StrictMode)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, tipo);
    request.setTransferTimeout(30000);
    QNetworkReply* reply = nam->put(request, bytes);
    co_await reply;
    // Without an HTTP answer the status is 0, so connection failures also end in the exception
    // below.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray respuesta = reply->readAll();
    reply->deleteLater();
    if (status != 200)
        throw std::runtime_error(
            (u"R2 upload falló ["_s + QString::number(status) + u"]: "_s + QString::fromUtf8(respuesta)).toStdString());
    if (!publicBase_.isEmpty()) co_return publicBase_ + u'/' + clave;
    co_return firma.value(u"publicUrl"_s).toString();
}
