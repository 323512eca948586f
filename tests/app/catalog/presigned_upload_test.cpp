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

// `status` is 0 when no HTTP answer arrived, because the missing attribute converts to 0; a
// comparison with 200 or 403 then fails.
struct Reply {
    int status = 0;
    QByteArray body;
};

// Takes its arguments by value because the coroutine suspends at `co_await`, and references to the
// caller's temporaries could dangle by then. The manager lives in the coroutine frame, so it
// outlasts the request.
QCoro::Task<Reply> send(QByteArray method, QUrl url, QByteArray contentType, QByteArray body) {
    QNetworkAccessManager nam;
    QNetworkRequest request(url);
    if (!contentType.isEmpty()) request.setRawHeader("Content-Type", contentType);
    QNetworkReply* reply = nam.sendCustomRequest(request, method, body);
    co_await reply;
    // Status and body are copied out before the reply is scheduled for deletion. An HTTP refusal
    // is not thrown: callers read it from `status`.
    Reply r{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    co_return r;
}

class PresignedUploadTest : public CatalogFixture {
protected:
    // Asks the back end for a signature without uploading anything. A refusal leaves here as a
    // BackendRequestError, which the tests below catch or expect.
    QJsonObject presign(const QString& carpeta, const QString& ext) {
        const QJsonObject body{{u"carpeta"_s, carpeta}, {u"extension"_s, ext}};
        return await(client->functions().invoke(u"storage-presign"_s, body)).toObject();
    }
};

TEST_F(PresignedUploadTest, UploadLandsUnderTheBusinessAndReadsBack) {
    R2StorageService storage(*client);
    // 72 bytes in all, compared whole after the download, so truncated or altered content would
    // show.
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(64, 'x');
    const QString url = await(storage.uploadBytes(png, u"image/png"_s, u"productos/foto.png"_s));
    EXPECT_TRUE(url.contains(u"/productos/"_s + negocio + u'/'));
    EXPECT_TRUE(url.endsWith(u".png"_s));
    const Reply r = await(send("GET", QUrl(url), {}, {}));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, png);

    // With a public base given, the returned address must start with it, followed by folder and
    // business. The base ends in a slash and the expected text has just one there, so a doubled
    // slash would fail. This address is only compared, not fetched.
    R2StorageService conBase(*client, u"https://img.example/cobalu/"_s);
    const QString publica = await(conBase.uploadBytes(png, u"image/png"_s, u"categorias/x.png"_s));
    EXPECT_TRUE(publica.startsWith(u"https://img.example/cobalu/categorias/"_s + negocio + u'/'));
}

TEST_F(PresignedUploadTest, OtherFoldersTypesAndTokensAreRefused) {
    EXPECT_THROW(presign(u"otra"_s, u"png"_s), backendkit::BackendRequestError);
    EXPECT_THROW(presign(u"../productos"_s, u"png"_s), backendkit::BackendRequestError);
    EXPECT_THROW(presign(u"productos"_s, u"svg"_s), backendkit::BackendRequestError);
    // Ends in the accepted `jpg` but is not equal to it, so a check on the ending alone would let
    // it through.
    EXPECT_THROW(presign(u"productos"_s, u"jpjpg"_s), backendkit::BackendRequestError);

    // Same user, but the token names a random business. Folder and extension below are ones the
    // first test uploads with, which leaves the token as the reason for the refusal.
    token = be->mintToken(uid, u"authenticated"_s, testing_support::BackendFixture::newUuid());
    auto ajeno = clientFor(be->baseUrl());
    const QJsonObject body{{u"carpeta"_s, u"productos"_s}, {u"extension"_s, u"png"_s}};
    EXPECT_THROW(await(ajeno->functions().invoke(u"storage-presign"_s, body)), backendkit::BackendRequestError);
}

