/*
 * Carries a request to the generative-AI service and unpacks its answer. A call starts with
 * destino, which yields the address and the key; postWithRetry sends the body there and uses the
 * key to mask errors. The answer then passes through cuerpoJson, partesDeRespuesta and
 * textoDeRespuesta, with sinBloqueDeCodigo to strip a code fence. Missing settings and an answer
 * without candidates raise AppException, while malformed answers raise FormatException.
 */
#include "data/services/gemini_transport.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonDocument>
#include <QtCore/QStringDecoder>
#include <QtNetwork/QHostAddress>
#include <QtCore/QUrlQuery>

#include <QCoro/QCoroTimer>

#include <stdexcept>

#include "backendkit/backend_unreachable_error.h"
#include "backendkit/qt_http_client.h"
#include "core/utils/textos_de_error.h"
#include "domain/errors/app_exception.h"
#include "domain/errors/error_text.h"
#include "domain/errors/format_exception.h"

GeminiTransport::GeminiTransport(std::shared_ptr<backendkit::HttpClient> http, Delay delay, Log log,
                                 ConfigSource config)
    : http_(http ? std::move(http) : std::make_shared<backendkit::QtHttpClient>()),
      delay_(delay ? std::move(delay) : Delay([](std::chrono::milliseconds ms) -> QCoro::Task<> {
          co_await QCoro::sleepFor(ms);
      })),
      log_(std::move(log)),
      config_(config ? std::move(config) : ConfigSource(&EnvConfig::readWorkingFile)) {}

GeminiTransport::Destino GeminiTransport::destino(const QString& faltaClave) const {
    const EnvConfig config = config_();
    const auto key = config.nonBlank(QStringLiteral("GEMINI_API_KEY"));
    if (!key) throw AppException(faltaClave);
    const auto base = config.nonBlank(QStringLiteral("GEMINI_API_URL"));
    if (!base) throw AppException(QStringLiteral("Falta configurar la GEMINI_API_URL en el archivo .env."));
    QUrl url(base->trimmed());
    const QString scheme = url.scheme().toLower();
    const QHostAddress host(url.host());
    const bool loopback = url.host().compare(u"localhost", Qt::CaseInsensitive) == 0 || host.isLoopback();
    if (!url.isValid() || url.host().isEmpty() || !(scheme == u"https" || (scheme == u"http" && loopback)))
        throw AppException(QStringLiteral("La dirección del servicio de IA debe usar https."));
    // kModelPath starts with a slash, so those at the end of the base are dropped first; a base
    // with or without one gives the same address.
    QString path = url.path();
    while (path.endsWith(u'/')) path.chop(1);
    url.setPath(path + QLatin1String(kModelPath));
    QUrlQuery query;
    // Encoded beforehand so that a "&" or "+" in the key cannot split or change the query: "a&b"
    // travels as "a%26b".
    query.addQueryItem(QStringLiteral("key"), QString::fromLatin1(QUrl::toPercentEncoding(*key)));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return {url, *key};
}

// destino is held by reference across the sends and waits, so the caller must keep it alive until
// the task ends. The body is a copy of the coroutine's own and is sent again at each attempt.
QCoro::Task<backendkit::HttpResponse> GeminiTransport::postWithRetry(const Destino& destino, QByteArray body) const {
    std::chrono::milliseconds wait{1000};
    for (int attempt = 1;; ++attempt) {
        backendkit::HttpRequest request;
        request.method = "POST";
        request.url = destino.url;
        request.headers = {{"Content-Type", "application/json"}};
        request.body = body;
        request.timeout = kTimeout;
        // A redirect therefore comes back as its own status, which is not among the retried ones,
        // and the address with the key is not followed elsewhere.
        request.followRedirects = false;
        // Stays null when the attempt ended in a status, which has logged its own line. It also
        // carries the error out of the handler, because C++ allows no co_await inside a catch and
        // the wait has to come after it.
        QString failure;
        try {
            backendkit::HttpResponse response = co_await http_->send(request);
            const int status = response.status;
            const bool transient = status == 429 || status == 502 || status == 503 || status == 504;
            // On the last attempt a retried status is returned too, not thrown, so callers still
            // have to check for 200.
            if (status == 200 || !transient || attempt == kAttempts) co_return response;
            log(QStringLiteral("Gemini API regresó %1. Reintentando en %2s (Intento %3 de %4)...")
                    .arg(status)
                    .arg(wait.count() / 1000)
                    .arg(attempt)
                    .arg(kAttempts));
        } catch (const std::exception& e) {
            QString text = errorText(e);
            if (const auto* sinRed = dynamic_cast<const backendkit::BackendUnreachableError*>(&e))
                text += QStringLiteral(" (") + sinRed->detail() + u')';
            // Masked after the detail is appended, since either part may quote the address with
            // the key. Both the thrown message and the logged one use this text.
            text = mask(text, destino.key);
            if (attempt == kAttempts) throw std::runtime_error(text.toStdString());
            failure = text;
        }
        if (!failure.isNull())
            log(QStringLiteral("Error de conexión con Gemini: %1. Reintentando en %2s (Intento %3 de %4)...")
                    .arg(failure)
                    .arg(wait.count() / 1000)
                    .arg(attempt)
                    .arg(kAttempts));
        co_await delay_(wait);
        // Waits are 1000 ms and then 2000 ms; the third attempt returns or throws before it gets
        // here.
        wait *= 2;
    }
}

