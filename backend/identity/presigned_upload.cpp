/*
 * Lets a signed-in client upload an image straight to the object storage through a short-lived
 * signed URL. The issuing call checks the session, the folder, the image type and the caller's
 * rights, picks the object's key itself and signs a PUT for it. The upload call rebuilds the same
 * signature from the URL, then signs the request afresh in header form and hands it to the
 * storage's ordinary PUT. Nothing is stored between the two calls, so both must agree on the
 * signed headers, the query and the payload marker.
 */
#include "backend/identity/presigned_upload.h"

#include "backend/gateway/http/http_request.h"
#include "backend/gateway/http/http_response.h"
#include "backend/gateway/http/request_auth.h"
#include "backend/identity/business_access.h"
#include "backend/identity/hs256_jwt.h"
#include "backend/identity/object_storage.h"
#include "backend/identity/sig_v4.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QUuid>

namespace identity {

namespace {

// The folders a client may write to, whose scope id becomes the key's second
// segment, and who may write there.
struct Carpeta {
    // Decides which id becomes the key's second segment: the token's business or the fleet the
    // caller administers.
    enum class Ambito { negocio, flotilla } ambito;
    QStringList roles;  // roles in the business; empty for a fleet folder
};
// The table is built once and lives as long as the process, so an iterator into it stays valid
// while a coroutine is suspended.
const QHash<QString, Carpeta>& carpetas() {
    static const QStringList administracion{QStringLiteral("admin"), QStringLiteral("super_admin")};
    static const QStringList personal{QStringLiteral("admin"), QStringLiteral("super_admin"), QStringLiteral("cajero"),
                                      QStringLiteral("mesero")};
    static const QHash<QString, Carpeta> c{
        {QStringLiteral("productos"), {Carpeta::Ambito::negocio, administracion}},
        {QStringLiteral("categorias"), {Carpeta::Ambito::negocio, administracion}},
        {QStringLiteral("negocios"), {Carpeta::Ambito::negocio, administracion}},
        {QStringLiteral("comprobantes_negocios"), {Carpeta::Ambito::negocio, administracion}},
        {QStringLiteral("vehiculos_clientes"), {Carpeta::Ambito::negocio, personal}},
        {QStringLiteral("comprobantes_liquidaciones_flotilla"), {Carpeta::Ambito::flotilla, {}}},
    };
    return c;
}
// Must name the same headers, in the same order, as the lists given to sigV4CanonicalRequest in
// issue and put; a change in one place breaks the signatures.
const QByteArray kSignedHeaders = "content-type;host";

// Formats in UTC whatever the server's zone: 0 gives 19700101T000000Z. The first eight characters
// serve as the credential's date.
QByteArray amzDateOf(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

gateway::HttpResponse refuse(int status, const QString& code, const QString& message) {
    return gateway::HttpResponse::error(status, code, message);
}

// Used to take the signature out of the query, since it cannot be part of the text it signs. Other
// parameters stay, so an added one changes the canonical request.
QList<QPair<QByteArray, QByteArray>> queryWithout(const gateway::HttpRequest& request, const QString& name) {
    QList<QPair<QByteArray, QByteArray>> out;
    for (const auto& [k, v] : request.query)
        if (k != name) out.append({k.toUtf8(), v.toUtf8()});
    return out;
}

}  // namespace

// The match is exact: "jpg" is known, "JPG" and ".jpg" are not. The type found is signed into the
// URL, so the client does not choose its own.
std::optional<QByteArray> PresignedUpload::contentTypeFor(const QString& extension) {
    static const QHash<QString, QByteArray> tipos{{QStringLiteral("jpg"), "image/jpeg"},
                                                  {QStringLiteral("jpeg"), "image/jpeg"},
                                                  {QStringLiteral("png"), "image/png"},
                                                  {QStringLiteral("webp"), "image/webp"},
                                                  {QStringLiteral("heic"), "image/heic"},
                                                  {QStringLiteral("gif"), "image/gif"}};
    const auto it = tipos.constFind(extension);
    if (it == tipos.constEnd()) return std::nullopt;
    return *it;
}

// Only tells which form the request has; the signature itself is checked in put.
bool PresignedUpload::isPresigned(const gateway::HttpRequest& request) {
    return request.hasQuery(QStringLiteral("X-Amz-Signature"));
}

// Refusals come in a fixed order: session, folder, image type, rights, storage settings, Host.
// Rights are settled before any key is made up or signed.
QCoro::Task<gateway::HttpResponse> PresignedUpload::issue(const gateway::HttpRequest& request) {
    QJsonObject claims;
    try {
        claims = gateway::RequestAuth::claimsOf(request, settings_);
    } catch (const gateway::HttpError& e) {
        // The error raised while reading the token carries its own response, which goes out
        // unchanged.
        co_return e.response();
    }
    const QString uid = claims.value(QStringLiteral("sub")).toString();
    if (uid.isEmpty() || claims.value(QStringLiteral("role")).toString() != QStringLiteral("authenticated"))
        co_return refuse(401, QStringLiteral("UNAUTHENTICATED"), QStringLiteral("Inicia sesión para subir imágenes."));

    // An unreadable body gives an empty object, so the folder name is empty and is refused below
    // as not valid.
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    const QJsonObject body = doc.object();
    const QString nombreCarpeta = body.value(QStringLiteral("carpeta")).toString();
    const QString extension = body.value(QStringLiteral("extension")).toString();
    const auto carpeta = carpetas().constFind(nombreCarpeta);
    if (carpeta == carpetas().constEnd())
        co_return refuse(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("Carpeta de imágenes no válida."));
    const auto contentType = contentTypeFor(extension);
    if (!contentType)
        co_return refuse(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("Tipo de imagen no admitido."));

    // The scope: the token's business, or the fleet the caller administers.
    QString ambito;
    if (carpeta->ambito == Carpeta::Ambito::flotilla) {
        // The fleet is looked up from the caller's uid; no fleet id is accepted from the body.
        const std::optional<QString> flotilla = co_await access_.flotillaAdministrada(uid);
        if (!flotilla)
            co_return refuse(403, QStringLiteral("PERMISSION_DENIED"),
                             QStringLiteral("Solo el administrador de una flotilla puede subir sus comprobantes."));
        ambito = *flotilla;
    } else {
        // Lower case gives one business a single spelling, and so a single folder, however the
        // token writes its id.
        const QString idNegocio = claims.value(QStringLiteral("id_negocio")).toString().toLower();
        if (!BusinessAccess::isUuid(idNegocio))
            co_return refuse(403, QStringLiteral("PERMISSION_DENIED"),
                             QStringLiteral("La sesión no está ligada a un negocio."));
        // The token names only the business; the caller's role there is asked for on each request
        // rather than read from the claims.
        const std::optional<QString> rol = co_await access_.rolEn(uid, idNegocio);
        if (!rol)
            co_return refuse(403, QStringLiteral("PERMISSION_DENIED"), QStringLiteral("No tienes acceso a este negocio."));
        if (!carpeta->roles.contains(*rol))
            co_return refuse(403, QStringLiteral("PERMISSION_DENIED"),
                             QStringLiteral("Tu rol no tiene permiso para subir imágenes a esta carpeta."));
        ambito = idNegocio;
    }
    if (config_.s3AccessKeyId.isEmpty() || config_.s3SecretAccessKey.isEmpty())
        co_return refuse(503, QStringLiteral("UNAVAILABLE"),
                         QStringLiteral("El almacenamiento no tiene credenciales configuradas."));
    const QByteArray host = request.header("host");
    // The Host value is signed and also becomes the start of the returned URL, where a slash or a
    // space would change what the URL means.
    if (host.isEmpty() || host.contains('/') || host.contains(' '))
        co_return refuse(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("Falta el encabezado Host."));

    // A random UUID gives each issued URL its own object, so uploading the same picture twice does
    // not overwrite the first. The result looks like productos/BUSINESS/UUID.png.
    const QString key =
        nombreCarpeta + u'/' + ambito + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + u'.' + extension;
    const QByteArray path = '/' + config_.s3Bucket.toUtf8() + '/' + key.toUtf8();
    const qint64 now = nowSeconds();
    const QByteArray amzDate = amzDateOf(now);
    const QByteArray date = amzDate.left(8);
    const QByteArray scope = date + '/' + config_.s3Region.toUtf8() + "/s3/aws4_request";

    SigV4Request sr;
    sr.method = "PUT";
    sr.path = path;
    // These five pairs must reach put unchanged, since it recomputes the signature from the query
    // it receives minus the signature.
    sr.query = {{"X-Amz-Algorithm", "AWS4-HMAC-SHA256"},
                {"X-Amz-Credential", config_.s3AccessKeyId + '/' + scope},
                {"X-Amz-Date", amzDate},
                {"X-Amz-Expires", QByteArray::number(kExpiresSeconds)},
                {"X-Amz-SignedHeaders", kSignedHeaders}};
    sr.headers = {{"content-type", *contentType}, {"host", host}};
    // The image's bytes are not known when the URL is issued, so the marker stands in for their
    // hash; put must use the same marker.
    sr.payloadHash = "UNSIGNED-PAYLOAD";
    const QByteArray signature =
        sigV4Signature(sigV4SigningKey(config_.s3SecretAccessKey, date, config_.s3Region.toUtf8(), "s3"),
                       sigV4StringToSign(amzDate, scope, sigV4CanonicalRequest(sr, {"content-type", "host"})));

    QByteArray query;
    // The pairs are the ones just signed, with their values encoded for the URL. The signature is
    // added last and is not among the signed parameters.
    for (const auto& [k, v] : sr.query) query += (query.isEmpty() ? "" : "&") + k + '=' + sigV4UriEncode(v, false);
    query += "&X-Amz-Signature=" + signature;
    // The same base serves both addresses: url carries the signed query for the upload, publicUrl
    // is the plain path for reading the object later.
    const QString base = QStringLiteral("http://") + QString::fromLatin1(host);
    const QString url = base + QString::fromLatin1(sigV4UriEncode(path, true)) + u'?' + QString::fromLatin1(query);
    co_return gateway::HttpResponse::json(
        200, QJsonObject{{QStringLiteral("url"), url},
                         {QStringLiteral("key"), key},
                         {QStringLiteral("publicUrl"), base + QString::fromUtf8(path)},
                         {QStringLiteral("contentType"), QString::fromLatin1(*contentType)},
                         {QStringLiteral("expiresIn"), kExpiresSeconds}});
}

// Works from the URL alone, without a session: whoever holds it can upload until it expires. Every
// refusal made here is a 403 in the storage's XML form, and nothing is stored before the signature
// matches.
QCoro::Task<gateway::HttpResponse> PresignedUpload::put(const gateway::HttpRequest& request) {
    const QString resource = request.path;
    auto denied = [&](const QByteArray& code, const QString& message) {
        return ObjectStorage::s3Error(403, code, message, resource);
    };
    if (config_.s3AccessKeyId.isEmpty() || config_.s3SecretAccessKey.isEmpty())
        co_return denied("AccessDenied", QStringLiteral("El almacenamiento no tiene credenciales configuradas."));
    // Algorithm and header list are fixed, so a URL cannot ask for fewer headers to be covered.
    if (request.queryValue(QStringLiteral("X-Amz-Algorithm")) != QStringLiteral("AWS4-HMAC-SHA256") ||
        request.queryValue(QStringLiteral("X-Amz-SignedHeaders")) != QString::fromLatin1(kSignedHeaders))
        co_return denied("AccessDenied", QStringLiteral("Firma de la URL no válida."));

    // The credential reads ACCESSKEY/20300102/REGION/s3/aws4_request, hence five parts at indexes
    // 0 to 4.
    const QStringList credential = request.queryValue(QStringLiteral("X-Amz-Credential")).split(u'/');
    if (credential.size() != 5 || credential.at(4) != QStringLiteral("aws4_request") ||
        credential.at(3) != QStringLiteral("s3") || credential.at(2) != config_.s3Region)
        co_return denied("AccessDenied", QStringLiteral("Credencial de la URL no válida."));
    if (!constantTimeEquals(credential.at(0).toUtf8(), config_.s3AccessKeyId))
        co_return denied("InvalidAccessKeyId", QStringLiteral("La clave de acceso no existe."));

    const QByteArray amzDate = request.queryValue(QStringLiteral("X-Amz-Date")).toLatin1();
    QDateTime when = QDateTime::fromString(QString::fromLatin1(amzDate), QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    // Relabels the parsed clock reading as UTC without shifting it; the trailing Z was matched
    // only as a literal.
    when.setTimeZone(QTimeZone::utc());
    bool okExpires = false;
    const qint64 expires = request.queryValue(QStringLiteral("X-Amz-Expires")).toLongLong(&okExpires);
    // A lifetime that is not a number, is zero or negative, or exceeds what issue grants is
    // refused. The credential's date must also be the day in X-Amz-Date.
    if (!when.isValid() || credential.at(1).toLatin1() != amzDate.left(8) || !okExpires || expires <= 0 ||
        expires > kExpiresSeconds)
        co_return denied("AccessDenied", QStringLiteral("Fecha de la URL no válida."));
    const qint64 now = nowSeconds();
    // With X-Amz-Expires=60, a URL dated 12:00:00 still works at 12:01:00 and is refused a second
    // later. A date ahead of the server's clock is tolerated up to the storage's allowed skew.
    if (now > when.toSecsSinceEpoch() + expires || when.toSecsSinceEpoch() > now + ObjectStorage::kMaxSkewSeconds)
        co_return denied("AccessDenied", QStringLiteral("La URL de subida venció."));

    SigV4Request sr;
    // The method comes from the request, while issue signed "PUT", so another method gives a
    // different signature.
    sr.method = request.method;
    sr.path = request.path.toUtf8();
    sr.query = queryWithout(request, QStringLiteral("X-Amz-Signature"));
    // Of these headers only content-type and host are signed. The client must therefore send the
    // exact contentType that issue returned, to the same host.
    sr.headers = request.headers;
    sr.payloadHash = "UNSIGNED-PAYLOAD";
    const QByteArray date = amzDate.left(8);
    const QByteArray scope = date + '/' + config_.s3Region.toUtf8() + "/s3/aws4_request";
    const QByteArray expected =
        sigV4Signature(sigV4SigningKey(config_.s3SecretAccessKey, date, config_.s3Region.toUtf8(), "s3"),
                       sigV4StringToSign(amzDate, scope, sigV4CanonicalRequest(sr, {"content-type", "host"})));
    if (!constantTimeEquals(expected, request.queryValue(QStringLiteral("X-Amz-Signature")).toLatin1()))
        co_return denied("SignatureDoesNotMatch", QStringLiteral("La firma de la URL no coincide."));

    // Checked: the storage's own PUT stores it, signed by the server in the header form.
    gateway::HttpRequest signedRequest;
    signedRequest.method = "PUT";
    signedRequest.path = request.path;
    signedRequest.body = request.body;
    signedRequest.peer = request.peer;
    // The inner request carries the present time, because the URL's own date may be older than the
    // skew the storage accepts.
    const QByteArray nowDate = amzDateOf(now);
    // Here the body is known, so its real hash replaces the marker and the storage compares it
    // with the content again.
    const QByteArray hash = sha256Hex(request.body);
    // The headers are listed afresh instead of copied, so other headers sent by the client do not
    // reach the storage.
    signedRequest.headers = {{"host", request.header("host")},
                             {"content-type", request.header("content-type")},
                             {"x-amz-date", nowDate},
                             {"x-amz-content-sha256", hash}};
    // No query is set, matching signedRequest, whose query is also left empty; the storage signs
    // what it receives, so the two must agree.
    SigV4Request inner;
    inner.method = "PUT";
    inner.path = request.path.toUtf8();
    inner.headers = signedRequest.headers;
    inner.payloadHash = hash;
    // Names and order must match the SignedHeaders text below, from which the storage takes the
    // list for its own computation.
    const QList<QByteArray> innerSigned{"content-type", "host", "x-amz-content-sha256", "x-amz-date"};
    const QByteArray innerScope = nowDate.left(8) + '/' + config_.s3Region.toUtf8() + "/s3/aws4_request";
    const QByteArray innerSignature = sigV4Signature(
        sigV4SigningKey(config_.s3SecretAccessKey, nowDate.left(8), config_.s3Region.toUtf8(), "s3"),
        sigV4StringToSign(nowDate, innerScope, sigV4CanonicalRequest(inner, innerSigned)));
    signedRequest.headers.append(
        {"authorization", "AWS4-HMAC-SHA256 Credential=" + config_.s3AccessKeyId + '/' + innerScope +
                              ", SignedHeaders=content-type;host;x-amz-content-sha256;x-amz-date, Signature=" +
                              innerSignature});
    // The storage takes the request by reference, so it is awaited here, while the local
    // signedRequest is still alive. Its answer, ETag or error, goes back unchanged.
    co_return co_await storage_.put(signedRequest);
}

}  // namespace identity