// Every folder the program writes to, by who asks: the business's
// administrators write everywhere in it, cashiers and waiters only vehicle
// photos, a fleet's administrator only its receipts.
TEST_F(PresignedUploadTest, FoldersByRole) {
    const QString flotilla = testing_support::BackendFixture::newUuid();
    struct Persona {
        const char* nombre;
        QString uid;
        bool conNegocio;  // the token names the business
    };
    // Creates a profile and, when `rolEmpleado` is not null, an employee row in the business. The
    // random suffix keeps ids from colliding with rows of earlier runs.
    auto persona = [&](const char* nombre, const QString& rolPerfil, const char* rolEmpleado) {
        const QString id = u"subida-"_s + QString::fromLatin1(nombre) + u'-' + testing_support::BackendFixture::newUuid();
        be->exec(u"insert into public.profiles(id, display_name, rol) values ($1, $2, $3)"_s,
                 {id, QString::fromLatin1(nombre), rolPerfil});
        if (rolEmpleado)
            be->exec(u"insert into public.empleados_negocio(id, id_negocio, rol) values ($1, $2::uuid, $3)"_s,
                     {id, negocio, QString::fromLatin1(rolEmpleado)});
        return id;
    };
    // Created ahead of the list because the fleet row needs this id as its administrator.
    const QString gerente = persona("flotilla", u"fleet_manager"_s, nullptr);
    be->exec(u"insert into public.flotillas(id, nombre, id_administrador) values ($1::uuid, 'Rayo', $2)"_s,
             {flotilla, gerente});
    const QList<Persona> personas{
        {"dueño", uid, true},
        {"admin", persona("admin", u"cliente"_s, "admin"), true},
        {"cajero", persona("cajero", u"cliente"_s, "cajero"), true},
        {"mesero", persona("mesero", u"cliente"_s, "mesero"), true},
        {"cocinero", persona("cocinero", u"cliente"_s, "cocinero"), true},
        {"super", persona("super", u"super_admin"_s, nullptr), true},
        {"ajeno", persona("ajeno", u"admin"_s, nullptr), true},
        {"flotilla", gerente, false},
    };
    // The order is significant: position i here is character i of each string in `permitidas`. A
    // new folder needs a new character in every string.
    const QStringList carpetas{u"productos"_s, u"categorias"_s, u"negocios"_s, u"comprobantes_negocios"_s,
                               u"vehiculos_clientes"_s, u"comprobantes_liquidaciones_flotilla"_s};
    // Allowed folders per person, in the order of `carpetas`.
    const QHash<QString, QString> permitidas{
        {u"dueño"_s, u"11111-"_s},  {u"admin"_s, u"11111-"_s},    {u"cajero"_s, u"----1-"_s},
        {u"mesero"_s, u"----1-"_s}, {u"cocinero"_s, u"------"_s}, {u"super"_s, u"11111-"_s},
        {u"ajeno"_s, u"------"_s},  {u"flotilla"_s, u"-----1"_s},
    };
    // 8 people by 6 folders give 48 cases, 18 allowed and 30 refused. Each round changes the token
    // behind the shared client, and the original is put back after the loop.
    for (const Persona& p : personas) {
        const QString nombre = QString::fromUtf8(p.nombre);
        *tokenActual = be->mintToken(p.uid, u"authenticated"_s, p.conNegocio ? negocio : QString());
        for (int i = 0; i < carpetas.size(); ++i) {
            SCOPED_TRACE((nombre + u" → "_s + carpetas[i]).toStdString());
            // For mesero, "----1-" has its 1 at index 4, which is vehiculos_clientes. A person
            // without an entry would give an empty string and an out-of-range access.
            const bool permitida = permitidas.value(nombre).at(i) == u'1';
            if (!permitida) {
                // A try block instead of EXPECT_THROW, since the status must be checked too: 403,
                // not just any failure.
                try {
                    presign(carpetas[i], u"jpg"_s);
                    ADD_FAILURE() << "se firmó una subida que debía rechazarse";
                } catch (const backendkit::BackendRequestError& e) {
                    EXPECT_EQ(e.status(), 403);
                }
                continue;
            }
            const QJsonObject firma = presign(carpetas[i], u"jpg"_s);
            // Fleet receipts are stored under the fleet's id, all other folders under the
            // business's. The fleet administrator's token names no business.
            const QString ambito = carpetas[i] == u"comprobantes_liquidaciones_flotilla"_s ? flotilla : negocio;
            EXPECT_TRUE(firma.value(u"key"_s).toString().startsWith(carpetas[i] + u'/' + ambito + u'/'));
            // Uses the signature for a real PUT, so a well-formed key with an unusable address
            // would still fail.
            EXPECT_EQ(await(send("PUT", QUrl(firma.value(u"url"_s).toString()), "image/jpeg", "jpg")).status, 200);
        }
    }
    *tokenActual = token;
}

