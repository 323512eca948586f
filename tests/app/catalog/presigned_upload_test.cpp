// Image uploads through presigned addresses: the back end signs a PUT for a
// folder of the signed-in business and the storage accepts only that.

#include "catalog_fixture.h"

#include "backendkit/backend_request_error.h"
#include "core/services/r2_storage_service.h"

#include <QCoro/QCoroNetworkReply>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

struct Reply {
    int status = 0;
    QByteArray body;
};

QCoro::Task<Reply> send(QByteArray method, QUrl url, QByteArray contentType, QByteArray body) {
    QNetworkAccessManager nam;
    QNetworkRequest request(url);
    if (!contentType.isEmpty()) request.setRawHeader("Content-Type", contentType);
    QNetworkReply* reply = nam.sendCustomRequest(request, method, body);
    co_await reply;
    Reply r{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    co_return r;
}

class PresignedUploadTest : public CatalogFixture {
protected:
    QJsonObject presign(const QString& carpeta, const QString& ext) {
        const QJsonObject body{{u"carpeta"_s, carpeta}, {u"extension"_s, ext}};
        return await(client->functions().invoke(u"storage-presign"_s, body)).toObject();
    }
};

TEST_F(PresignedUploadTest, UploadLandsUnderTheBusinessAndReadsBack) {
    R2StorageService storage(*client);
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(64, 'x');
    const QString url = await(storage.uploadBytes(png, u"image/png"_s, u"productos/foto.png"_s));
    EXPECT_TRUE(url.contains(u"/productos/"_s + negocio + u'/'));
    EXPECT_TRUE(url.endsWith(u".png"_s));
    const Reply r = await(send("GET", QUrl(url), {}, {}));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, png);

    R2StorageService conBase(*client, u"https://img.example/cobalu/"_s);
    const QString publica = await(conBase.uploadBytes(png, u"image/png"_s, u"categorias/x.png"_s));
    EXPECT_TRUE(publica.startsWith(u"https://img.example/cobalu/categorias/"_s + negocio + u'/'));
}

TEST_F(PresignedUploadTest, OtherFoldersTypesAndTokensAreRefused) {
    EXPECT_THROW(presign(u"negocios"_s, u"png"_s), backendkit::BackendRequestError);
    EXPECT_THROW(presign(u"productos"_s, u"svg"_s), backendkit::BackendRequestError);
    EXPECT_THROW(presign(u"productos"_s, u"jpjpg"_s), backendkit::BackendRequestError);

    token = be->mintToken(uid, u"authenticated"_s, testing_support::BackendFixture::newUuid());
    auto ajeno = clientFor(be->baseUrl());
    const QJsonObject body{{u"carpeta"_s, u"productos"_s}, {u"extension"_s, u"png"_s}};
    EXPECT_THROW(await(ajeno->functions().invoke(u"storage-presign"_s, body)), backendkit::BackendRequestError);
}

TEST_F(PresignedUploadTest, TheSignatureCoversPathTypeAndTime) {
    const QJsonObject firma = presign(u"productos"_s, u"jpg"_s);
    const QString url = firma.value(u"url"_s).toString();
    EXPECT_EQ(firma.value(u"contentType"_s).toString(), u"image/jpeg"_s);
    EXPECT_FALSE(url.contains(u"Secret"_s, Qt::CaseInsensitive));

    // Another key with the same signature.
    QString otra = url;
    otra.replace(u"/productos/"_s + negocio, u"/productos/"_s + testing_support::BackendFixture::newUuid());
    EXPECT_EQ(await(send("PUT", QUrl(otra), "image/jpeg", "abc")).status, 403);
    // Another content type.
    EXPECT_EQ(await(send("PUT", QUrl(url), "text/html", "<b>x</b>")).status, 403);
    // A longer life than was signed.
    QString larga = url;
    larga.replace(u"X-Amz-Expires=300"_s, u"X-Amz-Expires=604800"_s);
    EXPECT_EQ(await(send("PUT", QUrl(larga), "image/jpeg", "abc")).status, 403);
    // As signed: accepted.
    EXPECT_EQ(await(send("PUT", QUrl(url), "image/jpeg", "abc")).status, 200);
}

}  // namespace
