#pragma once
// A scripted generative-AI service for the assistants' tests: answers queued
// per request (a status and body, or a dropped connection), the requests it
// got, and the waits the transport asked for, none of them slept.

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <chrono>
#include <memory>
#include <optional>

#include "backendkit/http_client.h"
#include "data/services/gemini_transport.h"

namespace ai_test {

inline const QString kClave = QStringLiteral("clave-secreta-123");

struct Guion {
    struct Paso {
        int status = 200;
        QByteArray body;
        bool cortar = false;  // no answer: a transport error naming the address
        int demoraMs = 0;     // the answer comes after this long
    };
    QList<Paso> pasos;
    QList<backendkit::HttpRequest> solicitudes;
    QList<std::chrono::milliseconds> esperas;
    QStringList lineas;

    // Appends a 200 answer whose parts are these.
    void responderPartes(const QJsonArray& parts);
    void responderTexto(const QString& text);
    void responderLlamada(const QString& name, const QJsonObject& args);
    void responder(int status, const QByteArray& body = "{}") { pasos.append({status, body, false}); }
    void cortar() { pasos.append({0, {}, true}); }
    // The last queued answer comes after `ms`.
    void demorar(int ms) { pasos.last().demoraMs = ms; }

    QJsonObject cuerpo(qsizetype i) const;  // the i-th request's body
};

// A transport over the script, reading `env` as the working-folder `.env`.
GeminiTransport transporte(std::shared_ptr<Guion> guion,
                           QString env = QStringLiteral("GEMINI_API_URL=https://ia.example/\nGEMINI_API_KEY=") + kClave);

}  // namespace ai_test