QString GeminiTransport::mask(QString text, const QString& key) {
    // Replacing an empty string would insert the asterisks between the characters of the text.
    if (key.isEmpty()) return text;
    text.replace(key, QStringLiteral("***"));
    // Addresses carry the key in its encoded form, which the first replacement misses when the key
    // holds characters that need encoding.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(key));
    if (encoded != key) text.replace(encoded, QStringLiteral("***"));
    return text;
}

void GeminiTransport::log(const QString& line) const {
    if (log_) log_(line);
    else qWarning().noquote() << line;
}

QJsonObject GeminiTransport::cuerpoJson(const backendkit::HttpResponse& response) {
    QByteArray body = response.body;
    const QByteArray type = response.header("Content-Type").toLower();
    const qsizetype at = type.indexOf("charset=");
    if (at >= 0) {
        // Skips the 8 characters of "charset=", then cuts at the next parameter and drops quotes:
        // charset="iso-8859-1"; x=y leaves iso-8859-1.
        QByteArray charset = type.mid(at + 8).trimmed();
        if (const qsizetype end = charset.indexOf(';'); end >= 0) charset = charset.left(end).trimmed();
        charset.replace('"', "");
        if (!charset.isEmpty() && charset != "utf-8" && charset != "utf8") {
            // The JSON parser reads UTF-8, so other charsets are converted first. A charset the
            // decoder does not know leaves the body as it came.
            QStringDecoder decoder(charset.constData());
            if (decoder.isValid()) body = QString(decoder(body)).toUtf8();
        }
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw FormatException(QStringLiteral("La respuesta de la IA no es JSON: ") + TextosDeError::json(error));
    if (!doc.isObject()) throw FormatException(QStringLiteral("La respuesta de la IA no es un objeto JSON."));
    return doc.object();
}

QJsonArray GeminiTransport::partesDeRespuesta(const QJsonObject& cuerpo) {
    const QJsonValue candidates = cuerpo.value(QStringLiteral("candidates"));
    // No candidates is an answer the user is told about; a value of the wrong type is a format
    // error, so the two are tested apart. This test also makes first() below valid.
    if (candidates.isUndefined() || candidates.isNull() || (candidates.isArray() && candidates.toArray().isEmpty()))
        throw AppException(QStringLiteral("La IA no retornó candidatos de respuesta válidos."));
    if (!candidates.isArray() || !candidates.toArray().first().isObject())
        throw FormatException(QStringLiteral("\"candidates\" de la respuesta no es una lista de objetos."));
    const QJsonValue content = candidates.toArray().first().toObject().value(QStringLiteral("content"));
    if (!content.isObject()) throw FormatException(QStringLiteral("El candidato de la respuesta no tiene \"content\"."));
    const QJsonValue parts = content.toObject().value(QStringLiteral("parts"));
    // A candidate may have content without parts; the empty list then makes textoDeRespuesta
    // return an empty text.
    if (parts.isUndefined() || parts.isNull()) return {};
    if (!parts.isArray()) throw FormatException(QStringLiteral("\"parts\" de la respuesta no es una lista."));
    return parts.toArray();
}

QString GeminiTransport::textoDeRespuesta(const QJsonArray& partes) {
    for (const QJsonValue& part : partes) {
        // Parts of another kind are passed over, but a "text" that is present and not a string
        // throws.
        if (!part.isObject() || !part.toObject().contains(QStringLiteral("text"))) continue;
        const QJsonValue text = part.toObject().value(QStringLiteral("text"));
        if (!text.isString()) throw FormatException(QStringLiteral("\"text\" de la respuesta no es un texto."));
        return text.toString();
    }
    return {};
}

// Removes whole fence lines, including a language tag after the opening one: "```json", "{}",
// "```" on three lines gives "{}". A text that does not start with a fence is just trimmed.
QString GeminiTransport::sinBloqueDeCodigo(const QString& texto) {
    QString t = texto.trimmed();
    if (!t.startsWith(QStringLiteral("```"))) return t;
    QStringList lines = t.split(u'\n');
    if (!lines.isEmpty() && lines.first().startsWith(QStringLiteral("```"))) lines.removeFirst();
    // The closing fence is optional, and the list may be empty after the first removal.
    if (!lines.isEmpty() && lines.last().startsWith(QStringLiteral("```"))) lines.removeLast();
    return lines.join(u'\n').trimmed();
}
