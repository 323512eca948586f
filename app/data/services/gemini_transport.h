#pragma once
// What both assistants share on the way to the generative-AI service: the
// address and key read from the working-folder `.env` at each call, the POST
// with three attempts (waits of 1 s and 2 s through an injected delay), and
// the key masked out of every line and message.

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

#include "backendkit/http_client.h"
#include "core/config/env_config.h"

class GeminiTransport {
public:
    using Delay = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
    using Log = std::function<void(const QString&)>;
    using ConfigSource = std::function<EnvConfig()>;

    struct Destino {
        QUrl url;     // the operation's address with "?key=" and the key
        QString key;  // for masking
    };

    static constexpr const char* kModelPath = "/v1beta/models/gemini-2.5-flash:generateContent";
    static constexpr int kAttempts = 3;
    static constexpr std::chrono::seconds kTimeout{60};

    // Empty arguments: a plain QtHttpClient of its own, a timer wait, qWarning
    // and EnvConfig::readWorkingFile.
    explicit GeminiTransport(std::shared_ptr<backendkit::HttpClient> http = nullptr, Delay delay = {}, Log log = {},
                             ConfigSource config = {});

    // Reads GEMINI_API_KEY (missing or blank: AppException(faltaClave)) and
    // GEMINI_API_URL; plain http only to the loopback address.
    Destino destino(const QString& faltaClave) const;

    // Status 200 back at once; 429, 502, 503 and 504 retried; any other status
    // returned as it is. A sending error on the third attempt is raised, masked.
    QCoro::Task<backendkit::HttpResponse> postWithRetry(const Destino& destino, QByteArray body) const;

    // Reading an answer. The body as a JSON object (its charset from the
    // headers); the first candidate's parts ("La IA no retornó candidatos de
    // respuesta válidos." without one); the text of the first part that holds
    // one, else empty; a trimmed text without its Markdown fence lines.
    // Wrong JSON types throw FormatException.
    static QJsonObject cuerpoJson(const backendkit::HttpResponse& response);
    static QJsonArray partesDeRespuesta(const QJsonObject& cuerpo);
    static QString textoDeRespuesta(const QJsonArray& partes);
    static QString sinBloqueDeCodigo(const QString& texto);

    // The text with the key (plain and URL-encoded) replaced by "***".
    static QString mask(QString text, const QString& key);
    void log(const QString& line) const;

private:
    std::shared_ptr<backendkit::HttpClient> http_;
    Delay delay_;
    Log log_;
    ConfigSource config_;
};