TEST_F(PresignedUploadTest, TheRefusalOfARoleSaysWhy) {
    const QString cajero = u"subida-cajero-"_s + testing_support::BackendFixture::newUuid();
    be->exec(u"insert into public.profiles(id, display_name, rol) values ($1, 'Caja', 'cliente')"_s, {cajero});
    be->exec(u"insert into public.empleados_negocio(id, id_negocio, rol) values ($1, $2::uuid, 'cajero')"_s,
             {cajero, negocio});
    *tokenActual = be->mintToken(cajero, u"authenticated"_s, negocio);
    R2StorageService storage(*client);
    try {
        await(storage.uploadBytes("x", u"image/jpeg"_s, u"productos/foto.jpg"_s));
        ADD_FAILURE() << "un cajero subió una imagen de producto";
    } catch (const backendkit::BackendRequestError& e) {
        // Compares the whole message, so rewording it in the back end breaks this test.
        EXPECT_EQ(QString::fromStdString(e.what()), u"Tu rol no tiene permiso para subir imágenes a esta carpeta."_s);
    }
    // The same cashier stores a vehicle photo under the business.
    const QString url = await(storage.uploadBytes("x", u"image/jpg"_s, u"vehiculos_clientes/veh_1.jpg"_s));
    // The type passed was image/jpg, while the back end signs jpg as image/jpeg; the upload has to
    // succeed all the same.
    EXPECT_TRUE(url.contains(u"/vehiculos_clientes/"_s + negocio + u'/'));
    *tokenActual = token;
}

// One signature serves four PUTs. Three change a single element each and must get 403; the last is
// unchanged and must get 200, which shows that the change caused the refusals and not a bad
// signature.
TEST_F(PresignedUploadTest, TheSignatureCoversPathTypeAndTime) {
    const QJsonObject firma = presign(u"productos"_s, u"jpg"_s);
    const QString url = firma.value(u"url"_s).toString();
    EXPECT_EQ(firma.value(u"contentType"_s).toString(), u"image/jpeg"_s);
    EXPECT_FALSE(url.contains(u"Secret"_s, Qt::CaseInsensitive));

    // Another key with the same signature.
    QString otra = url;
    // Only the business segment changes. Were the text not found, the address would stay valid and
    // the PUT would return 200, failing the test rather than passing unnoticed.
    otra.replace(u"/productos/"_s + negocio, u"/productos/"_s + testing_support::BackendFixture::newUuid());
    EXPECT_EQ(await(send("PUT", QUrl(otra), "image/jpeg", "abc")).status, 403);
    // Another content type.
    EXPECT_EQ(await(send("PUT", QUrl(url), "text/html", "<b>x</b>")).status, 403);
    // A longer life than was signed.
    QString larga = url;
    // Raises the lifetime from 300 seconds (5 minutes) to 604800 (7 days). The search text holds
    // the signed value, so a different lifetime in the back end has to be changed here as well.
    larga.replace(u"X-Amz-Expires=300"_s, u"X-Amz-Expires=604800"_s);
    EXPECT_EQ(await(send("PUT", QUrl(larga), "image/jpeg", "abc")).status, 403);
    // As signed: accepted.
    EXPECT_EQ(await(send("PUT", QUrl(url), "image/jpeg", "abc")).status, 200);
}

}  // namespace
