/*
 * Takes signed uploads into a folder of hash-named files plus a row in storage.objetos, and
 * streams them back to readers. An upload passes its checks in order (key, configured credentials,
 * signed headers, date, scope, body hash, signature) and touches the disk only after the last one.
 * The bytes are committed first and the row is written after them; a download needs both, so
 * either one alone answers 404. Objects still lying under the older path layout are read from
 * there until a new upload of the same key replaces them.
 */
#include "backend/identity/object_storage.h"

#include "backend/gateway/http/http_request.h"
#include "backend/gateway/http/http_response.h"
#include "backend/identity/hs256_jwt.h"
#include "backend/identity/sig_v4.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimeZone>
#include <QUuid>

namespace identity {

namespace {
// Escapes the characters XML reserves, so a path such as /b/a&b still gives a well-formed error
// document.
QByteArray xmlEscape(const QString& s) { return s.toHtmlEscaped().toUtf8(); }
}  // namespace

gateway::HttpResponse ObjectStorage::s3Error(int status, const QByteArray& code, const QString& message,
                                             const QString& resource) {
    // The code goes in unescaped, so callers must pass a plain literal; message and resource are
    // escaped because the resource comes from the request path.
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" + code + "</Code><Message>" +
                            xmlEscape(message) + "</Message><Resource>" + xmlEscape(resource) +
                            "</Resource><RequestId>" +
                            QUuid::createUuid().toString(QUuid::Id128).toLatin1() + "</RequestId></Error>";
    gateway::HttpResponse r;
    r.status = status;
    r.body = body;
    r.setHeader("Content-Type", "application/xml");
    return r;
}

// With bucket "fotos", "/fotos/a/b.jpg" gives "a/b.jpg", while "/fotos/" and a path of another
// bucket give nothing. The 1024 limit counts UTF-16 units, not UTF-8 bytes.
std::optional<QString> ObjectStorage::keyOf(const QString& path, const QString& bucket) {
    const QString prefix = u'/' + bucket + u'/';
    if (!path.startsWith(prefix)) return std::nullopt;
    const QString key = path.mid(prefix.size());
    if (key.isEmpty() || key.size() > 1024) return std::nullopt;
    // The split keeps empty parts, so "a//b", "/a" and "a/" are refused here. Dot segments must go
    // too, because legacyFilePath uses the key as a real relative path.
    for (const QString& seg : key.split(u'/')) {
        if (seg.isEmpty() || seg == u"." || seg == u"..") return std::nullopt;
    }
    for (const QChar c : key)
        if (c.unicode() < 0x20 || c == u'\\' || c.unicode() == 0x7F) return std::nullopt;
    return key;
}

// Keys are flat names ("a" and "a/b" are two objects): each object is one file
// named by the SHA-256 of its key.
QString ObjectStorage::filePath(const QString& key) const {
    // The digest has a fixed length and holds no slash, so a long or nested key still gives one
    // short file name directly inside the bucket's folder.
    return QDir(config_.storageDir)
        .filePath(QStringLiteral(".objetos/") + config_.s3Bucket + u'/' + QString::fromLatin1(sha256Hex(key.toUtf8())));
}

// Where objects stored before flat names keep their bytes.
QString ObjectStorage::legacyFilePath(const QString& key) const {
    return QDir(config_.storageDir).filePath(config_.s3Bucket + u'/' + key);
}

QCoro::Task<gateway::HttpResponse> ObjectStorage::put(const gateway::HttpRequest& request) {
    const QString resource = request.path;
    const auto key = keyOf(request.path, config_.s3Bucket);
    if (!key) co_return s3Error(400, "InvalidArgument", QStringLiteral("Clave de objeto no válida."), resource);
    // Without both credentials there is nothing to verify against, so uploads are refused before
    // the signature is parsed.
    if (config_.s3AccessKeyId.isEmpty() || config_.s3SecretAccessKey.isEmpty())
        co_return s3Error(403, "AccessDenied", QStringLiteral("El almacenamiento no tiene credenciales configuradas."),
                          resource);

    const auto auth = parseSigV4Authorization(request.header("authorization"));
    if (!auth) co_return s3Error(403, "AccessDenied", QStringLiteral("Falta una firma versión 4 válida."), resource);
    if (!constantTimeEquals(auth->accessKeyId, config_.s3AccessKeyId))
        co_return s3Error(403, "InvalidAccessKeyId", QStringLiteral("La clave de acceso no existe."), resource);
    // The date and the body hash are read from these headers further down; they bind the sender
    // only if the signature covers them.
    if (!auth->signedHeaders.contains("host") || !auth->signedHeaders.contains("x-amz-date") ||
        !auth->signedHeaders.contains("x-amz-content-sha256"))
        co_return s3Error(403, "AccessDenied",
                          QStringLiteral("La firma debe cubrir host, x-amz-date y x-amz-content-sha256."), resource);

    const QByteArray amzDate = request.header("x-amz-date");
    const QDateTime when = QDateTime::fromString(QString::fromLatin1(amzDate), QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QDateTime whenUtc = when;
    // The quoted T and Z in the pattern are plain literals, so the parsed time carries the local
    // zone. This call keeps the clock reading and relabels it: 20300102T030405Z means 03:04:05 UTC
    // on any server.
    whenUtc.setTimeZone(QTimeZone::utc());
    // The signing key is derived from the credential's date, so that date must be the day given in
    // x-amz-date.
    if (!when.isValid() || auth->date != amzDate.left(8))
        co_return s3Error(403, "AccessDenied", QStringLiteral("Fecha de firma no válida."), resource);
    if (qAbs(whenUtc.toSecsSinceEpoch() - nowSeconds()) > kMaxSkewSeconds)
        co_return s3Error(403, "RequestTimeTooSkewed",
                          QStringLiteral("La hora de la solicitud difiere demasiado de la del servidor."), resource);
    if (auth->region != config_.s3Region.toUtf8() || auth->service != "s3")
        co_return s3Error(403, "SignatureDoesNotMatch", QStringLiteral("Región o servicio de la firma no válidos."),
                          resource);

    const QByteArray declaredHash = request.header("x-amz-content-sha256");
    const QByteArray actualHash = sha256Hex(request.body);
    // A client may declare UNSIGNED-PAYLOAD and skip this comparison; the literal then enters the
    // signature in place of a hash.
    if (declaredHash != "UNSIGNED-PAYLOAD" && declaredHash.toLower() != actualHash)
        co_return s3Error(400, "XAmzContentSHA256Mismatch",
                          QStringLiteral("El SHA-256 declarado no corresponde al contenido."), resource);

    SigV4Request sr;
    sr.method = request.method;
    sr.path = request.path.toUtf8();
    for (const auto& [k, v] : request.query) sr.query.append({k.toUtf8(), v.toUtf8()});
    sr.headers = request.headers;
    // The hash goes in as the client wrote it. An upper-case digest passes the comparison above,
    // but the client signed its own spelling, so the lower-case one would give another signature.
    sr.payloadHash = declaredHash;
    const QByteArray canonical = sigV4CanonicalRequest(sr, auth->signedHeaders);
    const QByteArray scope = auth->date + '/' + auth->region + '/' + auth->service + "/aws4_request";
    const QByteArray expected = sigV4Signature(
        sigV4SigningKey(config_.s3SecretAccessKey, auth->date, auth->region, auth->service),
        sigV4StringToSign(amzDate, scope, canonical));
    if (!constantTimeEquals(expected, auth->signature))
        co_return s3Error(403, "SignatureDoesNotMatch",
                          QStringLiteral("La firma calculada no coincide con la enviada. Revisa la clave y el método de firma."),
                          resource);

    const QString file = filePath(*key);
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        co_return s3Error(500, "InternalError", QStringLiteral("No se pudo crear la carpeta del objeto."), resource);
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves the earlier object whole.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(request.body) != request.body.size() || !out.commit())
        co_return s3Error(500, "InternalError", QStringLiteral("No se pudo guardar el objeto."), resource);
    // Runs only after the commit, so the old copy goes away once the new bytes are in place.
    if (const QFileInfo legacy(legacyFilePath(*key)); legacy.isFile()) QFile::remove(legacy.filePath());

    QByteArray contentType = request.header("content-type");
    if (contentType.isEmpty()) contentType = "application/octet-stream";
    // Uploading an existing key updates its row and its time. The computed hash is stored, since
    // the declared one may be the UNSIGNED-PAYLOAD literal.
    co_await db_.sql(
        "insert into storage.objetos (bucket, clave, tipo_contenido, tamano, sha256) values ($1, $2, $3, $4, $5) "
        "on conflict (bucket, clave) do update set tipo_contenido = excluded.tipo_contenido, "
        "tamano = excluded.tamano, sha256 = excluded.sha256, subido_en = now()", dbText(config_.s3Bucket), dbText(*key), contentType, QByteArray::number(request.body.size()), actualHash);

    gateway::HttpResponse r = gateway::HttpResponse::empty(200);
    r.setHeader("ETag", '"' + QCryptographicHash::hash(request.body, QCryptographicHash::Md5).toHex() + '"');
    co_return r;
}

QCoro::Task<gateway::HttpResponse> ObjectStorage::get(const gateway::HttpRequest& request) {
    const auto key = keyOf(request.path, config_.s3Bucket);
    if (!key) co_return s3Error(404, "NoSuchKey", QStringLiteral("El objeto no existe."), request.path);
    const auto meta = co_await db_.sql(
        "select tipo_contenido from storage.objetos where bucket = $1 and clave = $2", dbText(config_.s3Bucket), dbText(*key));
    // Shared ownership lets the open file outlive this coroutine while the response is still being
    // sent.
    auto file = std::make_shared<QFile>(filePath(*key));
    // The new location wins; the older one is tried only when no hash-named file exists.
    if (!file->exists() && QFileInfo(legacyFilePath(*key)).isFile()) file->setFileName(legacyFilePath(*key));
    if (meta.rowCount() == 0 || !file->open(QIODevice::ReadOnly))
        co_return s3Error(404, "NoSuchKey", QStringLiteral("El objeto no existe."), request.path);
    gateway::HttpResponse r;
    r.status = 200;
    // Streamed as the reader takes it: never the whole object in memory.
    r.bodyDeviceSize = file->size();
    // The size has to be read before this move, which leaves the local pointer empty.
    r.bodyDevice = std::move(file);
    r.setHeader("Content-Type", meta.text(0, 0));
    r.setHeader("Cache-Control", "public, max-age=3600");
    co_return r;
}

}  // namespace identity
